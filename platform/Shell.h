#pragma once
// The shell's open operation and the hand-over of a file to the mail
// program, replaceable like the dialogs. Arguments always travel as a list,
// never through a command string.

#include <QString>

class TShell {
public:
    virtual ~TShell() = default;
    // Opens a folder, a web address or a mail link ("Open", normal window).
    virtual bool Open(const QString& target) = 0;
    // Starts a new mail with the file attached.
    virtual bool MailWithAttachment(const QString& fileName) = 0;
};

TShell& Shell();
void SetShell(TShell* shell);
// The system's own shell.
TShell& SystemShell();
