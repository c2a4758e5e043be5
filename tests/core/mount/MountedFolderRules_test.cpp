/*
 * Checks how MountedFolderRules sorts a name and an operation into served, passed through or
 * refused with an error code. The rules are built from the database's name in the folder and the
 * path of the real file, and the tests put single questions to useOf. They cover the database
 * itself, ordinary neighbours, the names reserved beside the database, and names that are not a
 * single path component.
 */
#include "mount/MountedFolderRules.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "protect/CompanionFiles.h"

namespace kestravon {
namespace {

using Operation = FolderOperation;
using Kind = NameUse::Kind;

// The errorCode stays 0 for cases that are not refused, and expectUse does not look at it there.
struct Case {
    const char* name;
    Operation operation;
    Kind kind;
    int errorCode = 0;
};

// Kept by hand: an operation added to FolderOperation has to be added here too, or the tests that
// loop over this list will not try it.
constexpr Operation kEveryOperation[] = {Operation::Look,       Operation::Create,   Operation::Remove,
                                         Operation::RenameFrom, Operation::RenameTo, Operation::Change};

const MountedFolderRules rules("Борей.mdb", "/data/Борей.mdb");

void expectUse(const Case& expected) {
    const NameUse use = rules.useOf(expected.operation, expected.name);
    EXPECT_EQ(use.kind, expected.kind) << expected.name << ", operation " << static_cast<int>(expected.operation);
    if (expected.kind == Kind::Refused) {
        EXPECT_EQ(use.errorCode, expected.errorCode) << expected.name;
    }
}

// Creating the database's name is served like opening it. Removing or renaming fails with EPERM,
// not ENOENT, because the name is visible in the folder.
TEST(MountedFolderRulesTest, TheDatabaseIsServedButNeverTakenAway) {
    for (const Case& expected :
         {Case{"Борей.mdb", Operation::Look, Kind::Served}, Case{"Борей.mdb", Operation::Create, Kind::Served},
          Case{"Борей.mdb", Operation::Change, Kind::Served},
          Case{"Борей.mdb", Operation::Remove, Kind::Refused, EPERM},
          Case{"Борей.mdb", Operation::RenameFrom, Kind::Refused, EPERM},
          Case{"Борей.mdb", Operation::RenameTo, Kind::Refused, EPERM}}) {
        expectUse(expected);
    }
}

// Names differ by their bytes, as on the disk: another spelling is another file.
TEST(MountedFolderRulesTest, EveryOtherPlainNamePassesThrough) {
    // Several are near misses of reserved names: the one ending in "abcdeg" has a letter that is
    // no hexadecimal digit, and the one ending in "abcde" has fifteen digits where a temporary
    // file's name has sixteen.
    for (const char* name : {"Борей.ldb", "Борей.LDB", "борей.mdb", "Борей.mdb.tmp", "~$Борей.laccdb", "db1.mdb",
                             ".hidden", "...", "a b", "Борей.mdb.kestravon-journal.old", "Борей.mdb.kestravon-run2",
                             "Борей.mdb.kestravon-0123456789abcdeg", "Борей.mdb.kestravon-0123456789abcde"}) {
        for (const Operation operation : kEveryOperation) expectUse({name, operation, Kind::PassThrough});
    }
}

// Every name kept beside the database file, in any letter case: its journal's, its run marker's, their
// unfinished ones, and those of its replacement's temporary files.
TEST(MountedFolderRulesTest, TheNamesKeptBesideTheDatabaseAreNeitherShownNorMadeInAnyCase) {
    // The upper-case Cyrillic spellings matter: folding only ASCII letters would let them through.
    for (const char* name :
         {"Борей.mdb.kestravon-journal", "Борей.mdb.kestravon-journal-unfinished", "Борей.mdb.kestravon-run",
          "Борей.mdb.kestravon-run-unfinished", "Борей.mdb.kestravon-0123456789abcdef", "БОРЕЙ.MDB.KESTRAVON-RUN",
          "борей.mdb.Kestravon-Journal", "бОРЕЙ.Mdb.kestravon-run-UNFINISHED",
          "Борей.MDB.kestravon-0123456789ABCDEF"}) {
        // Operations on an existing name get ENOENT, as if nothing were there. Those that would
        // make the name get EPERM, since the name cannot be had.
        for (const Case& expected :
             {Case{name, Operation::Look, Kind::Refused, ENOENT}, Case{name, Operation::Remove, Kind::Refused, ENOENT},
              Case{name, Operation::RenameFrom, Kind::Refused, ENOENT},
              Case{name, Operation::Create, Kind::Refused, EPERM},
              Case{name, Operation::RenameTo, Kind::Refused, EPERM},
              Case{name, Operation::Change, Kind::Refused, ENOENT}}) {
            expectUse(expected);
        }
    }
}

// The journal lies beside the file itself, under the name that the journal's own rules give it.
TEST(MountedFolderRulesTest, TheJournalIsTheOneOfTheFileThatTheNameLeadsTo) {
    // The first argument decides which name is served, the second which names are reserved, so the
    // link's own journal name is an ordinary file.
    const MountedFolderRules throughALink("link.mdb", "/data/real.mdb");
    EXPECT_EQ(throughALink.useOf(Operation::Look, "link.mdb").kind, Kind::Served);
    EXPECT_EQ(throughALink.useOf(Operation::Create, "real.mdb.kestravon-journal").kind, Kind::Refused);
    EXPECT_EQ(throughALink.useOf(Operation::Create, "link.mdb.kestravon-journal").kind, Kind::PassThrough);

    // The name has 244 bytes, and ".kestravon-journal" would bring it to 262, above the usual
    // limit of 255 for a file name. The reserved name is therefore the one from journalPathFor,
    // not the plain concatenation.
    const std::string longName = std::string(240, 'x') + ".mdb";
    const std::string journal = journalPathFor("/data/" + longName);
    const MountedFolderRules longNamed(longName, "/data/" + longName);
    EXPECT_EQ(longNamed.useOf(Operation::Create, journal.substr(journal.find_last_of('/') + 1)).kind, Kind::Refused);
    EXPECT_EQ(longNamed.useOf(Operation::Create, longName + ".kestravon-journal").kind, Kind::PassThrough);
}

TEST(MountedFolderRulesTest, NothingButASingleNameLeadsAnywhere) {
    // The explicit length keeps the null byte inside the last name; without it the view would end
    // after "a", an ordinary name.
    for (const std::string_view name :
         {std::string_view(""), std::string_view("."), std::string_view(".."), std::string_view("../Борей.mdb"),
          std::string_view("sub/file"), std::string_view("/etc"), std::string_view("a\0b", 3)}) {
        for (const Operation operation : kEveryOperation) {
            const NameUse use = rules.useOf(operation, name);
            EXPECT_EQ(use.kind, Kind::Refused) << name;
            // Making such a name is an invalid argument, while the other operations simply find
            // nothing.
            const bool makesIt = operation == Operation::Create || operation == Operation::RenameTo;
            EXPECT_EQ(use.errorCode, makesIt ? EINVAL : ENOENT) << name;
        }
    }
}

}  // namespace
}  // namespace kestravon
