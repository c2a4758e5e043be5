#include "MainForm.h"

#include <exception>
#include <vector>

#include "PrompterQuestions.h"
#include "WindowLanguage.h"
#include "modOpenFile.h"
#include "platform/ExecutableFolder.h"
#include "platform/RandomSource.h"
#include "platform/Utf8.h"
#include "protect/CommandText.h"
#include "protect/FailureText.h"
#include "protect/HeadCommand.h"
#include "protect/key/DerivedKey.h"
#include "protect/key/KeyGeneration.h"
#include "settings/ExactValue.h"
#include "settings/SettingsLocation.h"
#include "settings/cInifile.h"
#include "text/SystemFailureText.h"

namespace kestravon {
namespace {

constexpr int kRecentPaths = 10;  // keys "0" (newest) to "9" of section List in set.ini

std::u16string recentKey(int index) { return std::u16string(1, static_cast<char16_t>(u'0' + index)); }

std::unique_ptr<RandomSource> systemRandomUnlessGiven(RandomSource* given) {
    return given ? nullptr : std::make_unique<SystemRandomSource>();
}

}  // namespace

MainForm::MainForm(FormView& view, Prompter& prompter, OpenDialogBackend& openDialog, FormSurroundings surroundings)
    : view_(view),
      prompter_(prompter),
      openDialog_(openDialog),
      ownRandom_(systemRandomUnlessGiven(surroundings.random)),
      random_(surroundings.random ? *surroundings.random : *ownRandom_),
      executableFolder_(surroundings.executableFolder.empty() ? executableFolder() : surroundings.executableFolder),
      user_(surroundings.user ? *surroundings.user : userFoldersFromEnvironment()),
      firstDialogFolder_(fromUtf8(firstDialogFolder(toUtf8(executableFolder_), user_))) {}

MainForm::~MainForm() = default;

void MainForm::tellFailure(const std::string& text) { prompter_.tell(fromUtf8(text), Prompter::Icon::Critical); }

void MainForm::CmdGenerate2_Click() {
    std::u16string keyText;
    try {
        keyText = GenerateKeyText(random_);
    } catch (const RandomSourceError& failure) {
        tellFailure(keyGenerationFailureText(failure));
        return;
    }
    view_.setKeyText(keyText);
}

void MainForm::cmdOpen_Click() {
    // The first folder (the executable's, or the user's own for an installed copy), having no trailing
    // separator, names no file and fails the second test; a chosen file's folder stays only while it
    // still holds an ordinary file.
    if (strLastFolder.empty()) strLastFolder = firstDialogFolder_;
    if (!MatchesNormalFile(strLastFolder)) strLastFolder = firstDialogFolder_;

    // The first pair's text names .mdb alone, as it always has, and its pattern shows .accdb files too.
    std::u16string FileName;
    if (!ShowOpenDialog(openDialog_, FileName, nullptr, nullptr, std::nullopt,
                        u"Файлы БД MS Access (*.mdb)|*.mdb;*.accdb|Все файлы (*.*)|*.*", 1, strLastFolder,
                        u"Укажите, где расположен файл БД")) {
        prompter_.tell(u"Не выбрано ни одного файла", Prompter::Icon::Information);
        return;
    }
    strLastFolder = ExtractPath(FileName);
    view_.assignPathText(FileName);
}

std::u16string MainForm::ExtractPath(const std::u16string& strFName, char16_t separator) {
    const std::size_t lastSeparator = strFName.find_last_of(separator);
    return lastSeparator == std::u16string::npos ? std::u16string() : strFName.substr(0, lastSeparator + 1);
}

void MainForm::cmdEncode_Click() { runHeadCommand(HeadDirection::Protect); }

void MainForm::CmdDecode_Click() { runHeadCommand(HeadDirection::Unprotect); }

void MainForm::runHeadCommand(HeadDirection direction) {
    const std::string path = toUtf8(view_.pathText());
    const std::u16string keyText = view_.keyText();
    PrompterQuestions questions(prompter_);
    HeadCommandResult result{};
    try {
        result = kestravon::runHeadCommand(path, DerivedKey(keyText), direction, questions);
    } catch (const HeadCommandError& failure) {
        tellFailure(headCommandFailureText(failure, kWindowLanguage));
        return;
    } catch (const std::exception& failure) {
        tellFailure(unforeseenFailureText(failure, kWindowLanguage));
        return;
    }
    if (result.protectedAfterRun) {
        prompter_.tell(fromUtf8(protectedAfterRunText(path, kWindowLanguage)), Prompter::Icon::Information);
    }
    switch (result.outcome) {
        case HeadCommandResult::Outcome::Completed: prompter_.tell(u"Готово", Prompter::Icon::None); break;
        case HeadCommandResult::Outcome::Recovered:
            prompter_.tell(fromUtf8(recoveryReportText(*result.recovery, path, kWindowLanguage)),
                           Prompter::Icon::Information);
            break;
        case HeadCommandResult::Outcome::Declined: break;  // the user said no; nothing was written
    }
}

cInifile& MainForm::recentListSettings() {
    if (!iniSettings) iniSettings = std::make_unique<cInifile>();
    iniSettings->Path(settingsPath());
    iniSettings->Section(u"List");
    return *iniSettings;
}

// Decided once: finding out whether the executable's folder can be written costs a trial file.
const std::u16string& MainForm::settingsPath() {
    if (!settingsPath_) settingsPath_ = fromUtf8(settingsFilePath(toUtf8(executableFolder_), user_));
    return *settingsPath_;
}

void MainForm::Form_Load() { fillRecentList(); }

// The list shows what set.ini gives back, so after a write that failed it still shows the old entries.
void MainForm::fillRecentList() {
    cInifile& settings = recentListSettings();
    std::vector<std::u16string> items;
    for (int i = 0; i < kRecentPaths; ++i) {
        settings.Key(recentKey(i));
        items.push_back(settings.Value());
    }
    view_.fillPathList(items);
}

// Records the box's text as the newest entry whenever it names an ordinary file. A text that set.ini
// cannot give back exactly (a character outside code page 1251, more than 254 characters) is not recorded
// at all, since the list would then offer another path, perhaps that of another file. Entries are not
// checked for repeats: a path chosen again simply goes to the top once more.
//
// After the list is rebuilt the box shows entry "0" as set.ini gives it back, which is not the text that
// was recorded when set.ini could not be written: the commands must use the text that the user typed,
// pasted or chose, so it is put back, and the caret where the user was typing.
void MainForm::cmbPath_Change() {
    const std::u16string path = view_.pathText();
    if (!MatchesNormalFile(path) || !givesBackExactly(path)) return;
    const std::size_t caret = view_.pathCaret();
    cInifile& settings = recentListSettings();
    for (int i = kRecentPaths - 2; i >= 0; --i) {
        settings.Key(recentKey(i));
        const std::u16string older = settings.Value();
        settings.Key(recentKey(i + 1));
        settings.Value(older);
    }
    settings.Key(recentKey(0));
    settings.Value(path);
    fillRecentList();
    view_.restorePathText(path, caret);
}

}  // namespace kestravon
