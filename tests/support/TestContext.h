#pragma once

#include "ScriptedDialogs.h"
#include "core/AppContext.h"
#include "core/SettingsStore.h"

#include <QTemporaryDir>
#include <memory>

namespace tess::test {

// A context for driving the windows in tests: scripted dialogs, a settings
// store in a temporary file, a temporary program folder, a fixed desktop,
// dice that never roll 7 and a pause that does not wait.
struct TestContext {
    TestContext();

    QTemporaryDir dir;     // holds settings.ini, program/ and desktop/
    QString programFolder; // dir/program (created, empty)
    QString desktop;       // dir/desktop/ (created), with trailing separator
    QString settingsFile;  // dir/settings.ini
    ScriptedDialogs dialogs;
    std::unique_ptr<QSettingsStore> settings;
    int draw = 50;       // what the dice roll
    QList<double> waits; // every pause asked for

    AppContext context(OfficeBridge* office = nullptr);
    // A fresh store on the same file, as a restarted program sees it.
    void reopenSettings();
    // Where the test build's program folder (with the shipped resources) is.
    static QString builtProgramFolder();
};

} // namespace tess::test
