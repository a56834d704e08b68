#pragma once
// The shell's open operation and the hand-over of a file to the mail
// program, replaceable like the dialogs. Arguments always travel as a list,
// never through a command string.

#include <QString>

// Results of a hand-over, numbered as the Windows shell numbers them: above
// 32 the program started; anything else is an error.
enum : int {
    seNoMailProgram = 2,  // no mail program could be started
    seAttachmentMissing = 3,
    seAccessDenied = 5,  // the mail program could not be run
    seMailFailed = 31,   // it ran and could not make the message
    seStarted = 33,
};

class TShell {
public:
    virtual ~TShell() = default;
    // Opens a folder, a web address or a mail link ("Open", normal window);
    // false when no program could be found or it could not open it.
    virtual bool Open(const QString& target) = 0;
    // Starts a new mail with the file attached; one of the results above.
    virtual int MailWithAttachment(const QString& fileName) = 0;
};

TShell& Shell();
void SetShell(TShell* shell);
// Opens the target through the current shell; when it cannot, says so in
// a box that names it after what ("Le dossier", "Le lien") and the missing
// or failing opener.
void OpenOrSay(const QString& what, const QString& target);
// The system's own shell.
TShell& SystemShell();
