#pragma once
// A shell that opens nothing and remembers what it was asked; installed for
// its lifetime.

#include "platform/Shell.h"

#include <QStringList>
#include <functional>

class ScriptedShell : public TShell {
public:
    ScriptedShell();
    ~ScriptedShell() override;
    bool Open(const QString& target) override;
    int MailWithAttachment(const QString& fileName) override;

    QStringList Opened;
    QStringList Mailed;
    bool Result = true;
    // What the mail hand-over answers.
    int MailResult = seStarted;
    // Runs during the hand-over, so that a test can look at the attachment
    // as the mail program would.
    std::function<void(const QString& fileName)> OnMail;

private:
    TShell* Previous_;
};
