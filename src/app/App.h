#pragma once
// The velmora program: the command line, then a run in a window or headless.
//
// A run sets up a runtime (seeded random source, store, asset root, every registered type),
// loads the first scene and plays it: in a window (540 × 960 unless --resolution says otherwise)
// with the mouse as the finger, or, without a display or with --headless, on an off-screen GL
// surface at a fixed 1/60 s step, writing PNG frames when asked. It ends with a one-line summary.
//
//   int main(int argc, char** argv) { return runApp(argc, argv); }

int runApp(int argc, char** argv);
