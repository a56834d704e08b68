#include "platform/Shell.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

class TSystemShell : public TShell {
public:
    bool Open(const QString& target) override
    {
        // Addresses go to their handler as they are; anything else is a
        // local folder or file.
        const bool address = target.contains(QStringLiteral("://")) ||
                             target.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive);
        const QUrl url = address ? QUrl(target, QUrl::TolerantMode) : QUrl::fromLocalFile(target);
        return url.isValid() && QDesktopServices::openUrl(url);
    }

    int MailWithAttachment(const QString& fileName) override
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
        if (program.isEmpty())
            return seNoMailProgram;
        // Not owned: a mail program that xdg-email had to start keeps it
        // running after the wait, and must not be killed with it.
        auto* process = new QProcess;
        process->setProgram(program);
        process->setArguments({QStringLiteral("--attach"), fileName});
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->setStandardInputFile(QProcess::nullDevice());
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        process->start();
        if (!process->waitForStarted()) {
            delete process;
            return seAccessDenied;
        }
        if (!process->waitForFinished(MailWaitMs))
            return seStarted;
        const int result = MailResult(*process);
        delete process;
        return result;
    }

private:
    // xdg-email returns once the mail program holds the new message, or
    // stays with a mail program it had to start until that one ends: still
    // running after the wait counts as started.
    static constexpr int MailWaitMs = 3000;

    // xdg-email's exit status: 2 a file is missing, 3 no mail program.
    static int MailResult(const QProcess& process)
    {
        if (process.exitStatus() != QProcess::NormalExit)
            return seMailFailed;
        switch (process.exitCode()) {
        case 0: return seStarted;
        case 2: return seAttachmentMissing;
        case 3: return seNoMailProgram;
        default: return seMailFailed;
        }
    }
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
