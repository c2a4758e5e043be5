// Keys in the system's key store: genkey --store keeps a new key under a label, --key-store takes it
// wherever --key-file takes a key file, keys lists and deletes labels. The real tool runs against the
// Secret Service of the tests' own D-Bus session on Linux and against the Credential Manager under Wine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

#include "CliRun.h"
#include "HeadCommandRun.h"

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace kestravon::test {
namespace {

// Drives the command line tool as a child process and judges it by its exit code, its two output
// streams and the bytes it leaves in the files. KeyStoreTest gives each test a temporary folder
// and labels of its own; a key made by storeNewKey lies in the store and in a key file, so a
// result obtained through the one can be compared with the other. The keyring tests change the
// state of the running service, so a key must be stored before the keyring is locked. The
// KeyStoreWithoutService tests use no fixture: they point the environment at an empty home and a
// useless bus, and share one list of commands.
const char* const kFixtures[] = {"nwind.mdb", "DateTestDatabase.mdb", "ASampleDatabase.accdb"};

// Why the tests cannot reach a key store, if they cannot.
std::optional<std::string> missingKeyStore() {
#ifdef _WIN32
    // Nothing has to be prepared here, so a key store test on Windows is not skipped by SetUp.
    return std::nullopt;  // the Credential Manager belongs to every logon session
#else
    const char* service = std::getenv("KESTRAVON_SECRET_SERVICE");
    // Only the exact value "running" lets the tests go on. Any other text is taken as the reason
    // why there is no service and ends up in the skip message; an unset variable reads as "not
    // started".
    if (service != nullptr && std::string(service) == "running") return std::nullopt;
    return std::string("no Secret Service for the tests: ") + (service != nullptr ? service : "not started");
#endif
}

#ifndef _WIN32
// A program on the search path, for the tests that look at the store with the system's own tools.
std::optional<std::string> findProgram(const std::string& name) {
    // PATH may be unset, and a stringstream must not be built from a null pointer; an empty text
    // simply yields no folders.
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const auto candidate = std::filesystem::path(folder) / name;
        // An empty PATH entry, as between the colons of "/bin::/usr/bin", would make the candidate
        // a bare name relative to the working directory, so it is passed over. Only existence is
        // checked, not the right to execute.
        if (!folder.empty() && std::filesystem::exists(candidate)) return candidate.string();
    }
    return std::nullopt;
}
#endif

// Whether the text holds anything like a key: a long run of hexadecimal digits.
bool showsAKey(const std::string& text) {
    std::size_t run = 0;
    for (const char c : text) {
        // The cast matters: the tool's messages hold Cyrillic in UTF-8, whose bytes are negative
        // where char is signed, and isxdigit is undefined for those. Such a byte, a space or a
        // line break sets the count back to 0.
        run = std::isxdigit(static_cast<unsigned char>(c)) ? run + 1 : 0;
        // 32 digits in a row are enough, so a part of a longer key is caught too, while a year in
        // a label such as "2024" reaches a run of 4 only.
        if (run == 32) return true;
    }
    return false;
}

// Splits at line breaks and drops them. The break at the end opens no further line: "a\nb\n" gives
// "a" and "b", and an empty text gives no lines at all.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> found;
    std::stringstream stream(text);
    for (std::string line; std::getline(stream, line);) found.push_back(line);
    return found;
}

class KeyStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test's body from running, but TearDown still runs; it then
        // finds no labels, since only the bodies ask for them.
        if (const auto missing = missingKeyStore()) GTEST_SKIP() << *missing;
    }

    // The Credential Manager of the Wine prefix outlives the test; a Secret Service of the tests' own does not.
    void TearDown() override {
        // The results are ignored on purpose: many labels have lost their key by now or never had
        // one, and a locked keyring refuses the deletion. --yes is needed because nobody is there
        // to answer the question.
        for (const std::string& label : labels_) runCli({"keys", "--delete", label, "--yes"});
    }

    // A label of this test's own, which no other test running beside it uses.
    std::string label(const std::string& name) {
        // The label is noted before any key exists under it, so a test that fails halfway is
        // cleaned up as well. The test's name goes in front, as in
        // "QuietListsTheLabelsAndSaysNothingElse quiet"; asking twice for the same name within a
        // test gives the same label twice.
        labels_.push_back(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + " " + name);
        return labels_.back();
    }

    // Keeps a new key under the label, and in a key file as well; gives the key file's path.
    std::string storeNewKey(const std::string& label, const char* keyFileName = "stored.key") {
        // The tool refuses to write a key over an existing file, so a test that stores two keys
        // must pass different file names.
        const std::string keyFile = (folder / keyFileName).string();
        const ProcessResult stored = runCli({"genkey", "--store", label, "-o", keyFile});
        // EXPECT rather than ASSERT, because an ASSERT returns without a value and so works in
        // void functions only. The path comes back even after a failure, which the test then
        // carries.
        EXPECT_EQ(stored.exitCode, kSuccess) << printed(stored);
        return keyFile;
    }

    // Gives every label that the tool lists, those of other tests included, so callers should look
    // for their own labels and not count the lines. Both streams are searched for a key each time.
    std::vector<std::string> listedLabels() {
        const ProcessResult listed = runCli({"keys"});
        EXPECT_EQ(listed.exitCode, kSuccess) << printed(listed);
        EXPECT_FALSE(showsAKey(listed.output + listed.errors)) << printed(listed);
        return lines(listed.output);
    }

    // Compares whole lines, so a label that is merely the beginning of another does not count as
    // listed. Should the listing itself fail, listedLabels records a failure, and a false result
    // cannot pass unnoticed for a missing key.
    bool isListed(const std::string& label) {
        const auto listed = listedLabels();
        return std::find(listed.begin(), listed.end(), label) != listed.end();
    }

    // GoogleTest builds a new fixture object for each test, so the files of one test are not seen
    // by the next.
    TemporaryFolder folder;

private:
    // Every label handed out by label(), with or without a key under it; TearDown works through
    // this list.
    std::vector<std::string> labels_;
};

TEST_F(KeyStoreTest, GenKeyStoresANewKeyUnderItsLabelAndShowsNothingOfIt) {
    const std::string stored = label("new");
    const ProcessResult result = runCli({"genkey", "--store", stored});
    EXPECT_EQ(result.exitCode, kSuccess) << printed(result);
    EXPECT_EQ(result.output, "Ключ сохранён в хранилище ключей под именем «" + stored + "».\n");
    EXPECT_TRUE(result.errors.empty()) << result.errors;
    EXPECT_TRUE(isListed(stored));

    // The stored key is a key: it protects a database and turns it back.
    const std::string database = folder.copyOf("nwind.mdb").string();
    // protect works on the file in place, hence the copy in the temporary folder; the test data
    // itself serves as the untouched original for the comparisons.
    EXPECT_EQ(runCli({"protect", "--key-store", stored, database}).exitCode, kSuccess);
    EXPECT_NE(readBytes(database), readBytes(testDataPath("nwind.mdb")));
    const Bytes protectedBytes = readBytes(database);
    // What follows "--" is the program to start with its arguments. The expected 5 is the code
    // asked for by "exit=5", so run has to hand on the program's exit code instead of one of its
    // own.
    const ProcessResult run = runCli(
        {"run", "--key-store", stored, database, "--", KESTRAVON_RUN_TEST_PROGRAM, "plain=" + database, "exit=5"});
    EXPECT_EQ(run.exitCode, 5) << printed(run);
    // After run the file must be as protected as before, byte for byte, so that the plain database
    // does not stay behind on the disk.
    EXPECT_EQ(readBytes(database), protectedBytes);
    EXPECT_EQ(runCli({"unprotect", "--key-store", stored, database}).exitCode, kSuccess);
    EXPECT_EQ(readBytes(database), readBytes(testDataPath("nwind.mdb")));
}

TEST_F(KeyStoreTest, AStoredKeyProtectsAndUnprotectsByteForByteAsItsKeyFileDoes) {
    const std::string stored = label("both");
    const std::string keyFile = storeNewKey(stored);
    for (const char* fixture : kFixtures) {
        const std::string fromStore = folder.copyOf(fixture).string();
        const std::string fromFile = (folder / (std::string("file-") + fixture)).string();
        // The second copy has to be made before the first is protected; both then start from the
        // same bytes, and a difference afterwards can only come from where the key was taken.
        std::filesystem::copy_file(fromStore, fromFile);
        const Bytes original = readBytes(fromStore);

        const ProcessResult protectedRun = runCli({"protect", "--key-store", stored, fromStore});
        EXPECT_EQ(protectedRun.exitCode, kSuccess) << printed(protectedRun);
        EXPECT_EQ(protectedRun.output, "Готово\n");
        ASSERT_EQ(runCli({"protect", "--key-file", keyFile, fromFile}).exitCode, kSuccess);
        EXPECT_EQ(readBytes(fromStore), readBytes(fromFile)) << fixture;
        EXPECT_NE(readBytes(fromStore), original) << fixture;

        // Checked crosswise: the stored key is tried on the copy that was protected with the key
        // file.
        const ProcessResult checked = runCli({"check", "--key-store", stored, fromFile});
        EXPECT_EQ(checked.exitCode, kSuccess) << printed(checked);
        EXPECT_TRUE(contains(checked.output, "Ключ подходит")) << printed(checked);

        const ProcessResult unprotectedRun = runCli({"unprotect", "--key-store", stored, fromStore});
        EXPECT_EQ(unprotectedRun.exitCode, kSuccess) << printed(unprotectedRun);
        EXPECT_EQ(readBytes(fromStore), original) << fixture;
        EXPECT_FALSE(anyJournalBeside(fromStore));
    }

    const std::string plain = folder.copyOf("DateTestDatabase.mdb").string();
    const std::string byStore = (folder / "by-store.b64").string(), byFile = (folder / "by-file.b64").string();
    EXPECT_EQ(runCli({"encrypt-file", "--base64", "--key-store", stored, plain, byStore}).exitCode, kSuccess);
    EXPECT_EQ(runCli({"encrypt-file", "--base64", "--key-file", keyFile, plain, byFile}).exitCode, kSuccess);
    // Equal files require that encrypt-file is deterministic for the same key and input. If its
    // output ever comes to hold something random, this comparison fails although the keys agree,
    // and decrypting would have to take its place.
    EXPECT_EQ(readBytes(byStore), readBytes(byFile));
}

// Each key of a re-keying from a key file or the store, in every combination, byte for byte alike.
TEST_F(KeyStoreTest, RekeyTakesEitherKeyFromTheStore) {
    const std::string oldLabel = label("old"), newLabel = label("new");
    const std::string oldFile = storeNewKey(oldLabel, "old.key"), newFile = storeNewKey(newLabel, "new.key");
    const Bytes plain = readBytes(testDataPath("nwind.mdb"));
    const std::string reference = folder.copyOf("nwind.mdb").string();
    // The plain database protected directly with the new key. A re-keyed database must equal it,
    // which shows that no trace of the old key is left in the bytes.
    ASSERT_EQ(runCli({"protect", "--key-file", newFile, reference}).exitCode, kSuccess);
    const struct {
        std::vector<std::string> keys;
    } cases[] = {
        {{"--key-store", oldLabel, "--new-key-store", newLabel}},
        {{"--key-file", oldFile, "--new-key-store", newLabel}},
        {{"--key-store", oldLabel, "--new-key-file", newFile}},
    };
    for (const auto& c : cases) {
        const std::string database = (folder / "db.mdb").string();
        // Each round ends with an unprotected file, but writing it anew keeps a failed round from
        // spoiling the next one.
        writeBytes(database, plain);
        ASSERT_EQ(runCli({"protect", "--key-store", oldLabel, database}).exitCode, kSuccess);
        std::vector<std::string> arguments = {"rekey"};
        arguments.insert(arguments.end(), c.keys.begin(), c.keys.end());
        arguments.push_back(database);
        const ProcessResult result = runCli(arguments);
        EXPECT_EQ(result.exitCode, kSuccess) << printed(result);
        EXPECT_EQ(result.output, "Готово\n");
        EXPECT_EQ(readBytes(database), readBytes(reference));
        // The label of the new key opens the result even where the re-keying took the new key from
        // its file, since both hold the same key.
        EXPECT_EQ(runCli({"unprotect", "--key-store", newLabel, database}).exitCode, kSuccess);
        EXPECT_EQ(readBytes(database), plain);
    }

    // A label without a key is named as such and changes nothing.
    const std::string database = folder.copyOf("DateTestDatabase.mdb").string();
    ASSERT_EQ(runCli({"protect", "--key-store", oldLabel, database}).exitCode, kSuccess);
    const Bytes before = readBytes(database);
    // label() only makes up the name; no key is ever stored under it.
    const std::string missing = label("missing");
    const ProcessResult refused = runCli({"rekey", "--key-store", oldLabel, "--new-key-store", missing, database});
    // The old key is right and only the new one is missing. The database must stay as it was,
    // still protected with the old key, so the new key has to be found before the file is changed.
    EXPECT_EQ(refused.exitCode, kFailure) << printed(refused);
    EXPECT_TRUE(contains(refused.errors, "«" + missing + "»")) << printed(refused);
    EXPECT_EQ(readBytes(database), before);
}

TEST_F(KeyStoreTest, ALabelThatHasAKeyIsRefusedAndItsKeyKept) {
    const std::string taken = label("taken");
    const std::string firstKey = storeNewKey(taken, "first.key");
    const std::string secondKey = (folder / "second.key").string();
    for (const std::vector<std::string>& again :
         {std::vector<std::string>{"genkey", "--store", taken}, {"genkey", "--store", taken, "-o", secondKey}}) {
        const ProcessResult result = runCli(again);
        // A label already in use counts as refused, whereas a label without a key counts as a
        // failure; scripts can tell the two apart by the exit code.
        EXPECT_EQ(result.exitCode, kRefused) << printed(result);
        EXPECT_TRUE(contains(result.errors, "уже есть ключ под именем «" + taken + "»")) << printed(result);
        EXPECT_TRUE(result.output.empty()) << printed(result);
        EXPECT_FALSE(showsAKey(result.errors)) << printed(result);
    }
    // The command that was refused must not leave a key file either: its key would be in no store,
    // though the file looks like the copy of a stored one.
    EXPECT_FALSE(std::filesystem::exists(secondKey));

    // The key under the label is still the first one.
    const std::string database = folder.copyOf("DateTestDatabase.mdb").string();
    ASSERT_EQ(runCli({"protect", "--key-store", taken, database}).exitCode, kSuccess);
    // Protecting with the stored key and unprotecting with first.key gives the original back only
    // if both are the same key. Had one of the refused commands replaced the stored key, this
    // would fail.
    EXPECT_EQ(runCli({"unprotect", "--key-file", firstKey, database}).exitCode, kSuccess);
    EXPECT_EQ(readBytes(database), readBytes(testDataPath("DateTestDatabase.mdb")));

    // Nor is a key stored when its key file cannot be written.
    const std::string unwritten = label("unwritten");
    // first.key exists already and is not overwritten. The label must stay free, or the store
    // would hold a key whose file copy was never made.
    const ProcessResult existingFile = runCli({"genkey", "--store", unwritten, "-o", firstKey});
    EXPECT_EQ(existingFile.exitCode, kRefused) << printed(existingFile);
    EXPECT_FALSE(isListed(unwritten));
}

TEST_F(KeyStoreTest, KeysListsTheLabelsOfTheToolsKeysInOrderAndNeverAKey) {
    // Stored in the order b, a, Борей, so a list in order of creation would not pass. The labels
    // share the test's name in front, and the last part decides: "a" before "b", and Latin before
    // Cyrillic, whose UTF-8 bytes are greater.
    const std::vector<std::string> stored = {label("b"), label("a"), label("Борей 2024")};
    for (const std::string& name : stored) runCli({"genkey", "--store", name});
    std::vector<std::string> ours;
    for (const std::string& listed : listedLabels()) {
        // Other labels may stand between these, so they are left out while the order is kept. A
        // label listed twice would be taken twice and fail the comparison.
        if (std::find(stored.begin(), stored.end(), listed) != stored.end()) ours.push_back(listed);
    }
    EXPECT_EQ(ours, (std::vector<std::string>{stored[1], stored[0], stored[2]}));
}

TEST_F(KeyStoreTest, QuietListsTheLabelsAndSaysNothingElse) {
    const std::string stored = label("quiet");
    const ProcessResult kept = runCli({"genkey", "-q", "--store", stored});
    EXPECT_EQ(kept.exitCode, kSuccess) << printed(kept);
    EXPECT_EQ(kept.output + kept.errors, "");

    const ProcessResult listed = runCli({"keys", "--quiet"});
    EXPECT_EQ(listed.exitCode, kSuccess) << printed(listed);
    // The list is what the command was asked for, so --quiet does not suppress it. Other tests'
    // labels may be in it too, which is why the output is searched and not compared as a whole.
    EXPECT_TRUE(contains(listed.output, stored + "\n")) << printed(listed);
    EXPECT_EQ(listed.errors, "");

    const ProcessResult deleted = runCli({"keys", "-q", "--delete", stored, "--yes"});
    EXPECT_EQ(deleted.exitCode, kSuccess) << printed(deleted);
    EXPECT_EQ(deleted.output + deleted.errors, "");
    EXPECT_FALSE(isListed(stored));
}

#ifndef _WIN32
TEST_F(KeyStoreTest, AStoredKeyShowsInTheKeyringsToolsAsTheToolsKeyUnderItsLabel) {
    const auto secretTool = findProgram("secret-tool");
    if (!secretTool) GTEST_SKIP() << "secret-tool (libsecret-tools) is not installed";
    const std::string stored = label("shown");
    // storeNewKey puts the same key into the file, which is how the test learns the secret that
    // the keyring should show; the tool prints it nowhere.
    const Bytes keyFile = readBytes(storeNewKey(stored));
    const std::string keyText(keyFile.begin(), keyFile.end() - 1);  // without its line break

    const ProcessResult found = runProcess(*secretTool, {"search", "--all", "label", stored});
    EXPECT_EQ(found.exitCode, kSuccess) << printed(found);
    for (const std::string& line :
         {"label = Kestravon: " + stored, std::string("schema = org.kestravon.Key"),
          std::string("attribute.application = kestravon"), "attribute.label = " + stored, "secret = " + keyText}) {
        // secret-tool spreads its report over both streams, so they are searched together. The
        // line break in the search makes the value end there: a longer label or secret would not
        // match.
        EXPECT_TRUE(contains(found.output + found.errors, line + "\n")) << printed(found) << "\nlacks: " << line;
    }

    // Another program's item with the same attributes but not the tool's schema is not one of its keys.
    const std::string foreign = label("foreign");
    // secret-tool reads the secret from its standard input, which is the last argument here. The
    // attributes equal those of the tool's own items, so only the schema can tell them apart.
    ASSERT_EQ(
        runProcess(*secretTool, {"store", "--label=foreign", "application", "kestravon", "label", foreign}, "not a key")
            .exitCode,
        kSuccess);
    EXPECT_FALSE(isListed(foreign));
    EXPECT_EQ(runCli({"protect", "--key-store", foreign, folder.copyOf("nwind.mdb").string()}).exitCode, kFailure);
}
#endif

TEST_F(KeyStoreTest, DeletingAsksFirstAndRemovesTheKeyOnlyOnYes) {
    const std::string stored = label("deleted");
    runCli({"genkey", "--store", stored});

    // runCli offers no terminal and --yes is missing: the question appears, nobody can answer it,
    // and that counts as no.
    const ProcessResult unasked = runCli({"keys", "--delete", stored});
    EXPECT_EQ(unasked.exitCode, kRefused) << printed(unasked);
    EXPECT_TRUE(contains(unasked.errors, "Удалить ключ «" + stored + "»")) << printed(unasked);
    EXPECT_TRUE(contains(unasked.errors, "ответить на вопрос некому")) << printed(unasked);
    EXPECT_TRUE(contains(unasked.errors, "Ключ не удалён.")) << printed(unasked);
    EXPECT_TRUE(isListed(stored));

    if (kHasPseudoTerminal) {
        for (const char* answer : {"n\n", "\n"}) {
            // Each pair is the text to wait for on the screen and the answer typed then. A bare
            // line break declines just as "n" does, as the capital N in the prompt promises.
            const TerminalResult declined = runCliOnTerminal({"keys", "--delete", stored}, {{"[y/N] ", answer}});
            EXPECT_EQ(declined.exitCode, kRefused) << declined.screen;
            EXPECT_TRUE(contains(declined.screen, "Команда отменена. Ключ не удалён.")) << declined.screen;
            EXPECT_TRUE(isListed(stored));
        }
        // The Russian "да" is accepted as yes, although the prompt shows only y and N.
        const TerminalResult confirmed = runCliOnTerminal({"keys", "--delete", stored}, {{"[y/N] ", "да\n"}});
        EXPECT_EQ(confirmed.exitCode, kSuccess) << confirmed.screen;
        EXPECT_TRUE(contains(confirmed.screen, "Ключ «" + stored + "» удалён из хранилища ключей."))
            << confirmed.screen;
    } else {
        const ProcessResult confirmed = runCli({"keys", "--delete", stored, "--yes"});
        EXPECT_EQ(confirmed.exitCode, kSuccess) << printed(confirmed);
        EXPECT_EQ(confirmed.output, "Ключ «" + stored + "» удалён из хранилища ключей.\n");
    }
    EXPECT_FALSE(isListed(stored));

    const ProcessResult again = runCli({"keys", "--delete", stored, "--yes"});
    EXPECT_EQ(again.exitCode, kFailure) << printed(again);
    EXPECT_TRUE(contains(again.errors, "нет ключа под именем «" + stored + "»")) << printed(again);
    // The key must be looked up before the question is put; nobody should be asked to confirm the
    // deletion of something that is not there.
    EXPECT_FALSE(contains(again.errors, "Удалить")) << "asked about a key that is not there: " << printed(again);
}

TEST_F(KeyStoreTest, ALabelWithoutAKeyIsAFailureThatChangesNothing) {
    const std::string missing = label("missing");
    const std::string database = folder.copyOf("nwind.mdb").string();
    const Bytes original = readBytes(database);
    const std::string output = (folder / "out.bin").string();
    std::vector<std::vector<std::string>> commands = {
        {"protect", "--key-store", missing, database},
        {"unprotect", "--yes", "--key-store", missing, database},
        {"check", "--key-store", missing, database},
        {"run", "--key-store", missing, database, "--", KESTRAVON_RUN_TEST_PROGRAM},
        {"encrypt-file", "--key-store", missing, database, output},
        {"keys", "--delete", missing, "--yes"}};
#ifndef _WIN32  // where mount says first that it works on Linux only
    // The temporary folder serves as the mount point. It is not empty, but the missing key has to
    // end the command before that matters.
    commands.push_back({"mount", "--key-store", missing, database, folder.path().string()});
#endif
    for (const std::vector<std::string>& command : commands) {
        const ProcessResult result = runCli(command);
        EXPECT_EQ(result.exitCode, kFailure) << printed(result);
        EXPECT_TRUE(contains(result.errors, "нет ключа под именем «" + missing + "»")) << printed(result);
        EXPECT_TRUE(contains(result.errors, "kestravon-cli keys")) << printed(result);
        // Among the commands is run, so an empty output also means that nothing was printed by a
        // program started without a key.
        EXPECT_TRUE(result.output.empty()) << printed(result);
    }
    EXPECT_EQ(readBytes(database), original);
    EXPECT_FALSE(anyJournalBeside(database));
    EXPECT_FALSE(std::filesystem::exists(output));
}

#ifndef _WIN32
// Calls a method of the Secret Service on the tests' bus with dbus-send; gives what it printed.
std::string callSecretService(const std::string& dbusSend, const std::vector<std::string>& method) {
    // The method comes as dbus-send expects it after the object path: first the interface and
    // member name, then each argument with its type in front, as in "string:default".
    // --print-reply makes dbus-send wait for the answer, so the call has taken effect on return.
    std::vector<std::string> arguments = {"--session", "--print-reply", "--dest=org.freedesktop.secrets",
                                          "/org/freedesktop/secrets"};
    arguments.insert(arguments.end(), method.begin(), method.end());
    const ProcessResult result = runProcess(dbusSend, arguments);
    EXPECT_EQ(result.exitCode, kSuccess) << printed(result);
    return result.output;
}

// Locks the keyring that new keys go to, as logging off or the user's keyring manager does.
void lockDefaultKeyring() {
    const auto dbusSend = findProgram("dbus-send");
    ASSERT_TRUE(dbusSend);
    const std::string alias =
        callSecretService(*dbusSend, {"org.freedesktop.Secret.Service.ReadAlias", "string:default"});
    const std::string marker = "object path \"";
    const auto start = alias.find(marker);
    ASSERT_NE(start, std::string::npos) << alias;
    // Cuts the path out from between the quotes. In `object path "/a/b"` the marker starts at 0
    // and is 13 characters long, so the path starts at 13; the closing quote is at 17, and 17 - 0
    // - 13 leaves the 4 characters of "/a/b".
    const std::string path =
        alias.substr(start + marker.size(), alias.find('"', start + marker.size()) - start - marker.size());
    callSecretService(*dbusSend, {"org.freedesktop.Secret.Service.Lock", "array:objpath:" + path});
}

TEST_F(KeyStoreTest, ALockedKeyringIsReportedWithoutAskingForItsPassword) {
    const std::string stored = label("locked");
    // The key has to be stored while the keyring is still open; after the lock genkey would fail
    // as well.
    runCli({"genkey", "--store", stored});
    lockDefaultKeyring();
    const std::string database = folder.copyOf("nwind.mdb").string();
    const Bytes original = readBytes(database);
    const std::string keyFile = (folder / "new.key").string();
    const std::string another = label("another");
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"protect", "--key-store", stored, database},
          {"genkey", "--store", another, "-o", keyFile},
          {"keys", "--delete", stored, "--yes"}}) {
        const ProcessResult result = runCli(command);
        EXPECT_EQ(result.exitCode, kFailure) << printed(result);
        EXPECT_TRUE(contains(result.errors, "Связка ключей в хранилище заблокирована")) << printed(result);
        EXPECT_FALSE(contains(result.errors, "Удалить")) << printed(result);
    }
    EXPECT_EQ(readBytes(database), original);
    // genkey was to write both a file and a stored key. With the store locked it must leave no
    // file, or a key would exist that is under no label.
    EXPECT_FALSE(std::filesystem::exists(keyFile));
    // A list that a locked keyring may leave short is no list.
    const ProcessResult listed = runCli({"keys"});
    EXPECT_EQ(listed.exitCode, kFailure) << printed(listed);
    EXPECT_TRUE(contains(listed.errors, "Связка ключей в хранилище заблокирована")) << printed(listed);
    EXPECT_TRUE(listed.output.empty()) << printed(listed);
}

// Starts the tests' keyring service anew, as logging in again does: the keyring stays locked on the disk,
// and the service shows nothing of its keys, not even their labels, until it is unlocked.
void restartKeyringLocked() {
    const auto keyring = findProgram("gnome-keyring-daemon");
    ASSERT_TRUE(keyring);
    // --replace makes the new daemon take over from the running one, and with it goes the unlocked
    // state that the old one kept in memory.
    const ProcessResult restarted = runProcess(*keyring, {"--replace", "--daemonize", "--components=secrets"});
    ASSERT_EQ(restarted.exitCode, kSuccess) << printed(restarted);
    const auto dbusSend = findProgram("dbus-send");
    ASSERT_TRUE(dbusSend);
    // The new service takes the name only after it has returned; a call to the name waits for it.
    callSecretService(*dbusSend, {"org.freedesktop.DBus.Properties.Get", "string:org.freedesktop.Secret.Service",
                                  "string:Collections"});
}

TEST_F(KeyStoreTest, AKeyringLockedFromTheServicesStartIsLockedInEveryCommandNeverEmpty) {
    const std::string stored = label("locked on the disk");
    storeNewKey(stored);
    restartKeyringLocked();
    const std::string database = folder.copyOf("nwind.mdb").string();
    const Bytes original = readBytes(database);
    const std::string keyFile = (folder / "new.key").string();
    for (const std::vector<std::string>& command : {std::vector<std::string>{"keys"},
                                                    {"protect", "--key-store", stored, database},
                                                    {"check", "--key-store", stored, database},
                                                    {"keys", "--delete", stored, "--yes"},
                                                    {"genkey", "--store", label("another"), "-o", keyFile}}) {
        const ProcessResult result = runCli(command);
        EXPECT_EQ(result.exitCode, kFailure) << printed(result);
        EXPECT_TRUE(contains(result.errors, "Связка ключей в хранилище заблокирована")) << printed(result);
        // The service hides the labels of such a keyring, so a search finds nothing. Reporting
        // that as a missing key would mislead the user into thinking the key lost; the tool has to
        // notice the lock first.
        EXPECT_FALSE(contains(result.errors, "нет ключа под именем")) << printed(result);
        EXPECT_TRUE(result.output.empty()) << printed(result);
    }
    EXPECT_EQ(readBytes(database), original);
    EXPECT_FALSE(std::filesystem::exists(keyFile));
}

// Sets an environment variable for the tool that the test runs, until the object goes.
class ScopedVariable {
public:
    // Only the pointer to the name is kept, so the name must outlive the object, as a string
    // literal does.
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        // The old value is copied before setenv, which may invalidate the pointer that getenv
        // gave.
        if (const char* previous = std::getenv(name)) previous_ = previous;
        ::setenv(name, value.c_str(), 1);
    }
    // A copy would restore the variable a second time, possibly over a value set in the meantime.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;
    ~ScopedVariable() {
        // An empty previous_ means that the variable was not set at all, which differs from being
        // set to an empty text; it is therefore removed and not set to "".
        if (previous_) {
            ::setenv(name_, previous_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> previous_;
};

// Ends before the detailed reason, so that it fits both a bus that cannot be reached and a bus
// without the service.
constexpr const char* kNoService = "Хранилище ключей недоступно: служба Secret Service";

// Without a Secret Service that answers, every command that needs one fails with the reason (`says`), and
// nothing is written anywhere in its place: neither a key file nor anything in the user's home.
void expectEveryCommandFailsWithoutAService(const std::vector<std::string>& runner, const std::string& home,
                                            const std::string& says = kNoService) {
    TemporaryFolder folder;
    const std::string database = folder.copyOf("nwind.mdb").string();
    const Bytes original = readBytes(database);
    const std::string keyFile = (folder / "new.key").string();
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"genkey", "--store", "label", "-o", keyFile},
          {"genkey", "--store", "label"},
          {"keys"},
          {"keys", "--delete", "label", "--yes"},
          {"protect", "--key-store", "label", database},
          {"check", "--key-store", "label", database}}) {
        // The runner's first element is the program, and the rest goes in front of each command:
        // {KESTRAVON_CLI} adds nothing, while a wrapper gives "--config-file=… -- kestravon-cli
        // keys". The runner must not be empty.
        std::vector<std::string> arguments(runner.begin() + 1, runner.end());
        arguments.insert(arguments.end(), command.begin(), command.end());
        const ProcessResult result = runProcess(runner.front(), arguments);
        EXPECT_EQ(result.exitCode, kFailure) << printed(result);
        EXPECT_TRUE(contains(result.errors, says)) << printed(result);
        EXPECT_TRUE(result.output.empty()) << printed(result);
        EXPECT_FALSE(showsAKey(result.errors)) << printed(result);
    }
    EXPECT_FALSE(std::filesystem::exists(keyFile));
    EXPECT_EQ(readBytes(database), original);
    // Holds only while the tests keep their own files out of the home; the database and key file
    // above lie in a separate folder.
    EXPECT_TRUE(std::filesystem::is_empty(home)) << "something was written in the user's home";
}

// The user's home and folders for the tool, empty, so that a file written in place of the store shows.
struct EmptyHome {
    // Must stay the first member: the variables below take their paths from it, and being
    // destroyed last it still exists while they are restored. The subfolders are named but not
    // created, so one made by the tool is enough to show.
    TemporaryFolder home;
    ScopedVariable homeVariable{"HOME", home.path().string()};
    ScopedVariable data{"XDG_DATA_HOME", (home / "data").string()};
    ScopedVariable config{"XDG_CONFIG_HOME", (home / "config").string()};
    ScopedVariable runtime{"XDG_RUNTIME_DIR", (home / "run").string()};
};

// A session bus that takes the connection and never says a word: the system queues the connection, and
// nobody ever reads from it.
class SilentBus {
public:
    SilentBus() {
        // Close-on-exec keeps the tool, started as a child process, from inheriting the listening
        // socket.
        socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = (folder_ / "bus").string();
        // string::copy writes no terminating zero. The address was zeroed and its last byte is
        // left out of the copy, so the path always ends in one.
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        // The system completes a connection once listen has been called, even without accept. As
        // none is ever taken off the queue, its length of 16 has to cover the connections of all
        // the commands of a test.
        if (socket_ < 0 || ::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(socket_, 16) != 0) {
            // The failure is recorded without leaving the constructor, where a fatal assertion
            // cannot be used.
            ADD_FAILURE() << "cannot listen on " << path << ": " << std::strerror(errno);
        }
        address_ = "unix:path=" + path;
    }
    SilentBus(const SilentBus&) = delete;
    SilentBus& operator=(const SilentBus&) = delete;
    // The socket is closed before folder_, a member, removes the folder with the socket's file.
    ~SilentBus() { ::close(socket_); }

    const std::string& address() const { return address_; }

private:
    TemporaryFolder folder_;
    int socket_ = -1;
    std::string address_;
};

TEST(KeyStoreWithoutService, ABusThatNeverAnswersFailsWithinTheTimeLimitAndChangesNothing) {
    EmptyHome empty;
    const SilentBus silent;
    // Declared last and so undone first: the variable has its old value again before the socket
    // closes.
    const ScopedVariable bus("DBUS_SESSION_BUS_ADDRESS", silent.address());
    // The commands run one after another and each waits out its limit, so this test takes about
    // half a minute. The expected text names the 5 seconds and has to change along with the tool's
    // limit.
    expectEveryCommandFailsWithoutAService({KESTRAVON_CLI}, empty.home.path().string(),
                                           "Хранилище ключей не ответило за 5 секунд");
}

TEST(KeyStoreWithoutService, NoSessionBus) {
    EmptyHome empty;
    const TemporaryFolder nowhere;
    // The folder exists but nothing in it listens, so connecting fails at once. An address that is
    // set also keeps a client library from looking for a session bus elsewhere.
    const ScopedVariable bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (nowhere / "no-bus").string());
    expectEveryCommandFailsWithoutAService({KESTRAVON_CLI}, empty.home.path().string());
}

TEST(KeyStoreWithoutService, ASessionBusWithoutASecretService) {
    const auto dbusRunSession = findProgram("dbus-run-session");
    if (!dbusRunSession) GTEST_SKIP() << "dbus-run-session is not installed";
    EmptyHome empty;
    // Apart from the home, which has to stay empty, since the bus puts its socket here.
    const TemporaryFolder busFolder;
    const std::string configuration = (busFolder / "bus.conf").string();
    // A bus that starts nothing on demand: no service file names a Secret Service.
    const std::string text = "<busconfig><type>session</type><listen>unix:dir=" + busFolder.path().string() +
                             "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>"
                             "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>\n";
    writeBytes(configuration, Bytes(text.begin(), text.end()));
    // dbus-run-session starts a new bus for each command, gives the tool its address and ends with
    // the tool's own exit code, so the same checks apply as without the wrapper.
    expectEveryCommandFailsWithoutAService({*dbusRunSession, "--config-file=" + configuration, "--", KESTRAVON_CLI},
                                           empty.home.path().string());
}
#else
TEST(KeyStoreWithoutService, NoCredentialManager) {
    // A skipped test still shows in the results, so a run on Windows tells that this case was not
    // tried there.
    GTEST_SKIP() << "every Windows logon session that runs the tests has its Credential Manager, and a test "
                    "cannot take it away";
}
#endif

}  // namespace
}  // namespace kestravon::test
