#include "app/App.h"

int runApp(int, char**) { return 0; }
