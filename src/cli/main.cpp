// kestravon-cli: protects and unprotects Access databases from scripts and servers, as the window does.
#include "CommandLineTool.h"
#include "Console.h"
#include "ProgramArguments.h"
#include "platform/CoreDumps.h"
#include "platform/InterruptionCleanup.h"

int main(int argc, char** argv) {
    // Most commands hold a key, and the tool cannot forget one: even freed memory may still hold it.
    kestravon::keepCrashDumpsFree();
    kestravon::cli::claimStandardStreams();
    kestravon::removeTemporaryFilesWhenInterrupted();
    return kestravon::cli::runCommandLine(kestravon::cli::programArguments(argc, argv));
}
