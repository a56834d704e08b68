#include "search/ui/U_chercheur.h"

#include "album/Album.h"
#include "album/ui/CommentEditor.h"
#include "app/ui/U_info.h"
#include "app/ui/U_princ.h"
#include "imaging/IJpeg.h"
#include "imaging/JpegDisplay.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Face.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Image.h"
#include "search/BaseAlb.h"
#include "search/Recherche.h"
#include "search/ui/ImagesBoutons.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <algorithm>
#include <utility>

TForm_chercheur* Form_chercheur = nullptr;

namespace {

constexpr int DesignWidth = 460;
constexpr int DesignHeight = 437;
constexpr int ApercuCote = 148;

QPushButton* AddButton(QWidget* parent, const char* caption, TImageBouton image, const QRect& place)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setIcon(ImageBouton(image));
    button->setGeometry(place);
    return button;
}

// The lines of a list sorted once as the sorted list controls sort: sorted
// before they are added, they end in the order the control would give them.
QStringList Triees(std::vector<AnsiString> textes)
{
    SortNames(textes);
    QStringList lignes;
    lignes.reserve(qsizetype(textes.size()));
    for (const AnsiString& texte : textes)
        lignes << FromAnsi(texte);
    return lignes;
}

}  // namespace

TForm_chercheur::TForm_chercheur(TF_princ* owner)
    : QDialog(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      Owner_(owner)
{
    Form_chercheur = this;
    setWindowTitle(QStringLiteral("Chercheur"));
    setModal(false);
    // Every control in the form's 8-point face; group boxes as the system
    // draws them, the caption set into the frame's top edge; the keyword
    // list drops down as a list of a few lines, not over the whole screen.
    const QString style = QStringLiteral(
        "* { font-family: \"%1\"; font-size: 11px; }"
        "QComboBox { combobox-popup: 0; }"
        "QGroupBox { border: 1px solid palette(mid); margin-top: 6px; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 7px; padding: 0 2px; background: palette(window); }");
    setStyleSheet(style.arg(FormFaceName()));
    CreateControls();
    ConnectHandlers();
    winId();  // a native window knows its frame, which the outer size includes
    SetFormSize(this, DesignWidth, DesignHeight);
    setMinimumSize(size());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        SetFormLeft(this, area.left() + (area.width() - FormWidth(this)) / 2);
        SetFormTop(this, area.top() + (area.height() - FormHeight(this)) / 2);
    }
    FormCreate();
    show();
}

TForm_chercheur::~TForm_chercheur()
{
    Guard([this] { FormDestroy(); });
    if (Form_chercheur == this)
        Form_chercheur = nullptr;
}

void TForm_chercheur::CreateControls()
{
    GroupBox1 = new QGroupBox(QStringLiteral("Zone de recherche"), this);
    Label1 = new QLabel(QStringLiteral("Mots clefs : "), GroupBox1);
    Label1->move(8, 19);
    Label1->adjustSize();
    Edit_clefs = new QLineEdit(GroupBox1);
    Edit_clefs->setReadOnly(true);
    Edit_clefs->setGeometry(72, 16, 281, 21);
    BitBtn_effacer = AddButton(GroupBox1, "&Effacer", TImageBouton::Effacer, {360, 16, 81, 22});
    BitBtn_ajouter = AddButton(GroupBox1, "&Ajouter", TImageBouton::Ajouter, {72, 48, 83, 25});
    ComboBox_clefs = new QComboBox(GroupBox1);
    ComboBox_clefs->setEditable(false);
    ComboBox_clefs->setMaxVisibleItems(8);
    ComboBox_clefs->setGeometry(160, 48, 281, 21);
    BitBtn_supprimer = AddButton(GroupBox1, "&Soustraire", TImageBouton::Soustraire, {72, 80, 83, 25});
    BitBtn_recharger = AddButton(GroupBox1, "&Recharge Base données", TImageBouton::Recharger, {160, 80, 153, 25});
    BitBtn_recharger->setToolTip(QStringLiteral("Charge les mots clefs"));
    BitBtn_ok = AddButton(GroupBox1, "&OK", TImageBouton::Ok, {360, 80, 81, 25});
    BitBtn_ok->setDefault(true);

    GroupBox2 = new QGroupBox(QString::fromUtf8("Résultats"), this);
    ListBox_resultats = new QListWidget(GroupBox2);
    ListBox_resultats->setGeometry(10, 23, 335, 87);
    BitBtn_afficher = AddButton(GroupBox2, "&Afficher", TImageBouton::Afficher, {360, 24, 81, 25});
    // Alt+A belongs to « &Ajouter », the first of the two in the window.
    BitBtn_afficher->setShortcut(QKeySequence());
    BitBtn_afficher->setToolTip(
        QString::fromUtf8("Quitte le chercheur et affiche l'image sélectionnée dans la zone principale"));

    GroupBox3 = new QGroupBox(QString::fromUtf8("Détails sélection"), this);
    Memo_selection = new QPlainTextEdit(GroupBox3);
    Memo_selection->setGeometry(8, 16, 281, 150);
    Panel1 = new QFrame(GroupBox3);
    Panel1->setGeometry(296, 16, 150, 150);
    QPalette black = Panel1->palette();
    black.setColor(QPalette::Window, Qt::black);
    Panel1->setPalette(black);
    Panel1->setAutoFillBackground(true);
    Image_apercu = new TImage(Panel1);
    Image_apercu->setGeometry(1, 1, ApercuCote, ApercuCote);
    Image_apercu->SetStretch(true);

    QWidget* const ordre[] = {ComboBox_clefs, Edit_clefs,     BitBtn_ajouter,    BitBtn_supprimer, BitBtn_recharger,
                              BitBtn_ok,      BitBtn_effacer, ListBox_resultats, BitBtn_afficher,  Memo_selection};
    for (std::size_t i = 1; i < std::size(ordre); ++i)
        QWidget::setTabOrder(ordre[i - 1], ordre[i]);
    ComboBox_clefs->setFocus();
}

void TForm_chercheur::ConnectHandlers()
{
    Connect(BitBtn_ajouter, &QPushButton::clicked, this, [this] { BitBtn_ajouterClick(); });
    Connect(BitBtn_supprimer, &QPushButton::clicked, this, [this] { BitBtn_supprimerClick(); });
    Connect(BitBtn_effacer, &QPushButton::clicked, this, [this] { BitBtn_effacerClick(); });
    Connect(BitBtn_recharger, &QPushButton::clicked, this, [this] { BitBtn_rechargerClick(); });
    Connect(BitBtn_ok, &QPushButton::clicked, this, [this] { BitBtn_okClick(); });
    Connect(ListBox_resultats, &QListWidget::itemSelectionChanged, this, [this] { ListBox_resultatsClick(); });
    Connect(BitBtn_afficher, &QPushButton::clicked, this, [this] { BitBtn_afficherClick(); });
}

void TForm_chercheur::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Two bands at the top and one at the bottom, as wide as the window.
    GroupBox1->setGeometry(0, 0, width(), 113);
    GroupBox2->setGeometry(0, 113, width(), 121);
    GroupBox3->setGeometry(0, height() - 173, width(), 173);
}

void TForm_chercheur::keyPressEvent(QKeyEvent* event)
{
    // Escape presses « &Soustraire »; Enter presses the default button.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        BitBtn_supprimer->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TForm_chercheur::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Restoring from the task bar is not a new show.
    if (!event->spontaneous())
        Guard([this] { FormShow(); });
}

void TForm_chercheur::closeEvent(QCloseEvent* event)
{
    event->accept();
    Guard([this] { FormClose(); });
}

void TForm_chercheur::Show()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TForm_chercheur::FormCreate()
{
    Racine = GetCurrentDir();
    NouvelIndex();
}

void TForm_chercheur::NouvelIndex()
{
    Fichiers = std::make_unique<TListeFichiers>();
    MotsClefs = std::make_unique<TListeMotsClefs>();
}

void TForm_chercheur::FormShow()
{
    // A folder in its place cannot be read: it is reported like a bad file.
    if (!FileExists(NomBase) && !DirectoryExists(NomBase))
        return;
    try {
        EntreAttente();
        ChargeBase(NomBase, *Fichiers, *MotsClefs);
        RemplitClefs();
    } catch (const std::exception&) {
        NouvelIndex();
        Dialogs().ShowMessage(QString::fromUtf8("Erreur de chargement de la sauvegarde de la base de données"));
        DeleteFile(NomBase);
    }
}

void TForm_chercheur::FormClose()
{
    Owner_->Chercheur->setChecked(false);
    deleteLater();
}

void TForm_chercheur::FormDestroy()
{
    try {
        SauveBase(NomBase, *Fichiers, *MotsClefs);
    } catch (const std::exception&) {
        Dialogs().ShowMessage(QStringLiteral("Erreur de sauvegarde de la base"));
    }
    Fichiers.reset();
    MotsClefs.reset();
}

void TForm_chercheur::EntreAttente()
{
    BitBtn_recharger->setCursor(Qt::WaitCursor);
    ClefsAvaientLeFocus_ = focusWidget() == ComboBox_clefs;
    ComboBox_clefs->clear();
    ComboBox_clefs->setEnabled(false);
}

void TForm_chercheur::RemplitClefs()
{
    std::vector<AnsiString> clefs;
    clefs.reserve(std::size_t(MotsClefs->Nombre()));
    for (int i = 0; i < MotsClefs->Nombre(); ++i)
        clefs.push_back(MotsClefs->Element(i)->Clef());
    ComboBox_clefs->addItems(Triees(std::move(clefs)));
    ComboBox_clefs->setCurrentIndex(-1);
    BitBtn_recharger->unsetCursor();
    ComboBox_clefs->setEnabled(true);
    if (std::exchange(ClefsAvaientLeFocus_, false))
        ComboBox_clefs->setFocus();
}

AnsiString TForm_chercheur::ClefChoisie() const
{
    return ToAnsi(ComboBox_clefs->currentText());
}

AnsiString TForm_chercheur::Expression() const
{
    return ToAnsi(Edit_clefs->text());
}

void TForm_chercheur::SetExpression(const AnsiString& expression)
{
    Edit_clefs->setText(FromAnsi(expression));
}

void TForm_chercheur::BitBtn_ajouterClick()
{
    SetExpression(AjouteAExpression(Expression(), ClefChoisie()));
}

void TForm_chercheur::BitBtn_supprimerClick()
{
    SetExpression(SoustraitDeExpression(Expression(), ClefChoisie()));
}

void TForm_chercheur::BitBtn_effacerClick()
{
    SetExpression({});
}

void TForm_chercheur::BitBtn_rechargerClick()
{
    // The window repaints during the rebuild: a handler run meanwhile must
    // not start another on the lists being filled.
    if (Recharge)
        return;
    const QScopedValueRollback busy(Recharge, true);
    EntreAttente();
    NouvelIndex();
    WhileRepainting([this] { ParcourtAnnees(Racine, *Fichiers, *MotsClefs); });
    RemplitClefs();
}

void TForm_chercheur::BitBtn_okClick()
{
    ListBox_resultats->clear();
    ListBox_resultats->addItems(Triees(Recherche(Expression(), *MotsClefs, *Fichiers)));
}

AnsiString TForm_chercheur::LigneChoisie() const
{
    const QList<QListWidgetItem*> choisies = ListBox_resultats->selectedItems();
    return choisies.isEmpty() ? AnsiString() : ToAnsi(choisies.first()->text());
}

// The photo of the chosen line, or empty when none is chosen or its file
// is gone.
AnsiString TForm_chercheur::PhotoChoisie() const
{
    const AnsiString ligne = LigneChoisie();
    // The root is used whole: cut, it would name another folder.
    const AnsiString chemin = Racine + "\\" + ligne;
    return ligne.empty() || !FileExists(chemin) ? AnsiString() : chemin;
}

void TForm_chercheur::ListBox_resultatsClick()
{
    const AnsiString chemin = PhotoChoisie();
    if (chemin.empty())
        return;
    ShowComment(*Memo_selection, ChangeFileExt(chemin, ".txt"));
    ChargeApercu(chemin);
}

void TForm_chercheur::RechargeApercu()
{
    const AnsiString chemin = PhotoChoisie();
    if (!chemin.empty())
        ChargeApercu(chemin);
}

void TForm_chercheur::ChargeApercu(const AnsiString& chemin)
{
    try {
        Image_apercu->Picture().LoadFromFile(chemin);
        RegleApercu();
        AjusteApercu();
    } catch (const EInvalidGraphic&) {
        Image_apercu->Picture().SetGraphic(nullptr);
    }
}

void TForm_chercheur::RegleApercu()
{
    if (auto* jpeg = dynamic_cast<TIJpeg*>(Image_apercu->Picture().Graphic()))
        ApplyDisplay(*jpeg, {.Scale = 2, .Fast = true, .Progressive = false});
}

void TForm_chercheur::AjusteApercu()
{
    const int w = Image_apercu->Picture().Width();
    const int h = Image_apercu->Picture().Height();
    // A picture without a size (a header that could not be read) shows nothing.
    if (w <= 0 || h <= 0) {
        Image_apercu->Picture().SetGraphic(nullptr);
        return;
    }
    const float s = std::min(float(double(ApercuCote) / h), float(double(ApercuCote) / w));
    Image_apercu->setGeometry(1, 1, int(w * double(s)), int(h * double(s)));
}

void TForm_chercheur::BitBtn_afficherClick()
{
    const AnsiString ligne = LigneChoisie();
    if (!ligne.empty()) {
        // The comment being edited in the navigator is asked about first;
        // on Cancel the window stays, the photo not shown.
        if (!F_info->ConfirmLeaveComment())
            return;
        const AnsiString chemin = ChangeFileExt(ShortString(ligne), "");
        // YYYY\MM\ then the photo's name, whatever its length.
        const AnsiString annee = chemin.substr(0, 4);
        const AnsiString mois = chemin.substr(std::min<std::size_t>(5, chemin.size()), 2);
        const AnsiString photo = chemin.substr(std::min<std::size_t>(8, chemin.size()));
        F_info->Positionne({false, TAlbumEntry::Named(annee), TAlbumEntry::Named(mois), TAlbumEntry::Named(photo)});
    }
    close();
}
