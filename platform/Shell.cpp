#include "platform/Shell.h"

#include <QDesktopServices>
#include <QProcess>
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

    bool MailWithAttachment(const QString& fileName) override
    {
        return QProcess::startDetached(QStringLiteral("xdg-email"),
                                       {QStringLiteral("--attach"), fileName});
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
