#pragma once
// The About window: the program's name, version and purpose, with a mail
// link and a web link to its makers. Not modal; several may be open.

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

class TF_apropos : public QDialog {
public:
    explicit TF_apropos(QWidget* owner);
    ~TF_apropos() override;

    void OKButtonClick();
    void Label_mailClick();
    void Label_siteClick();

    QFrame* Panel1 = nullptr;
    QLabel* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label_site = nullptr;
    QLabel* Comments = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label_mail = nullptr;
    QPushButton* OKButton = nullptr;

    // The mail link that the contact label opens.
    static QString MailLink();

private:
    void CreateControls();
};

extern TF_apropos* F_apropos;
