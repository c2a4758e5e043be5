// kestravon-cli: protects and unprotects Access databases from scripts and servers, as the window does.
#include "CommandLineTool.h"

int main(int argc, char** argv) { return kestravon::cli::runCommandLine({argv + 1, argv + argc}); }
