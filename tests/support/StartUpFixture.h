#pragma once
// Runs the program's start-up on real (offscreen) windows in a temporary
// album with a temporary settings folder.

#include "QStringPrint.h"
#include "ScriptedDialogs.h"
#include "ScriptedShell.h"
#include "TempDir.h"

#include "platform/Registry.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>
#include <optional>

class StartUpFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the start-up; false when it failed.
    bool Start();
    // Closes the main window as the user does.
    void Close();
    // The settings key as stored now (created when missing).
    TRegistry& Settings();
    // Stores the last photo viewed, as positions in the year, month and
    // photo lists.
    void SetLastPhoto(int year, int month, int photo);
    std::string SettingsFile() const;

    TempDir Config;
    TempDir Album;
    ScriptedDialogs Dialogs;
    ScriptedShell Shell;

private:
    QByteArray OldConfig_;
    QString OldDir_;
    std::optional<TRegistry> Settings_;
};
