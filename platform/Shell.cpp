#include "platform/Shell.h"

#include "platform/Dialogs.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

class TSystemShell : public TShell {
public:
    bool Open(const QString& target) override
    {
        // Addresses go to their handler as they are; anything else is a
        // local folder or file.
        const bool address =
            target.contains(QStringLiteral("://")) || target.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive);
        const QUrl url = address ? QUrl(target, QUrl::TolerantMode) : QUrl::fromLocalFile(target);
        if (!url.isValid())
            return false;
        // The desktop's own opener, whose exit status says whether it
        // could; elsewhere Qt's.
        const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (opener.isEmpty())
            return QDesktopServices::openUrl(url);
        return Launch(opener, {url.toString(QUrl::FullyEncoded)}) == 0;
    }

    int MailWithAttachment(const QString& fileName) override
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
        if (program.isEmpty())
            return seNoMailProgram;
        // xdg-email's exit status: 2 a file is missing, 3 no mail program.
        switch (Launch(program, {QStringLiteral("--attach"), fileName})) {
        case NotStarted:
            return seAccessDenied;
        case 0:
            return seStarted;
        case 2:
            return seAttachmentMissing;
        case 3:
            return seNoMailProgram;
        default:
            return seMailFailed;
        }
    }

private:
    static constexpr int NotStarted = -1;
    static constexpr int Crashed = 255;

    // The xdg tools return once the desktop's program holds the file, or
    // stay with a program they had to start until that one ends: still
    // running after the wait counts as done.
    static constexpr int WaitMs = 3000;

    // Runs a desktop tool with an argument list: its exit status once it
    // ended, 0 while it still runs after the wait, NotStarted when it
    // could not be run.
    int Launch(const QString& program, const QStringList& arguments)
    {
        auto process = std::make_unique<QProcess>();
        process->setProgram(program);
        process->setArguments(arguments);
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->setStandardInputFile(QProcess::nullDevice());
        process->start();
        if (!process->waitForStarted())
            return NotStarted;
        if (process->waitForFinished(WaitMs))
            return process->exitStatus() == QProcess::NormalExit ? process->exitCode() : Crashed;
        KeepRunning(std::move(process));
        return 0;
    }

    // A tool still running goes on: a program that it had to start stays
    // its child until it ends. Its process is released when it ends; one
    // still running when the program ends is stopped then (the program it
    // started goes on).
    void KeepRunning(std::unique_ptr<QProcess> process)
    {
        QProcess* running = process.get();
        QObject::connect(running, &QProcess::finished, running, [this, running] {
            const auto it =
                std::find_if(Running_.begin(), Running_.end(), [running](const auto& p) { return p.get() == running; });
            if (it != Running_.end()) {
                it->release()->deleteLater();
                Running_.erase(it);
            }
        });
        Running_.push_back(std::move(process));
    }

    std::vector<std::unique_ptr<QProcess>> Running_;
};

TShell* Current = nullptr;

}  // namespace

TShell& SystemShell()
{
    static TSystemShell shell;
    return shell;
}

TShell& Shell()
{
    return Current ? *Current : SystemShell();
}

void SetShell(TShell* shell)
{
    Current = shell;
}

void OpenOrSay(const QString& what, const QString& target)
{
    if (!Shell().Open(target))
        Dialogs().ShowMessage(QString::fromUtf8("%1 « %2 » n'a pas pu être ouvert : le programme xdg-open "
                                                "(paquet xdg-utils) manque ou n'a pas pu l'ouvrir.")
                                  .arg(what, target));
}
