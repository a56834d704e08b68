#include "sorter/ui/U_trieur.h"

#include "album/Album.h"
#include "album/ui/CommentEditor.h"
#include "app/ui/U_info.h"
#include "app/ui/U_princ.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Face.h"
#include "platform/ui/Image.h"
#include "platform/ui/ListDoubleClick.h"
#include "sorter/Disque.h"
#include "sorter/Enregistrement.h"
#include "sorter/Envoi.h"
#include "sorter/Horodatage.h"
#include "sorter/Restes.h"
#include "sorter/Verrou.h"
#include "sorter/ui/Bande.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>

bool TrieurPret = false;
TF_trieur* F_trieur = nullptr;

namespace {

constexpr int ClientWidth = 494;
constexpr int ClientHeight = 455;
constexpr int SlotTops[5] = {16, 104, 192, 280, 368};
constexpr int PlaceTops[5] = {0, 89, 178, 267, 356};
constexpr int RemoveTops[5] = {44, 133, 222, 311, 400};

QFrame* AddPanel(QWidget* parent, int left, int top, int side)
{
    auto* panel = new QFrame(parent);
    panel->setGeometry(left, top, side, side);
    panel->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    QPalette black = panel->palette();
    black.setColor(QPalette::Window, Qt::black);
    panel->setPalette(black);
    panel->setAutoFillBackground(true);
    return panel;
}

TImage* AddImage(QFrame* panel, int side)
{
    auto* image = new TImage(panel);
    image->setGeometry(2, 2, side, side);
    image->setMaximumSize(side, side);
    image->SetStretch(true);
    return image;
}

QComboBox* AddList(QWidget* parent, int left, int width)
{
    auto* list = new QComboBox(parent);
    list->setEditable(false);
    list->setFont(FormFace());
    list->setGeometry(left, 0, width, 21);
    return list;
}

QToolButton* AddGlyphButton(QWidget* parent, int top, const QIcon& glyph)
{
    auto* button = new QToolButton(parent);
    button->setGeometry(110, top, 23, 22);
    button->setIcon(glyph);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void Silver(QWidget* field)
{
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
    palette.setColor(QPalette::Text, Qt::black);
    field->setPalette(palette);
}

// A year or month name as typed: one folder name inside the album.
bool FolderName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(QChar('/')) &&
           !name.contains(QChar('\\'));
}

QString MoisOccupe()
{
    return QString::fromUtf8("Ce mois est en cours d'enregistrement dans une autre fenêtre.");
}

// A path as the system spells it, for the eye.
QString Shown(const TApercu& photo)
{
    return FromAnsi(photo.Chemin()).replace(QChar('\\'), QChar('/'));
}

}  // namespace

TF_trieur::TF_trieur(TF_princ* owner, const TMainWindowServices& services)
    : QMainWindow(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                             Qt::WindowCloseButtonHint),
      Owner_(owner),
      Services_(services)
{
    TrieurPret = false;
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Trieur"));
    CreateControls();
    CreateMenus();
    ConnectHandlers();
    setFixedSize(ClientWidth, ClientHeight + MainMenu1->sizeHint().height());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    BD_OuvrePhotoDir = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    FormCreate();
}

TF_trieur::~TF_trieur()
{
    if (F_trieur == this)
        F_trieur = nullptr;
}

void TF_trieur::CreateControls()
{
    auto* client = new QWidget(this);
    client->setFixedSize(ClientWidth, ClientHeight);
    setCentralWidget(client);
    CreateStrip(client);

    Comb_annee = AddList(client, 166, 49);
    Comb_mois = AddList(client, 214, 73);
    Comb_photo = AddList(client, 288, 202);
    Panel6 = AddPanel(client, 166, 21, 324);
    I_grande = AddImage(Panel6, BoiteGrande);

    E_adresse = new QLineEdit(client);
    E_adresse->setGeometry(166, 344, 323, 25);
    E_adresse->setReadOnly(true);
    Silver(E_adresse);

    M_info = new QPlainTextEdit(client);
    M_info->setGeometry(166, 368, 323, 83);
    M_info->setTabChangesFocus(false);
    Silver(M_info);
}

void TF_trieur::CreateStrip(QWidget* client)
{
    ScrollBar1 = new QScrollBar(Qt::Vertical, client);
    ScrollBar1->setGeometry(-1, 17, 16, 434);
    ScrollBar1->setRange(1, 100);
    ScrollBar1->setValue(1);
    ScrollBar1->setSingleStep(1);
    ScrollBar1->setPageStep(5);
    for (std::size_t k = 0; k < 5; ++k) {
        Panels[k] = AddPanel(client, 20, SlotTops[k], 84);
        Images[k] = AddImage(Panels[k], BoiteVignette);
        SpeedButtons[k] = AddGlyphButton(client, PlaceTops[k], QIcon());
        SBSuppr[k] = AddGlyphButton(client, RemoveTops[k], QIcon());
    }
    Bande_ = std::make_unique<TBande>(Images);
}

void TF_trieur::CreateMenus()
{
    const std::vector<QIcon>& icons = Services_.IL_icones;
    const auto item = [&](const char* caption, int icon) {
        return Fichier->addAction(icons[std::size_t(icon)], QString::fromUtf8(caption));
    };
    MainMenu1 = menuBar();
    Fichier = MainMenu1->addMenu(QStringLiteral("&Fichier"));
    NouveauMois = item("&Nouveau Mois", 18);
    N2 = Fichier->addSeparator();
    Ouvrir = item("&Ouvrir Photo", 10);
    N1 = Fichier->addSeparator();
    Enregistrer = item("&Enregistrer", 11);
    Quitter = item("&Quitter", 7);

    PopupMenu1 = new TCommentMenu(this, M_info, icons);
    Suivante1 = PopupMenu1->AddItem("Photo &Suivante", 1);
    Precedente1 = PopupMenu1->AddItem("Photo &Précédente", 0);
    Enregistrer1 = PopupMenu1->AddItem("&Enregistrer les commentaires", 11, "Ctrl+S");
    Enregistrer1->setEnabled(false);
}

void TF_trieur::ConnectHandlers()
{
    Connect(Comb_annee, &QComboBox::activated, this, [this] { Comb_anneeChange(); });
    Connect(Comb_mois, &QComboBox::activated, this, [this] { Comb_moisChange(); });
    Connect(Comb_photo, &QComboBox::activated, this, [this] { Comb_photoChange(); });
    OnListDoubleClick(Comb_annee, [this] { Comb_anneeDblClick(); });
    Connect(ScrollBar1, &QScrollBar::valueChanged, this, [this] { ScrollBarChange(); });
    for (int k = 0; k < 5; ++k) {
        const int slot = k + 1;
        Panels[std::size_t(k)]->installEventFilter(this);
        Images[std::size_t(k)]->OnMouseUp = [this, slot](int, int) { ImageClick(slot); };
        Connect(SpeedButtons[std::size_t(k)], &QToolButton::clicked, this, [this, slot] { SpeedButtonClick(slot); });
        Connect(SBSuppr[std::size_t(k)], &QToolButton::clicked, this, [this, slot] { SBSupprClick(slot); });
    }
    Connect(NouveauMois, &QAction::triggered, this, [this] { NouveauMoisClick(); });
    Connect(Ouvrir, &QAction::triggered, this, [this] { OuvrirClick(); });
    Connect(Enregistrer, &QAction::triggered, this, [this] { EnregistrerClick(); });
    Connect(Quitter, &QAction::triggered, this, [this] { QuitterClick(); });
    Connect(M_info, &QPlainTextEdit::textChanged, this, [this] { M_infoChange(); });
    Connect(Suivante1, &QAction::triggered, this, [this] { Suivante1Click(); });
    Connect(Precedente1, &QAction::triggered, this, [this] { Precedente1Click(); });
    Connect(Enregistrer1, &QAction::triggered, this, [this] { Enregistrer1Click(); });
}

bool TF_trieur::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease)
        for (int k = 0; k < 5; ++k)
            if (watched == Panels[std::size_t(k)])
                Guard([this, k] { ImageClick(k + 1); });
    return QMainWindow::eventFilter(watched, event);
}

AnsiString TF_trieur::Racine() const
{
    return GetCurrentDir();
}

AnsiString TF_trieur::Boite() const
{
    return Racine() + "\\A_Trier\\";
}

// --- Creation, first paint, closing -----------------------------------------

void TF_trieur::FormCreate()
{
    Trieur = std::make_unique<TTrieur>();
    const std::vector<QIcon>& icons = Services_.IL_icones;
    for (std::size_t k = 0; k < 5; ++k) {
        SpeedButtons[k]->setIcon(icons[0]);
        SBSuppr[k]->setIcon(icons[3]);
    }
    if (!DirectoryExists(Racine() + "\\A_Trier") && !CreateDir(Racine() + "\\A_Trier"))
        Dialogs().ShowMessage(QStringLiteral("Le répertoire \"A_Trier\" n'a pas pu être créé"));
    Comb_anneeDblClick();
    TrieurPret = true;
}

void TF_trieur::paintEvent(QPaintEvent* event)
{
    QMainWindow::paintEvent(event);
    // Handlers that may ask questions run after the paint, not inside it.
    if (!Initialise)
        QTimer::singleShot(0, this, [this] { Guard([this] { OnPaint(); }); });
}

void TF_trieur::OnPaint()
{
    if (Initialise)
        return;
    // Set first: a comment that cannot be read must not bring the first
    // paint, and its error, back with every paint.
    Initialise = true;
    // The maximum first, so that a photo beyond the 100th opens the strip
    // on itself.
    ScrollBar1->setMaximum(Trieur->Nombre() + 1);
    ScrollBar1->setValue(F_info->Model().Cursor().Photo + 1);
    RafraichitBande();
    ImageClick(1);
}

void TF_trieur::closeEvent(QCloseEvent* event)
{
    bool canClose = false;
    Guard([&] { canClose = FormCloseQuery(); });
    event->setAccepted(canClose);
    if (canClose)
        Guard([this] { OnClose(); });
}

bool TF_trieur::FormCloseQuery(bool navigateurRepondu)
{
    const QScopedValueRollback repondu(NavigateurRepondu_, navigateurRepondu);
    if (!QuestionCommentaire() || !QuestionEnregistrer())
        return false;
    Modifie = false;  // No: the arrangement is let go
    return true;
}

void TF_trieur::OnClose()
{
    Owner_->Trieur->setChecked(false);
    Trieur.reset();
    if (F_trieur == this)
        F_trieur = nullptr;
}

void TF_trieur::QuitterClick()
{
    close();
}

// --- Lists -------------------------------------------------------------------

void TF_trieur::Comb_anneeDblClick()
{
    Comb_annee->clear();
    Fill(Comb_annee, ListYears(Racine()));
    const TAlbumCursor& navigateur = F_info->Model().Cursor();
    Select(Comb_annee, navigateur.Year);
    Comb_anneeChange();
    if (Modifie)  // the month listed stays
        return;
    Select(Comb_mois, navigateur.Month);
    Comb_moisChange();
    Select(Comb_photo, navigateur.Photo);
}

bool TF_trieur::QuestionEnregistrer()
{
    if (!Modifie || Dialogs().MessageDlg(QStringLiteral("Enregistrer l'organisation du mois?"), mtConfirmation,
                                         mbYes | mbNo) != mrYes)
        return true;
    EnregistrerClick();
    return !Modifie || Trieur->Nombre() == 0;  // an empty list has nothing to lose
}

bool TF_trieur::QuitteMois()
{
    bool quitte = false;
    const auto retour = qScopeGuard([&] {
        if (quitte)
            return;
        Select(Comb_annee, Comb_annee->findText(Liste_.Annee));
        Select(Comb_mois, Comb_mois->findText(Liste_.Mois));
    });
    quitte = QuestionEnregistrer();
    return quitte;
}

bool TF_trieur::QuestionCommentaire()
{
    if (!AskLeaveComment(*Enregistrer1, [this] { Enregistrer1Click(); }))
        return false;
    Enregistrer1->setEnabled(false);
    return true;
}

void TF_trieur::Comb_anneeChange()
{
    if (!QuitteMois())
        return;
    Modifie = false;
    Trieur->Vide();
    Comb_mois->clear();
    if (Comb_annee->currentIndex() >= 0)
        Fill(Comb_mois, ListMonths(Racine(), Shown(Comb_annee)));
    if (Comb_mois->count() == 0) {
        // No month is listed: nothing may be placed into, or saved as, the
        // month listed before.
        Comb_mois->setCurrentIndex(-1);
        Comb_photo->clear();
        Trieur->RepMois.clear();
        RafraichitBande();
        return;
    }
    Select(Comb_mois, 0);
    Comb_moisChange();
}

void TF_trieur::Comb_moisChange()
{
    if (!QuitteMois())
        return;
    Modifie = false;
    if (Comb_mois->currentIndex() < 0)
        return;
    Trieur->RepMois = Racine() + "\\" + Shown(Comb_annee) + "\\" + Shown(Comb_mois) + "\\";
    Liste_ = {Comb_annee->currentText(), Comb_mois->currentText()};
    Trieur->Vide();
    Comb_photo->clear();
    // Another window's save of the month is waited for, and the month read
    // afresh after it.
    const TVerrouMois verrou(Trieur->RepMois, AttenteVerrou);
    if (verrou.Pris()) {
        TDisque disque;
        RecupereRestes(disque, verrou, Trieur->RepMois);
    }
    Bande_->Oublie();
    const std::vector<AnsiString> photos = ListPhotos(Racine(), Shown(Comb_annee), Shown(Comb_mois));
    if (photos.empty()) {
        Comb_photo->setCurrentIndex(-1);
    } else {
        Fill(Comb_photo, photos);
        for (const AnsiString& photo : photos)
            Trieur->Ajoute(Trieur->RepMois, photo + ".jpg");
        Select(Comb_photo, 0);
        Comb_photoChange();
    }
    RafraichitBande();
    Trieur->PosCourante = MemeTexteAscii(Trieur->Courante.Repertoire, Trieur->RepMois) ? Trieur->ChercheCourante() : 0;
}

void TF_trieur::Comb_photoChange()
{
    ScrollBar1->setValue(Comb_photo->currentIndex() + 1);
}

void TF_trieur::ScrollBarChange()
{
    RafraichitBande();
}

// --- Strip and current photo -------------------------------------------------

void TF_trieur::RafraichitBande()
{
    if (!TrieurPret)
        return;
    // A lower maximum moves the position, whose handler refreshes once more.
    ScrollBar1->setMaximum(Trieur->Nombre() + 1);
    Bande_->Remplit(*Trieur, ScrollBar1->value());
}

void TF_trieur::MontreCourante()
{
    Affiche(Trieur->Courante, *I_grande, true);
    // Should the comment's read fail, an empty editor must never be saved
    // over this photo's file.
    EmptyQuietly(*M_info);
    Enregistrer1->setEnabled(false);
    E_adresse->setText(Shown(Trieur->Courante));
    ShowComment(*M_info, Trieur->Courante.CheminInfo());
    Enregistrer1->setEnabled(false);
}

void TF_trieur::RechargeImages()
{
    RafraichitBande();
    if (!Trieur->Courante.Fichier.empty())
        Affiche(Trieur->Courante, *I_grande, true);
}

void TF_trieur::ImageClick(int slot)
{
    const int a = slot == 0 ? 0 : ScrollBar1->value() + slot - 2;
    if (a >= Trieur->Nombre() || !QuestionCommentaire())
        return;
    const TApercu& photo = Trieur->Photo(a + 1);
    Trieur->ChoisitCourante(photo.Repertoire, photo.Fichier);
    Trieur->PosCourante = std::uint16_t(a + 1);
    MontreCourante();
}

void TF_trieur::Suivante1Click()
{
    if (!QuestionCommentaire())
        return;
    if (Trieur->PosCourante < Trieur->Nombre())
        ++Trieur->PosCourante;
    ScrollBar1->setValue(Trieur->PosCourante);
    RafraichitBande();
    ImageClick(1);
}

void TF_trieur::Precedente1Click()
{
    if (!QuestionCommentaire())
        return;
    if (Trieur->PosCourante > 1)
        --Trieur->PosCourante;
    ScrollBar1->setValue(Trieur->PosCourante);
    RafraichitBande();
    ImageClick(1);
}

// --- Place and remove ---------------------------------------------------------

void TF_trieur::SpeedButtonClick(int slot)
{
    // No photo chosen yet, or no month listed: there is nothing to place,
    // or nowhere to place it.
    if (Trieur->Courante.Vide() || Trieur->RepMois.empty() || !Trieur->Place(ScrollBar1->value() + slot - 1)) {
        Beep();
        return;
    }
    Modifie = true;
    RafraichitBande();
}

// Photo and comment go to the inbox under one stamp; a stamp already taken
// is not, the next millisecond's is. False when another window saves the
// month, which is said.
bool TF_trieur::Renvoie(const TApercu& photo)
{
    TDisque disque;
    const TEnvoi envoi = EnvoieALaBoite(disque, photo, Boite(), [] { return Horodatage(Maintenant()); });
    if (envoi.Etat == TEnvoi::Occupe) {
        Dialogs().ShowMessage(MoisOccupe());
        return false;
    }
    if (envoi.Etat == TEnvoi::Envoye && photo.MemePhoto(Trieur->Courante)) {
        // The current photo follows its file, so that it can be placed back.
        Trieur->ChoisitCourante(Boite(), envoi.Nom + ".jpg");
        E_adresse->setText(Shown(Trieur->Courante));
    }
    return true;
}

void TF_trieur::SBSupprClick(int slot)
{
    Modifie = true;
    const int i = ScrollBar1->value() + slot - 1;
    if (i > Trieur->Nombre())
        return;
    const TApercu photo = Trieur->Photo(i);
    if (MemeTexteAscii(photo.Repertoire, Trieur->RepMois)) {
        try {
            if (!Renvoie(photo))
                return;  // the entry stays, with its photo in the month
        } catch (const std::exception&) {
            // Whatever stopped the move, the photo stays where the disk has
            // it, as one that could not move (TEnvoi::Reste): the entry goes.
        }
    }
    Trieur->Retire(i, i);
    if (Trieur->PosCourante == i)
        Trieur->PosCourante = 0;
    else if (Trieur->PosCourante > i)
        --Trieur->PosCourante;
    RafraichitBande();
}

// --- Commands ----------------------------------------------------------------

void TF_trieur::NouveauMoisClick()
{
    const TInstant today = Maintenant();
    QString year = QString::number(today.Annee);
    QString month = QStringLiteral("%1").arg(today.Mois, 2, 10, QChar('0'));
    if (Dialogs().InputQuery(QStringLiteral("Nouveau Mois"), QString::fromUtf8("Spécifiez l'année"), year) &&
        Dialogs().InputQuery(QStringLiteral("Nouveau Mois"), QStringLiteral("Spécifiez le mois"), month)) {
        // The texts name one folder each, inside the album.
        if (FolderName(year) && FolderName(month)) {
            const AnsiString folder = Racine() + "\\" + ToAnsi(year);
            CreateDir(folder);
            CreateDir(folder + "\\" + ToAnsi(month));
        } else {
            Beep();
        }
    }
    Comb_anneeDblClick();
}

void TF_trieur::OuvrirClick()
{
    TFileDialogRequest request;
    request.Title = QStringLiteral("Ouvrir");
    request.Filter = QStringLiteral("Fichier image JPEG (*.jpg)|*.jpg");
    request.DefaultExt = QStringLiteral("jpg");
    request.InitialDir = BD_OuvrePhotoDir;
    TRegistry& settings = *Services_.Registre;
    try {
        if (settings.ValueExists("SaveDir"))
            request.InitialDir = FromAnsi(settings.ReadString("SaveDir"));
    } catch (const ERegistryException&) {
        // A value of another type leaves the dialog where it was.
    }
    request.OnFolderChange = [this](const QString& folder) { Guard([&] { BD_OuvrePhotoFolderChange(folder); }); };
    if (!Dialogs().OpenPicture(request))
        return;
    const AnsiString file = ToAnsi(request.FileName);
    // A name typed in the dialog may be any file's; only a photo, as the
    // album lists photos, may become one. A comment chosen as a photo
    // would be its own comment.
    if (!MatchesMask(ExtractFileName(file), "*.jpg")) {
        Beep();
        return;
    }
    if (!QuestionCommentaire())
        return;
    const AnsiString folder = ExtractFilePath(file);
    BD_OuvrePhotoDir = FromAnsi(folder);
    Trieur->ChoisitCourante(folder, ExtractFileName(file));
    Trieur->PosCourante = MemeTexteAscii(folder, Trieur->RepMois) ? Trieur->ChercheCourante() : 0;
    MontreCourante();
}

void TF_trieur::BD_OuvrePhotoFolderChange(const QString& folder)
{
    BD_OuvrePhotoDir = folder;
    Services_.Registre->WriteString("SaveDir", ToAnsi(folder));
}

void TF_trieur::EnregistrerClick()
{
    // The save brings the navigator to the month, which drops the comment
    // edited there: asked first, before any photo takes a new number.
    if (Trieur->Nombre() > 0 && !NavigateurRepondu_ && !F_info->ConfirmLeaveComment())
        return;
    TDisque disque;
    const std::uint16_t courante = Trieur->ChercheCourante();
    const TResultatEnregistrement resultat = EnregistreMois(disque, *Trieur);
    if (resultat.Etat == TResultatEnregistrement::Occupe)
        Dialogs().ShowMessage(MoisOccupe());
    if (resultat.Etat == TResultatEnregistrement::Impossible)
        Dialogs().ShowMessage(QString::fromUtf8("L'organisation du mois n'a pas pu être enregistrée : ") +
                              QString::fromStdString(RaisonEnFrancais(resultat.Erreur)));
    // The arrangement stays on screen unless it is on disk.
    if (resultat.Etat != TResultatEnregistrement::Enregistre)
        return;
    // A comment being edited stays with its photo under its new number.
    if (courante > 0) {
        Trieur->ChoisitCourante(Trieur->Photo(courante).Repertoire, Trieur->Photo(courante).Fichier);
        E_adresse->setText(Shown(Trieur->Courante));
    }
    Modifie = false;
    ImageClick(0);
    Comb_moisChange();
    PositionneNavigateur();
}

void TF_trieur::PositionneNavigateur()
{
    // The years read again, the sorter's year and month, its first photo.
    F_info->Positionne(
        {true, TAlbumEntry::At(Comb_annee->currentIndex()), TAlbumEntry::At(Comb_mois->currentIndex()), {}});
}

// --- Comment -------------------------------------------------------------------

void TF_trieur::M_infoChange()
{
    Enregistrer1->setEnabled(true);
    PopupMenu1->Annuler->setEnabled(true);
}

void TF_trieur::PopupMenu1Popup()
{
    PopupMenu1->Enable();
}

void TF_trieur::Enregistrer1Click()
{
    // With no photo chosen there is no comment file to write.
    if (Trieur->Courante.Vide()) {
        Beep();
        return;
    }
    WriteComment(Trieur->Courante.CheminInfo(), EditedComment(*M_info));
    Enregistrer1->setEnabled(false);
}
