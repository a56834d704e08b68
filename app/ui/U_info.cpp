#include "app/ui/U_info.h"

#include "album/Album.h"
#include "album/ui/CommentEditor.h"
#include "app/Preload.h"
#include "app/ui/U_princ.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Face.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Image.h"
#include "platform/ui/ListDoubleClick.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QVBoxLayout>

TF_info* F_info = nullptr;

namespace {

constexpr int DesignWidth = 330;
constexpr int DesignHeight = 125;

QFont DesignFont(int pixels)
{
    QFont font = FormFace(pixels);
    font.setBold(true);
    return font;
}

QComboBox* AddList(QWidget* panel, int left, int width)
{
    auto* list = new QComboBox(panel);
    list->setEditable(false);
    list->setFont(DesignFont(11));
    list->setGeometry(left, 0, width, list->sizeHint().height());
    return list;
}

QPushButton* AddButton(QWidget* panel, const QString& caption, int left)
{
    auto* button = new QPushButton(caption, panel);
    button->setFont(DesignFont(13));
    button->setGeometry(left, 0, 25, 21);
    return button;
}

// The settings value when it is stored with its type, else the default:
// a damaged value must not keep the navigator from opening.
int ReadIntegerOr(TRegistry& settings, const char* name, int otherwise)
{
    try {
        return settings.ValueExists(name) ? settings.ReadInteger(name) : otherwise;
    } catch (const Exception&) {
        return otherwise;
    }
}

}  // namespace

TF_info::TF_info(TF_princ* owner, const TMainWindowServices& services)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      Owner_(owner),
      Services_(services),
      Model_(GetCurrentDir())
{
    F_info = this;
    setWindowTitle(QStringLiteral("Informations"));
    // The grey background and the grey button panel are see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowOpacity(180.0 / 255.0);
    CreateControls();
    CreatePopupMenu();
    ConnectHandlers();
    winId();  // a native window knows its frame, which the outer size includes
    SetFormSize(this, DesignWidth, DesignHeight);
    Loaded();
}

TF_info::~TF_info()
{
    if (F_info == this)
        F_info = nullptr;
}

void TF_info::CreateControls()
{
    PanelBoutons = new QWidget(this);
    Comb_annee = AddList(PanelBoutons, 0, 65);
    Comb_mois = AddList(PanelBoutons, 80, 49);
    Comb_photo = AddList(PanelBoutons, 144, 73);
    Comb_annee->setObjectName(QStringLiteral("Comb_annee"));
    Comb_mois->setObjectName(QStringLiteral("Comb_mois"));
    Comb_photo->setObjectName(QStringLiteral("Comb_photo"));
    B_prec = AddButton(PanelBoutons, QStringLiteral("<"), 248);
    B_suiv = AddButton(PanelBoutons, QStringLiteral(">"), 280);
    PanelBoutons->setFixedHeight(std::max(Comb_annee->height(), B_prec->height()));

    M_info = new QPlainTextEdit(this);
    M_info->setFont(DesignFont(11));
    M_info->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The editor takes what the lists and the status bar leave of the
    // window, however little: the window keeps its design size.
    M_info->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    M_info->setTabChangesFocus(false);
    M_info->setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; color: black; }"));

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setStyleSheet(QStringLiteral("QStatusBar { background: white; }"));
    // The form's own face; the last panel reaches to the end of the bar.
    const QFont plain = FormFace();
    // EXIF texts are shown as they are, never read as markup.
    StatusPanel0 = new QLabel(StatusBar1);
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    StatusPanel0->setFont(plain);
    StatusPanel0->setTextFormat(Qt::PlainText);
    StatusPanel0->setFixedWidth(110);
    StatusPanel1 = new QLabel(StatusBar1);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    StatusPanel1->setFont(plain);
    StatusPanel1->setTextFormat(Qt::PlainText);
    StatusPanel1->setMinimumWidth(100);
    StatusBar1->addWidget(StatusPanel0);
    StatusBar1->addWidget(StatusPanel1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PanelBoutons);
    layout->addWidget(M_info, 1);
    layout->addWidget(StatusBar1);
}

void TF_info::CreatePopupMenu()
{
    PopupMenu1 = new TCommentMenu(this, M_info, Services_.IL_icones);
    // The menu opens on the whole window, lists and buttons too.
    PopupMenu1->OpensOn(this);
    Suivante = PopupMenu1->AddItem("Photo &Suivante", 1);
    Precedente = PopupMenu1->AddItem("Photo &Précédente", 0);
    Enregistrer = PopupMenu1->AddItem("&Enregistrer les commentaires", 11, "Ctrl+S");
    Enregistrer->setEnabled(false);
}

void TF_info::ConnectHandlers()
{
    Connect(Comb_annee, &QComboBox::activated, this, [this] { Pick(Comb_annee, &TF_info::Comb_anneeChange); });
    Connect(Comb_mois, &QComboBox::activated, this, [this] { Pick(Comb_mois, &TF_info::Comb_moisChange); });
    Connect(Comb_photo, &QComboBox::activated, this, [this] { Pick(Comb_photo, &TF_info::Comb_photoChange); });
    OnListDoubleClick(Comb_annee, [this] {
        if (ConfirmLeaveComment())
            Comb_anneeDblClick();
    });
    Connect(B_prec, &QPushButton::clicked, this, [this] { B_precClick(); });
    Connect(B_suiv, &QPushButton::clicked, this, [this] { B_suivClick(); });
    Connect(M_info, &QPlainTextEdit::textChanged, this, [this] { M_infoChange(); });

    Connect(Suivante, &QAction::triggered, this, [this] { B_suivClick(); });
    Connect(Precedente, &QAction::triggered, this, [this] { B_precClick(); });
    Connect(Enregistrer, &QAction::triggered, this, [this] { EnregistrerClick(); });
}

void TF_info::Loaded()
{
    PlaceFromSettings();
    const bool visible = ReadInfoSetting();
    Owner_->Informations->setChecked(visible);
    // A comment that cannot be read must not keep the program from starting.
    Guard([this] { RestoreLastPhoto(); });
    ProcessMessages();
    setVisible(visible);
}

void TF_info::RestoreLastPhoto()
{
    TRegistry& settings = *Services_.Registre;
    const int year = ReadIntegerOr(settings, "DerAnnee", 2147483647);
    const int month = ReadIntegerOr(settings, "DerMois", 2147483647);
    const int photo = ReadIntegerOr(settings, "DerPhoto", 2147483647);
    Positionne({true, TAlbumEntry::AtMost(year), TAlbumEntry::AtMost(month), TAlbumEntry::AtMost(photo)});
}

void TF_info::PlaceFromSettings()
{
    TRegistry& settings = *Services_.Registre;
    const TRect area = WorkArea();
    SetFormTop(this, ReadIntegerOr(settings, "InfoTop", area.Top + area.Height() - FormHeight(this)));
    SetFormLeft(this, ReadIntegerOr(settings, "InfoLeft", area.Left + area.Width() - FormWidth(this)));
}

bool TF_info::ReadInfoSetting()
{
    TRegistry& settings = *Services_.Registre;
    try {
        return !settings.ValueExists("Info") || settings.ReadBool("Info");
    } catch (const Exception&) {
        return true;
    }
}

void TF_info::closeEvent(QCloseEvent* event)
{
    bool canClose = false;
    Guard([&] { FormCloseQuery(canClose); });
    event->setAccepted(canClose);
}

void TF_info::FormCloseQuery(bool& canClose)
{
    // The window lives as long as the program; its close box hides it.
    canClose = false;
    Owner_->InformationsClick();
}

void TF_info::Pick(QComboBox* list, void (TF_info::*change)())
{
    // The pick has moved the list already; the comment is saved, if it is,
    // where the list stood.
    const int picked = list->currentIndex();
    MirrorLists();
    if (!ConfirmLeaveComment())
        return;
    Select(list, picked);
    (this->*change)();
}

void TF_info::MirrorLists()
{
    const TAlbumCursor& c = Model_.Cursor();
    Mirror(Comb_annee, TAlbumStep::Year, c.Years, c.Year);
    Mirror(Comb_mois, TAlbumStep::Month, c.Months, c.Month);
    Mirror(Comb_photo, TAlbumStep::Photo, c.Photos, c.Photo);
}

void TF_info::Mirror(QComboBox* list, TAlbumStep::TList which, const std::vector<AnsiString>& names, int index)
{
    if (Mirrored_[which] != Model_.Reads(which)) {
        Mirrored_[which] = Model_.Reads(which);
        list->clear();
        Fill(list, names);
    }
    Select(list, index);
}

void TF_info::Show(const TAlbumMove& move)
{
    MirrorLists();
    if (move.MonthRead && Model_.Cursor().Photos.empty())
        ShowEmptyMonth();
    if (move.ShowPhoto)
        ShowPhoto();
}

void TF_info::Positionne(const TAlbumPosition& where)
{
    Show(Model_.Positionne(where));
}

void TF_info::Comb_anneeDblClick()
{
    Show(Model_.ReadYears());
}

void TF_info::Comb_anneeChange()
{
    Model_.Select(TAlbumStep::Year, Comb_annee->currentIndex());
    Show(Model_.ReadMonths());
}

void TF_info::Comb_moisChange()
{
    Model_.Select(TAlbumStep::Month, Comb_mois->currentIndex());
    Show(Model_.ReadPhotos());
}

void TF_info::Comb_photoChange()
{
    Model_.Select(TAlbumStep::Photo, Comb_photo->currentIndex());
    Show({false, true});
}

void TF_info::ShowEmptyMonth()
{
    Owner_->RetirePhoto();
    // Emptying the editor here leaves the save and undo items as they are.
    EmptyQuietly(*M_info);
    PreloadNeighbours({});
    Owner_->PreloadAfterPaint();
}

void TF_info::ShowPhoto()
{
    Services_.ScrollBox->horizontalScrollBar()->setValue(0);
    Services_.ScrollBox->verticalScrollBar()->setValue(0);
    // The edits of the comment shown before are dropped here: should a later
    // step fail, an empty editor must never be saved over this photo's file.
    EmptyQuietly(*M_info);
    SetCommentChanged(false);
    if (Model_.Cursor().Photo >= 0) {
        const TPhotoPath photo = ShownPhoto();
        PreloadNeighbours(photo.Jpg());
        if (FileExists(photo.Jpg()))
            Owner_->ChargePhoto(photo.Jpg());
        else
            Owner_->RetirePhoto();
        Owner_->OnResize();
        Owner_->PreloadAfterPaint();
        ShowComment(*M_info, photo.Txt());
    }
    SetCommentChanged(false);
}

TPhotoPath TF_info::ShownPhoto() const
{
    return Model_.Shown();
}

void TF_info::ShowShot(const QString& date, const QString& camera)
{
    StatusPanel0->setText(date);
    StatusPanel1->setText(camera);
}

void TF_info::PreloadNeighbours(const AnsiString& shown)
{
    TPreloader* preload = Services_.Preload.get();
    if (!preload)
        return;
    // A step onto the photo behind turns the direction round.
    if (!shown.empty() && shown == Behind_)
        Forward_ = !Forward_;
    const std::vector<AnsiString> ahead = Model_.Steps(Forward_, 3);
    Behind_ = Model_.Steps(!Forward_, 1).front();
    preload->Follow(shown, ahead, Behind_);
}

void TF_info::M_infoChange()
{
    SetCommentChanged(true);
}

void TF_info::SetCommentChanged(bool changed)
{
    Enregistrer->setEnabled(changed);
    Services_.Enregistrer1->setEnabled(changed);
    PopupMenu1->Annuler->setEnabled(changed);
}

void TF_info::EnregistrerClick()
{
    // With no photo shown there is no comment file to write.
    if (ShownPhoto().Name.empty()) {
        Beep();
        return;
    }
    // Saved where it was read: past a short string's length the whole path
    // names another file, whose comment the editor never showed.
    WriteComment(ShownPhoto().Txt(), EditedComment(*M_info));
    Enregistrer->setEnabled(false);
    Services_.Enregistrer1->setEnabled(false);
}

bool AskLeaveComment(const QAction& changed, const std::function<void()>& save)
{
    if (!changed.isEnabled())
        return true;
    switch (Dialogs().MessageDlg(QStringLiteral("Voulez vous sauvegarder vos commentaires ?"), mtConfirmation,
                                 mbYes | mbNo | mbCancel)) {
    case mrYes:
        save();
        return !changed.isEnabled();  // nowhere to save it: it stays
    case mrNo:
        return true;
    default:
        return false;
    }
}

bool TF_info::ConfirmLeaveComment()
{
    return AskLeaveComment(*Enregistrer, [this] { EnregistrerClick(); });
}

void TF_info::B_suivClick()
{
    if (ConfirmLeaveComment())
        Step(Model_.Next(true));
}

void TF_info::B_precClick()
{
    if (ConfirmLeaveComment())
        Step(Model_.Next(false));
}

void TF_info::Step(const TAlbumStep& step)
{
    if (step.EndOfAlbum)
        EndOfAlbum(step);
    else
        TakeStep(step);
}

void TF_info::TakeStep(const TAlbumStep& step)
{
    Show(Model_.Take(step));
}

void TF_info::EndOfAlbum(const TAlbumStep& wrap)
{
    const TModalResult answer = Dialogs().MessageDlg(QString::fromUtf8("Fin de l'album. Revenir au début ?"),
                                                     mtConfirmation, mbYes | mbNo | mbAbort);
    if (answer == mrAbort)
        Owner_->close();
    else if (answer == mrYes)
        TakeStep(wrap);
}

void TF_info::PopupMenu1Popup()
{
    PopupMenu1->Enable();
}
