#pragma once
// The engine's command line (novel --help lists it), shared by the desktop
// entry and the web page's, which passes its address's options the same way.

#include "shell/App.h"

// Reads the options into `args`. -1 when the engine is to run; otherwise the
// exit code (--help printed, or a mistake reported on standard error).
int ParseCommandLine(int argc, char** argv, AppArgs& args);
