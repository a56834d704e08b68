#include "app/ui/U_apropos.h"

#include "app/ui/BuildInfo.h"
#include "platform/Shell.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Face.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

TF_apropos* F_apropos = nullptr;

namespace {

QLabel* AddLabel(QWidget* parent, const QString& text, int left, int top)
{
    auto* label = new QLabel(text, parent);
    label->move(left, top);
    label->adjustSize();
    return label;
}

QLabel* AddWrappingLabel(QWidget* parent, const QString& text, int left, int top, int width, int height)
{
    QLabel* label = AddLabel(parent, text, left, top);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(left, top, width, height);
    return label;
}

// A label that reads as a link and runs its handler when clicked.
class TLinkLabel : public QLabel {
public:
    TLinkLabel(const QString& text, QWidget* parent, std::function<void()> click)
        : QLabel(text, parent), Click_(std::move(click))
    {
        QPalette blue = palette();
        blue.setColor(QPalette::WindowText, Qt::blue);
        setPalette(blue);
        QFont underlined = font();
        underlined.setUnderline(true);
        setFont(underlined);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            Guard(Click_);
    }

private:
    std::function<void()> Click_;
};

QLabel* AddLink(QWidget* parent, const QString& text, int left, int top, std::function<void()> click)
{
    auto* label = new TLinkLabel(text, parent, std::move(click));
    label->move(left, top);
    label->adjustSize();
    return label;
}

}  // namespace

TF_apropos::TF_apropos(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Velorin - A Propos..."));
    setModal(false);
    setWindowOpacity(200.0 / 255.0);
    setFont(FormFace());
    setFixedSize(298, 234);
    CreateControls();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TF_apropos::CreateControls()
{
    // A raised inner bevel inside a lowered outer one.
    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setGeometry(8, 8, 281, 177);
    auto* inner = new QFrame(Panel1);
    inner->setFrameStyle(QFrame::Panel | QFrame::Raised);
    inner->setGeometry(1, 1, 279, 175);

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setGeometry(16, 16, 49, 41);
    ProgramIcon->setPixmap(QIcon(QStringLiteral(":/pellimar.svg")).pixmap(49, 41));
    ProgramIcon->setScaledContents(true);
    ProductName = AddLabel(Panel1, QStringLiteral("Pellimar"), 88, 16);
    Version = AddLabel(Panel1, QStringLiteral("v 2.78 31/05/2004"), 88, 32);
    Label3 = AddLabel(Panel1, QString::fromUtf8(PELLIMAR_ABOUT_LINE), 88, 48);
    Label2 = AddLabel(Panel1, QStringLiteral("Site :"), 88, 64);
    Label_site = AddLink(Panel1, QStringLiteral(PELLIMAR_SITE), 115, 64, [this] { Label_siteClick(); });
    Comments = AddWrappingLabel(
        Panel1, QStringLiteral("Permet de visualiser des images JPEG comme un album de photos avec des commentaires"),
        32, 96, 220, 26);
    Label1 = AddWrappingLabel(Panel1, QString::fromUtf8("Freeware. Merci de m'envoyer commentaires et suggestions à"),
                              32, 136, 213, 26);
    Label_mail = AddLink(Panel1, QStringLiteral(PELLIMAR_CONTACT_MAIL), 116, 149, [this] { Label_mailClick(); });

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setGeometry(111, 196, 75, 25);
    OKButton->setDefault(true);
    Connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
}

void TF_apropos::OKButtonClick()
{
    // OK releases the window; its close box only hides it.
    setAttribute(Qt::WA_DeleteOnClose);
    close();
}

TF_apropos::~TF_apropos()
{
    if (F_apropos == this)
        F_apropos = nullptr;
}

QString TF_apropos::MailLink()
{
    return QStringLiteral("mailto:" PELLIMAR_CONTACT_NAME " <" PELLIMAR_CONTACT_MAIL ">?subject=pellimar");
}

void TF_apropos::Label_mailClick()
{
    OpenOrSay(QStringLiteral("Le lien"), MailLink());
}

void TF_apropos::Label_siteClick()
{
    OpenOrSay(QStringLiteral("Le lien"), QStringLiteral(PELLIMAR_SITE));
}
