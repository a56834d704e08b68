#pragma once
// A shell that opens nothing and remembers what it was asked; installed for
// its lifetime.

#include "platform/Shell.h"

#include <QStringList>

class ScriptedShell : public TShell {
public:
    ScriptedShell();
    ~ScriptedShell() override;
    bool Open(const QString& target) override;
    bool MailWithAttachment(const QString& fileName) override;

    QStringList Opened;
    QStringList Mailed;
    bool Result = true;

private:
    TShell* Previous_;
};
