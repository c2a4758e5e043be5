// kestravon-cli: protects and unprotects Access databases from scripts and servers, as the window does.
#include "CommandLineTool.h"
#include "ProgramArguments.h"

int main(int argc, char** argv) { return kestravon::cli::runCommandLine(kestravon::cli::programArguments(argc, argv)); }
