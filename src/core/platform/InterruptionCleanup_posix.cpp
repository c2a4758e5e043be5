/*
 * Installs one handler for the four interrupting signals, which unlinks each registered file and
 * then lets the signal's default action end the program.
 */
#include "platform/InterruptionCleanup.h"

#include <signal.h>
#include <unistd.h>

#include <iterator>

namespace kestravon {
namespace {

constexpr int kInterruptions[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The signal is blocked while its handler runs, so the raised one stays pending and ends the
// program only on return.
extern "C" void removeTemporaryFilesAndEnd(int signalNumber) {
    for (int slot = 0; slot < kTemporaryFileSlots; ++slot) {
        if (const char* path = registeredTemporaryFile(slot)) ::unlink(path);
    }
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
}

}  // namespace

void removeTemporaryFilesWhenInterrupted() {
    struct sigaction action {};
    action.sa_handler = removeTemporaryFilesAndEnd;
    sigemptyset(&action.sa_mask);
    // Blocking all four during the handler keeps a second interruption from ending the program
    // halfway through the removal.
    for (const int interruption : kInterruptions) sigaddset(&action.sa_mask, interruption);
    for (const int interruption : kInterruptions) {
        // A signal ignored from the start (nohup, a background job) stays ignored.
        struct sigaction inherited {};
        if (::sigaction(interruption, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) continue;
        ::sigaction(interruption, &action, nullptr);
    }
}

}  // namespace kestravon
