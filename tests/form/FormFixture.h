#pragma once
// The form with a scripted view, a scripted prompter and a fake open-file dialog, its executable's folder
// and the databases' folder each a scratch folder of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "FakeOpenDialog.h"
#include "MainForm.h"
#include "ScriptedPrompter.h"
#include "ScriptedView.h"
#include "TestFiles.h"

namespace kestravon::test {

class FormFixture : public ::testing::Test {
protected:
    FormFixture() { start(); }

    // A new run of the program: a new form, loaded, over a new view.
    void start(FormSurroundings surroundings = {}) {
        form.reset();
        view = std::make_unique<ScriptedView>();
        if (surroundings.executableFolder.empty()) surroundings.executableFolder = program.path().u16string();
        form = std::make_unique<MainForm>(*view, prompter, dialog, std::move(surroundings));
        view->attach(*form);
        form->Form_Load();
    }

    // A copy of a fixture (or a file of a few bytes) under this name in the databases' folder.
    std::filesystem::path database(const std::string& name, std::string_view fixture = "nwind.mdb") const {
        const std::filesystem::path path = (files.path() / pathFromUtf8(name)).make_preferred();
        std::filesystem::create_directories(path.parent_path());
        std::filesystem::copy_file(testDataPath(fixture), path, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
        return path;
    }

    TemporaryFolder program;  // the executable's folder, where set.ini lies
    TemporaryFolder files;    // the databases
    const std::filesystem::path setIni = program / "set.ini";
    ScriptedPrompter prompter;
    FakeOpenDialog dialog;
    std::unique_ptr<ScriptedView> view;
    std::unique_ptr<MainForm> form;
};

}  // namespace kestravon::test
