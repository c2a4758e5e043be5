#pragma once
// What the tests of a run start from: a protected copy of a small Access database, the protected file
// that the run's program leaves once its writes are protected too, and the run's key.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "HeadCommandRun.h"
#include "KeyVectors.h"
#include "ScriptedQuestions.h"
#include "TestFiles.h"
#include "protect/CompanionFiles.h"

namespace kestravon::test {

class RunFixture : public ::testing::Test {
protected:
    void SetUp() override { writeBytes(path, protectedStart); }

    bool markerBeside() const { return std::filesystem::exists(runMarkerPathFor(path)); }
    // A key that is not the run's.
    static const std::u16string& otherKey() { return keyVector("ascii-units").keyText; }

    TemporaryFolder folder;
    const std::string path = (folder / "db.mdb").string();
    const Bytes plain = readBytes(testDataPath("DateTestDatabase.mdb"));
    const Bytes withWrites = withTheProgramsWrites(plain);
    const Bytes protectedStart = completedResult(plain, HeadDirection::Protect);
    const Bytes protectedEnd = completedResult(withWrites, HeadDirection::Protect);
    ScriptedQuestions yes{true};
};

}  // namespace kestravon::test
