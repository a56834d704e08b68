#include "platform/Shell.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace {

class TSystemShell : public TShell {
public:
    bool Open(const QString& target) override
    {
        const QUrl url = QUrl::fromUserInput(target);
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
