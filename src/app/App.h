#pragma once
// The velmora program: command line, then a window or a headless run.

int runApp(int argc, char** argv);
