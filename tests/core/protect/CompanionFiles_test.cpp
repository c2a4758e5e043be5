// The records beside a database, the journal and the marker of a run, are refused alike for what every
// such record must not be, and named alike after the database.
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "HeadCommandRun.h"
#include "TestFiles.h"
#include "platform/Utf8.h"
#include "protect/CompanionFiles.h"
#include "protect/HeadCommandError.h"
#include "protect/HeadJournal.h"
#include "protect/HeadRecovery.h"
#include "protect/RunMarker.h"

namespace kestravon {
namespace {

using test::Bytes;

struct RecordCase {
    const char* name;
    CompanionRecord record;
    // A record one byte longer than this must be refused as damaged.
    std::size_t largestSize;
};

const RecordCase kRecords[] = {
    {"the journal", CompanionRecord::Journal, kLargestJournalSize},
    {"the marker of a run", CompanionRecord::RunMarker, kLargestRunMarkerSize},
};

// The refusal with which recovery leaves the database and what stands under the record's name alone.
std::optional<RecordRefusal> refusalOfRecovery(CompanionRecord record, const std::string& database) {
    // Runs a recovery and turns the exception into a value the cases can compare. The exception's
    // type tells which record was refused, and it has to be the one the case prepared. nullopt,
    // when nothing was thrown or the reason was no RecordRefusal, matches no case and fails its
    // check.
    try {
        recoverDatabase(database);
    } catch (const UnusableJournalError& failure) {
        EXPECT_EQ(record, CompanionRecord::Journal);
        EXPECT_EQ(failure.path(), journalPathFor(database));
        // A journal can also be refused for reasons of its own, so its reason is a variant; the
        // marker's is a plain RecordRefusal.
        if (const auto* refusal = std::get_if<RecordRefusal>(&failure.reason())) return *refusal;
        ADD_FAILURE() << "a refusal of a journal alone";
    } catch (const UnusableRunMarkerError& failure) {
        EXPECT_EQ(record, CompanionRecord::RunMarker);
        EXPECT_EQ(failure.path(), runMarkerPathFor(database));
        return failure.reason();
    }
    return std::nullopt;
}

TEST(CompanionFiles, WhatMustNotBeReadAsARecordIsRefusedAlikeForEitherRecord) {
    const test::TemporaryFolder folder;
    const std::string database = (folder / "db.mdb").string();
    const Bytes content = test::patternBytes(70000, 3);
    for (const RecordCase& r : kRecords) {
        SCOPED_TRACE(r.name);
        const std::string record = companionPathFor(r.record, database);
        // Filled by create_symlink in place of an exception, and shared by the cases. It keeps its
        // value after a case that failed, which is why a case says through needsSymbolicLinks
        // whether it counts. A skipped case has made no link, so nothing is left to remove under
        // the record's name.
        std::error_code noSymbolicLinks;
        const struct {
            const char* what;
            std::function<void()> arrange;
            RecordRefusal refusal;
            bool needsSymbolicLinks = false;
        } cases[] = {
            {"damaged", [&] { test::writeBytes(record, test::patternBytes(500, 7)); }, RecordRefusal::Damaged},
            {"longer than any such record", [&] { test::writeBytes(record, test::patternBytes(r.largestSize + 1, 7)); },
             RecordRefusal::Damaged},
            {"empty", [&] { test::writeBytes(record, {}); }, RecordRefusal::Damaged},
            {"a folder", [&] { std::filesystem::create_directory(record); }, RecordRefusal::NotOrdinaryFile},
            {"a symbolic link that leads nowhere",
             [&] { std::filesystem::create_symlink(folder / "nothing", record, noSymbolicLinks); },
             RecordRefusal::SymbolicLink, true},
            {"a symbolic link to an ordinary file",
             [&] {
                 test::writeBytes(folder / "elsewhere", test::patternBytes(100, 2));
                 std::filesystem::create_symlink(folder / "elsewhere", record, noSymbolicLinks);
             },
             RecordRefusal::SymbolicLink, true},
#ifndef _WIN32
            {"a FIFO", [&] { ASSERT_EQ(::mkfifo(record.c_str(), 0600), 0); }, RecordRefusal::NotOrdinaryFile},
#endif
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            test::writeBytes(database, content);
            c.arrange();
            // Windows lets only administrators and developers make symbolic links, and Wine none at all.
            if (c.needsSymbolicLinks && noSymbolicLinks) continue;
            EXPECT_EQ(refusalOfRecovery(r.record, database), c.refusal);
            EXPECT_EQ(test::readBytes(database), content);
            // symlink_status looks at the link itself; exists(record) would follow the link that
            // leads nowhere and call it missing.
            EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(record)));
            // remove_all takes away a folder as well as a file, and of a link only the link,
            // leaving the name free for the next case.
            std::filesystem::remove_all(record);
        }
    }
}

// Every record and its unfinished form fits a file system's 255 bytes, beside the database, under the same
// shortened stem, and a letter is never cut in two.
TEST(CompanionFiles, EveryRecordOfALongNameFitsUnderOneStem) {
    // д takes two bytes, so the loop stops at 124 letters and 248 bytes. With .mdb the name has
    // 252 bytes and fits 255, but .kestravon-journal adds 18 and would make 270, so the stem must
    // be shortened.
    std::string longName;
    while (longName.size() < 248) longName += "д";
    const std::string database = "/data/" + longName + ".mdb";
    const std::string stem = companionStemFor(database);
    EXPECT_NE(stem, database);
    EXPECT_EQ(companionStemFor("/data/db.mdb"), "/data/db.mdb");
    for (const RecordCase& r : kRecords) {
        SCOPED_TRACE(r.name);
        for (const std::string& path :
             {companionPathFor(r.record, database), unfinishedCompanionPathFor(r.record, database)}) {
            const std::string name = path.substr(path.find_last_of('/') + 1);
            EXPECT_LE(name.size(), 255u) << name;
            // fromUtf8 turns an incomplete sequence into U+FFFD, so half a letter at the cut would
            // show here.
            EXPECT_EQ(fromUtf8(name).find(u'\uFFFD'), std::u16string::npos) << "a letter was cut";
            EXPECT_TRUE(path.starts_with(stem)) << path;
        }
        EXPECT_EQ(unfinishedCompanionPathFor(r.record, database), companionPathFor(r.record, database) + "-unfinished");
    }
    EXPECT_EQ(journalPathFor("/data/db.mdb"), "/data/db.mdb.kestravon-journal");
    EXPECT_EQ(runMarkerPathFor("/data/db.mdb"), "/data/db.mdb.kestravon-run");
}

}  // namespace
}  // namespace kestravon
