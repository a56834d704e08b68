#include "platform/Shell.h"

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
        auto process = std::make_unique<QProcess>();
        process->setProgram(program);
        process->setArguments({QStringLiteral("--attach"), fileName});
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->setStandardInputFile(QProcess::nullDevice());
        process->start();
        if (!process->waitForStarted())
            return seAccessDenied;
        if (process->waitForFinished(MailWaitMs))
            return MailResult(*process);
        KeepRunning(std::move(process));
        return seStarted;
    }

private:
    // xdg-email returns once the mail program holds the new message, or
    // stays with a mail program it had to start until that one ends: still
    // running after the wait counts as started.
    static constexpr int MailWaitMs = 3000;

    // A hand-over still running goes on: a mail program that xdg-email had
    // to start stays its child until it ends. Its process is released when
    // it ends; one still running when the program ends is stopped then (the
    // mail program it started goes on).
    void KeepRunning(std::unique_ptr<QProcess> process)
    {
        QProcess* running = process.get();
        QObject::connect(running, &QProcess::finished, running, [this, running] {
            const auto it = std::find_if(Running_.begin(), Running_.end(),
                                         [running](const auto& p) { return p.get() == running; });
            if (it != Running_.end()) {
                it->release()->deleteLater();
                Running_.erase(it);
            }
        });
        Running_.push_back(std::move(process));
    }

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
