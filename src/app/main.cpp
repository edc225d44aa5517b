// The process entry: reads the command line into the run options and hands
// over to the engine.

#include "app/CommandLine.h"

int main(int argc, char** argv) {
    AppArgs args;
    if (const int code = ParseCommandLine(argc, argv, args); code >= 0) return code;
    return WinMain(args);
}
