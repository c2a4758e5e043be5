// Runs one protect, unprotect, re-key (from the fault tests' key to their new key) or recovery on a
// database and kills itself (SIGKILL, TerminateProcess) right at its Nth file-layer call, before that call
// reaches the system. With N = 0 it runs to the end and prints how many file-layer calls it made. A run
// unprotects the database, writes to it as its program would, and protects it again; a shared run is two
// programs' run in one process (the second joins, the first leaves, the second protects as the last one
// out); join joins the run that another program is in, writes and leaves it to that one; settle protects
// again a database that an interrupted run left plain. protect-named protects as a system that makes no
// files without a name does, where the journal is written under its unfinished name and renamed.
//
//   head_command_crasher protect|protect-named|unprotect|rekey|recover|run|shared|join|settle DATABASE N
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "ChildProcess.h"
#include "HeadCommandRun.h"
#include "ScriptedQuestions.h"
#include "platform/FileCallHook.h"
#include "protect/CompanionFiles.h"
#include "protect/DatabaseRun.h"
#include "protect/HeadCommand.h"
#include "protect/HeadRecovery.h"
#include "protect/key/DerivedKey.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: head_command_crasher protect|protect-named|unprotect|rekey|recover|run|shared|join|settle "
                 "DATABASE N\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return usage();
    const bool noUnnamedFiles = std::strcmp(argv[1], "protect-named") == 0;
    const std::string command = noUnnamedFiles ? "protect" : argv[1];
    const std::string path = argv[2];
    const long killAt = std::strtol(argv[3], nullptr, 10);

    // On Linux the journal's first opening is that of a file without a name; refusing it is what a file
    // system without such files answers. Elsewhere no such opening is made.
    bool unnamedRefused = false;
#ifdef __linux__
    const std::string unfinished = kestravon::unfinishedJournalPathFor(kestravon::realFileOf(path));
#else
    const std::string unfinished;
    unnamedRefused = true;
#endif
    long calls = 0;
    const kestravon::FileCallHookScope killing([&](kestravon::FileOperation operation, const std::string& called) {
        if (++calls == killAt) kestravon::test::killThisProcess();
        if (noUnnamedFiles && !unnamedRefused && operation == kestravon::FileOperation::Open && called == unfinished) {
            unnamedRefused = true;
            return EOPNOTSUPP;
        }
        return 0;
    });

    bool completed = false;
    kestravon::test::ScriptedQuestions yes(true);
    if (command == "recover") {
        kestravon::recoverDatabase(path);
        completed = true;
    } else if (command == "run") {
        auto beginning =
            kestravon::DatabaseRun::begin(path, kestravon::DerivedKey(kestravon::test::faultTestKey()), yes);
        if (beginning.run) {
            kestravon::test::writeAsTheProgram(path);
            completed = beginning.run->finish(kestravon::DerivedKey(kestravon::test::faultTestKey()), yes) ==
                        kestravon::DatabaseRun::Ending::Protected;
        }
    } else if (command == "shared" || command == "join") {
        using Ending = kestravon::DatabaseRun::Ending;
        const kestravon::DerivedKey key(kestravon::test::faultTestKey());
        const auto begin = [&] { return kestravon::DatabaseRun::begin(path, key, yes); };
        std::optional<kestravon::DatabaseRun::Beginning> first;
        if (command == "shared") first = begin();
        auto joining = begin();
        if (joining.outcome == kestravon::DatabaseRun::Beginning::Outcome::Joined) {
            kestravon::test::writeAsTheProgram(path);
            completed = first ? first->run->finish(key, yes) == Ending::OthersStillIn &&
                                    joining.run->finish(key, yes) == Ending::Protected
                              : joining.run->finish(key, yes) == Ending::OthersStillIn;
        }
    } else if (command == "settle") {
        const auto settled =
            kestravon::protectAfterInterruptedRunOf(path, kestravon::DerivedKey(kestravon::test::faultTestKey()), yes);
        completed = settled && settled->protectedAfterRun;
    } else if (command == "protect" || command == "unprotect" || command == "rekey") {
        using kestravon::HeadDirection;
        const auto direction = command == "protect"     ? HeadDirection::Protect
                               : command == "unprotect" ? HeadDirection::Unprotect
                                                        : HeadDirection::Rekey;
        const kestravon::test::HeadCommandRun run = kestravon::test::runAnsweringYes(path, direction);
        if (!run.result) std::fprintf(stderr, "%s\n", run.failureText.c_str());
        completed = run.result && run.result->outcome == kestravon::HeadCommandResult::Outcome::Completed;
    } else {
        return usage();
    }
    std::printf("%ld\n", calls);
    return completed ? 0 : 1;
}
