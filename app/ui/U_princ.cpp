#include "app/ui/U_princ.h"

#include "app/AlbumRoot.h"
#include "app/PhotoFit.h"
#include "app/Preload.h"
#include "app/ResampledPicture.h"
#include "app/ZoomLayout.h"
#include "app/ui/U_apropos.h"
#include "app/ui/U_info.h"
#include "imaging/IJpeg.h"
#include "imaging/JpegDisplay.h"
#include "imaging/vxJpegInfo.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/Registry.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Image.h"
#include "search/ui/U_chercheur.h"
#include "sorter/ui/U_trieur.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>

TF_princ* F_princ = nullptr;

AnsiString LisezMoiText()
{
    return ToAnsi(QString::fromUtf8("Ces informations peuvent être supprimées. Ce sont des préférences utilisateur "
                                    "pour le programme \"Velorin - Pellimar\""));
}

TF_princ::TF_princ()
{
    Q_INIT_RESOURCE(icons);
    F_princ = this;
    setWindowTitle(QStringLiteral("Velorin - Pellimar"));
    for (int i = 0; i < 20; ++i)
        IL_icones.emplace_back(QStringLiteral(":/icones/%1.svg").arg(i, 2, 10, QChar('0')));
    CreateControls();
    CreateMenu();
    SetFormSize(this, 727, 514);
    SetFormLeft(this, 5);
    SetFormTop(this, 8);
    // The menu bar keeps the focus after Alt: Escape must still close.
    MainMenu1->installEventFilter(this);
    FormCreate();
}

TF_princ::~TF_princ()
{
    if (F_princ == this)
        F_princ = nullptr;
}

void TF_princ::CreateControls()
{
    ScrollBox = new QScrollArea(this);
    ScrollBox->setFrameShape(QFrame::NoFrame);
    ScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette black = ScrollBox->palette();
    black.setColor(QPalette::Window, Qt::black);
    ScrollBox->setPalette(black);
    ScrollBox->setAutoFillBackground(true);
    auto* surface = new QWidget;
    surface->setPalette(black);
    surface->setAutoFillBackground(true);
    ScrollBox->setWidget(surface);
    ScrollBox->setWidgetResizable(true);
    setCentralWidget(ScrollBox);

    I_Photo = new TImage(surface);
    I_Photo->setGeometry(0, 2, 313, 273);
    I_Photo->SetStretch(true);
    I_Photo->setCursor(Qt::ArrowCursor);
    I_Photo->OnMouseDown = [this](int x, int y) { I_PhotoMouseDown(x, y); };
    I_Photo->OnMouseMove = [this](int x, int y) { I_PhotoMouseMove(x, y); };
    I_Photo->OnMouseUp = [this](int x, int y) { I_PhotoMouseUp(x, y); };
    I_Photo->OnPaint = [this] { I_PhotoPaint(); };

    // No control takes the focus, so the scroll area never scrolls by key.
    ScrollBox->setFocusPolicy(Qt::NoFocus);
    ScrollBox->viewport()->installEventFilter(this);
    I_Photo->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::StrongFocus);
}

QAction* TF_princ::AddItem(QMenu* menu, const char* caption, int icon, const char* shortcut)
{
    QAction* item = menu->addAction(QString::fromUtf8(caption));
    if (icon >= 0)
        item->setIcon(IL_icones[std::size_t(icon)]);
    if (shortcut)
        item->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
    return item;
}

void TF_princ::CreateMenu()
{
    MainMenu1 = menuBar();
    Fichier1 = MainMenu1->addMenu(QStringLiteral("&Fichier"));
    Enregistrersous = AddItem(Fichier1, "En&registrer sous...", 6);
    EmailOutlook1 = AddItem(Fichier1, "&E-mail Outlook", 13);
    MenuItemExploreurWindows = AddItem(Fichier1, "&Explorateur Windows", 19);
    Imprimer1 = AddItem(Fichier1, "&Imprimer...", 12);
    Quitter1 = AddItem(Fichier1, "&Quitter", 7);

    Edition1 = MainMenu1->addMenu(QStringLiteral("&Edition"));
    Copier1 = AddItem(Edition1, "Co&pier", 4, "Ctrl+C");

    Album1 = MainMenu1->addMenu(QStringLiteral("&Album"));
    Suivante1 = AddItem(Album1, "Photo &Suivante", 1);
    Precedente1 = AddItem(Album1, "Photo &Précédente", 0);
    N3 = Album1->addSeparator();
    Enregistrer1 = AddItem(Album1, "&Enregistrer les commentaires", 11);
    Enregistrer1->setEnabled(false);

    Fenetre = MainMenu1->addMenu(QString::fromUtf8("Fe&nêtre"));
    PleinEcran = AddItem(Fenetre, "&Plein Ecran", 14);
    PleinEcran->setCheckable(true);
    HauteQualite = AddItem(Fenetre, "&Haute Qualité");
    HauteQualite->setCheckable(true);
    RotationAuto = AddItem(Fenetre, "Rotation &automatique");
    RotationAuto->setCheckable(true);
    RotationAuto->setChecked(true);
    Zoom1 = Fenetre->addMenu(IL_icones[16], QStringLiteral("&Zoom"));
    ZoomModes = new QActionGroup(this);
    UnSurUn = AddItem(Zoom1, "&1:1");
    Meilleur = AddItem(Zoom1, "&Meilleur");
    Retaille = AddItem(Zoom1, "&Retaille si trop grand");
    for (QAction* mode : {UnSurUn, Meilleur, Retaille}) {
        mode->setCheckable(true);
        ZoomModes->addAction(mode);
    }
    Retaille->setChecked(true);
    N2 = Zoom1->addSeparator();
    ZoomPlus = AddItem(Zoom1, "Zoom +");
    ZoomPlus->setData(100);
    N1 = Fenetre->addSeparator();
    Chercheur = AddItem(Fenetre, "&Chercheur", 15, "Ctrl+F");
    Chercheur->setCheckable(true);
    Informations = AddItem(Fenetre, "&Informations", -1, "Ctrl+I");
    Informations->setCheckable(true);
    Trieur = AddItem(Fenetre, "&Trieur", 17, "Ctrl+T");
    Trieur->setCheckable(true);

    Aide1 = MainMenu1->addMenu(QStringLiteral("&Aide"));
    Aide = AddItem(Aide1, "&Rubriques d'aide", 8);
    Apropos1 = AddItem(Aide1, "&A propos...", 9);

    // A checkable item toggles its own mark when chosen; the handlers set
    // the marks themselves, so the toggle is undone first.
    const auto handler = [this](QAction* item, void (TF_princ::*click)()) {
        Connect(item, &QAction::triggered, this, [this, item, click] {
            if (item->isCheckable() && item->actionGroup() == nullptr)
                item->setChecked(!item->isChecked());
            (this->*click)();
        });
    };
    handler(Quitter1, &TF_princ::Quitter1Click);
    handler(Suivante1, &TF_princ::Suivante1Click);
    handler(Precedente1, &TF_princ::Precedente1Click);
    handler(Enregistrer1, &TF_princ::Enregistrer1Click);
    handler(PleinEcran, &TF_princ::PleinEcranClick);
    handler(HauteQualite, &TF_princ::HauteQualiteClick);
    handler(RotationAuto, &TF_princ::RotationAutoClick);
    handler(UnSurUn, &TF_princ::UnSurUnClick);
    handler(Meilleur, &TF_princ::MeilleurClick);
    handler(Retaille, &TF_princ::RetailleClick);
    handler(ZoomPlus, &TF_princ::ZoomPlusClick);
    handler(Informations, &TF_princ::InformationsClick);
    handler(Chercheur, &TF_princ::ChercheurClick);
    handler(Apropos1, &TF_princ::Apropos1Click);
    handler(Trieur, &TF_princ::TrieurClick);
    handler(Enregistrersous, &TF_princ::EnregistrersousClick);
    handler(EmailOutlook1, &TF_princ::EmailOutlook1Click);
    handler(MenuItemExploreurWindows, &TF_princ::MenuItemExploreurWindowsClick);
    handler(Imprimer1, &TF_princ::Imprimer1Click);
    handler(Copier1, &TF_princ::Copier1Click);
}

void TF_princ::FormCreate()
{
    MiseEnPageBloquee = false;
    JpegCourant.reset();
}

// The set-up is for the first show only: the window is shown again each
// time it comes back from being minimised.
void TF_princ::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (Shown_)
        return;
    Shown_ = true;
    Guard([this] { FormShow(); });
}

void TF_princ::FormShow()
{
    if (MiseEnPageBloquee)
        return;
    const QScopedValueRollback busy(MiseEnPageBloquee, true);
    Registre = std::make_unique<TRegistry>();
    try {
        if (Registre->OpenKey(SettingsKey, true))
            RestorePlacement();
        if (Registre->ValueExists("PrRotation"))
            RotationAuto->setChecked(Registre->ReadBool("PrRotation"));
        TIJpeg::SetAutoOrientation(RotationAuto->isChecked());
        JpegCourant = NewJpegCourant();
        Preload = std::make_unique<TPreloader>();
        int zoom = 3;
        if (Registre->ValueExists("PrZoom"))
            zoom = Registre->ReadInteger("PrZoom") & 0xFF;
        ApplyZoomMode(zoom);
        if (!RememberAlbum(*Registre))
            SettingsNotWritten();
        ProcessMessages();
    } catch (const std::exception&) {
        StartUpFailed();
    }
}

void TF_princ::RestorePlacement()
{
    int state = 2;
    try {
        if (Registre->ValueExists("PrWSi"))
            state = Registre->ReadInteger("PrWSi") & 0xFF;
        ApplyWindowState(state);
    } catch (const Exception&) {
        state = 0;
    }
    if (state != 0)
        return;
    if (Registre->ValueExists("PrTop"))
        SetFormTop(this, Registre->ReadInteger("PrTop"));
    if (Registre->ValueExists("PrLeft"))
        SetFormLeft(this, Registre->ReadInteger("PrLeft"));
    if (Registre->ValueExists("PrHeight"))
        SetFormHeight(this, Registre->ReadInteger("PrHeight"));
    if (Registre->ValueExists("PrWidth"))
        SetFormWidth(this, Registre->ReadInteger("PrWidth"));
}

void TF_princ::ApplyZoomMode(int mode)
{
    switch (mode) {
    case 1:
        UnSurUnClick();
        break;
    case 2:
        MeilleurClick();
        break;
    case 3:
        RetailleClick();
        break;
    default:
        break;  // an unknown mode leaves the design mode checked
    }
}

void TF_princ::StartUpFailed()
{
    // Off Windows the key is a file: the third line tells the user where.
    Dialogs().ShowMessage(QStringLiteral("Supprimez registre\r\\HKEY_CURRENT_USER\\Software\\VELORIN\\Album\r") +
                          FromAnsi(TRegistry::FileName(SettingsKey)));
    Terminated_ = true;
    QCoreApplication::exit(1);
}

void TF_princ::StoreZoomMode(int mode)
{
    try {
        Registre->WriteInteger("PrZoom", mode);
    } catch (const ERegistryWriteError&) {
        SettingsNotWritten();
    }
}

void TF_princ::SettingsNotWritten()
{
    if (SettingsNotWrittenShown_)
        return;
    SettingsNotWrittenShown_ = true;
    Dialogs().ShowMessage(QStringLiteral("Les préférences ne peuvent pas être enregistrées dans\r") +
                          FromAnsi(TRegistry::FileName(SettingsKey)) +
                          QStringLiteral("\rLe disque est peut-être plein ou protégé en écriture."));
}

TMainWindowServices TF_princ::Services()
{
    return {Registre, IL_icones, Preload, ScrollBox, Enregistrer1};
}

int TF_princ::WindowStateValue() const
{
    if (isMinimized())
        return 1;
    if (isMaximized() || isFullScreen())
        return 2;
    return 0;
}

void TF_princ::ApplyWindowState(int state)
{
    // A stored state outside the three is taken as normal.
    const Qt::WindowStates others = windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (state == 1)
        setWindowState(others | Qt::WindowMinimized);
    else if (state == 2)
        setWindowState(others | Qt::WindowMaximized);
    else
        setWindowState(others);
}

void TF_princ::closeEvent(QCloseEvent* event)
{
    bool canClose = Terminated_;
    if (!Terminated_)
        Guard([&] { FormCloseQuery(canClose); });
    event->setAccepted(canClose);
    if (canClose && !Terminated_)
        Guard([this] { OnClose(); });
}

// Everything the user typed or arranged is saved or let go while every
// window still works; a save that fails keeps the program open.
void TF_princ::FormCloseQuery(bool& canClose)
{
    // The navigator's comment is asked about once: the sorter's save does
    // not ask again.
    canClose = (!F_info || F_info->ConfirmLeaveComment()) && (!F_trieur || F_trieur->FormCloseQuery(true));
}

void TF_princ::OnClose()
{
    // The sorter has nothing left to ask.
    if (F_trieur)
        F_trieur->close();
    JpegCourant.reset();
    Preload.reset();  // no decode outlives the window
    MiseEnPageBloquee = true;
    if (Registre) {
        try {
            WriteSettings();
        } catch (const ERegistryWriteError&) {
            SettingsNotWritten();
        } catch (const std::exception& e) {
            HandleException(e);
        }
        Registre->CloseKey();
        Registre.reset();
    }
    // Destroyed now, the search window writes base.alb before the program ends.
    delete Form_chercheur;
    // Ends the loop without asking the other windows to close: the
    // navigator only hides, and the program must end all the same. With no
    // loop running (window tests) there is nothing to end, and an exit
    // would end every later modal loop at once.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

void TF_princ::WriteSettings()
{
    TRegistryUpdate update(*Registre);  // one replacement of the file for all
    Registre->WriteString(" Lisez-moi", LisezMoiText());
    if (F_info) {
        Registre->WriteBool("Info", F_info->isVisible());
        Registre->WriteInteger("InfoTop", FormTop(F_info));
        Registre->WriteInteger("InfoLeft", FormLeft(F_info));
    }
    const int state = WindowStateValue();
    Registre->WriteInteger("PrWSi", state);
    if (F_info) {
        const TAlbumCursor& shown = F_info->Model().Cursor();
        Registre->WriteInteger("DerAnnee", shown.Year);
        Registre->WriteInteger("DerMois", shown.Month);
        Registre->WriteInteger("DerPhoto", shown.Photo);
    }
    if (state == 0) {
        Registre->WriteInteger("PrTop", FormTop(this));
        Registre->WriteInteger("PrLeft", FormLeft(this));
        Registre->WriteInteger("PrHeight", FormHeight(this));
        Registre->WriteInteger("PrWidth", FormWidth(this));
    }
    update.Commit();
}

void TF_princ::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    Guard([this] { OnResize(); });
}

void TF_princ::OnResize()
{
    if (!MiseEnPageBloquee)
        MetEnPage();
}

std::unique_ptr<TIJpeg> TF_princ::NewJpegCourant()
{
    auto jpeg = std::make_unique<TIJpeg>();
    ApplyDisplay(*jpeg, {.Scale = 0, .Fast = false, .Progressive = false});
    return jpeg;
}

void TF_princ::RetirePhoto()
{
    I_Photo->Picture().SetGraphic(nullptr);
    // The next layout must not bring back the photo shown before.
    JpegCourant = NewJpegCourant();
    FichierCourant_.clear();
}

void TF_princ::ChargePhoto(const AnsiString& fileName)
{
    TStringList exif;
    // Whatever fails, the photo shown before must not come back under this
    // photo's name at the next layout.
    try {
        FichierCourant_ = fileName;
        LoadToFit(*JpegCourant, fileName);
        if (Preload)
            Preload->Deliver(fileName, *JpegCourant);
        AnsiString date, camera;
        if (ReadExif(fileName, exif)) {
            date = exif.Values("DateTime");
            const AnsiString make = exif.Values("Make");
            AnsiString model = exif.Values("Model");
            if (!SameText(model.substr(0, make.size()), make))
                model = make + " " + model;
            camera = model + " " + exif.Values("Owner Name");
        }
        F_info->ShowShot(FromAnsi(date), FromAnsi(camera));
    } catch (const EInvalidGraphic&) {
        RetirePhoto();
    } catch (const EFOpenError&) {
        RetirePhoto();
        Dialogs().ShowMessage(QStringLiteral("Plus de photos"));
    } catch (...) {
        RetirePhoto();
        throw;
    }
    SetZoomPercent(100);
}

void TF_princ::PreloadAfterPaint()
{
    if (!Preload)
        return;
    const QWindow* window = windowHandle();
    if (!I_Photo->isVisible() || !window || !window->isExposed()) {
        Preload->LookAhead();
        return;
    }
    LookAheadAfterPaint_ = true;
    I_Photo->update();
}

void TF_princ::I_PhotoPaint()
{
    if (!LookAheadAfterPaint_)
        return;
    LookAheadAfterPaint_ = false;
    // Queued, it runs once the painted frame is flushed to the screen.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (Preload)
                Preload->LookAhead();
        },
        Qt::QueuedConnection);
}

void TF_princ::MetEnPage()
{
    I_Photo->move(0, PleinEcran->isChecked() ? 0 : 2);
    if (!JpegCourant || JpegCourant->GetEmpty() ||
        std::int64_t(JpegCourant->GetWidth()) * JpegCourant->GetHeight() < 1) {
        UpdateScrollRange();
        return;
    }
    // Full screen and the maximised size come from the window manager after
    // the zoom step that asked for them: a zoomed view keeps its zoom.
    if (UnSurUn->isChecked() && PleinEcran->isChecked() && ZoomPercent() > ZoomMinimum) {
        I_Photo->Picture().SetGraphic(JpegCourant.get());
        ShowZoomed(ZoomPercent());
        return;
    }
    const auto mode = UnSurUn->isChecked() ? zmUnSurUn : Meilleur->isChecked() ? zmMeilleur : zmRetaille;
    const float s = LayoutScale(FormWidth(this), FormHeight(this), JpegCourant->GetWidth(), JpegCourant->GetHeight(),
                                mode, PleinEcran->isChecked());
    const TViewSize size = ScaledSize(JpegCourant->GetWidth(), JpegCourant->GetHeight(), s);
    if (s == 1 || !HauteQualite->isChecked()) {
        I_Photo->Picture().SetGraphic(JpegCourant.get());
        I_Photo->resize(size.Width, size.Height);
    } else {
        I_Photo->resize(size.Width, size.Height);
        ShowResampled();
    }
    UpdateScrollRange();
}

std::unique_ptr<TBitmap> TF_princ::DecodedPhoto()
{
    auto work = std::make_unique<TBitmap>();
    // Pixels handed over by the preload are shared, not copied.
    if (JpegCourant->Decoded()) {
        work->Assign(JpegCourant.get());
        return work;
    }
    work->SetSizeForWriting(JpegCourant->GetWidth(), JpegCourant->GetHeight());
    work->Canvas().Draw(0, 0, *JpegCourant);
    return work;
}

void TF_princ::ShowResampled()
{
    // The pixels shown so far go before the photo is decoded.
    I_Photo->Picture().SetGraphic(nullptr);
    std::unique_ptr<TBitmap> photo;
    try {
        photo = DecodedPhoto();
    } catch (...) {
        RetirePhoto();
        throw;
    }
    const TResampledPicture resampled(*photo, I_Photo->width(), I_Photo->height());
    I_Photo->Picture().SetGraphic(&resampled);
}

void TF_princ::UpdateScrollRange()
{
    // The scroll bars range over the view's full extent.
    ScrollBox->widget()->setMinimumSize(I_Photo->x() + I_Photo->width(), I_Photo->y() + I_Photo->height());
}

int TF_princ::ZoomPercent() const
{
    return ZoomPlus->data().toInt();
}

void TF_princ::SetZoomPercent(int percent)
{
    ZoomPlus->setData(percent);
}

void TF_princ::ZoomPlusClick()
{
    if (!(UnSurUn->isChecked() && PleinEcran->isChecked())) {
        UnSurUnClick();
        if (!PleinEcran->isChecked())
            PleinEcranClick();
        SetZoomPercent(100);
    }
    bool atMaximum = false;
    const int percent = NextZoomPercent(ZoomPercent(), atMaximum);
    if (atMaximum)
        Dialogs().ShowMessage(QStringLiteral("Zoom Maximum"));
    ShowZoomed(percent);
    SetZoomPercent(percent);
}

void TF_princ::ShowZoomed(int percent)
{
    const bool hasPicture = I_Photo->Picture().Graphic() != nullptr;
    const TViewSize size =
        hasPicture ? ZoomedSize(JpegCourant->GetWidth(), JpegCourant->GetHeight(), percent) : TViewSize{};
    I_Photo->resize(size.Width, size.Height);
    // Resampling needs pixels on both sides; without a picture there is
    // nothing to redraw.
    if (HauteQualite->isChecked() && hasPicture && size.Width > 0 && size.Height > 0)
        ShowResampled();
    UpdateScrollRange();
}

void TF_princ::HauteQualiteClick()
{
    HauteQualite->setChecked(!HauteQualite->isChecked());
    I_Photo->SetStretch(!HauteQualite->isChecked());
    if (ZoomPercent() > 100 && HauteQualite->isChecked()) {
        SetZoomPercent(ZoomPercent() - 10);
        ZoomPlusClick();
    } else {
        SetZoomPercent(100);
        OnResize();
    }
}

// The photo shown, the sorter's pictures and the search window's preview
// are loaded again, turned or not; the photos decoded ahead were decoded
// the other way, so the preload starts afresh.
void TF_princ::RotationAutoClick()
{
    RotationAuto->setChecked(!RotationAuto->isChecked());
    try {
        Registre->WriteBool("PrRotation", RotationAuto->isChecked());
    } catch (const ERegistryWriteError&) {
        SettingsNotWritten();
    }
    Preload.reset();
    TIJpeg::SetAutoOrientation(RotationAuto->isChecked());
    Preload = std::make_unique<TPreloader>();
    if (!FichierCourant_.empty()) {
        ChargePhoto(FichierCourant_);
        OnResize();
    }
    if (Trieur->isChecked() && F_trieur)
        F_trieur->RechargeImages();
    if (Chercheur->isChecked() && Form_chercheur)
        Form_chercheur->RechargeApercu();
}

void TF_princ::PleinEcranClick()
{
    {
        const QScopedValueRollback busy(MiseEnPageBloquee, true);
        SwitchFullScreen();
    }
    OnResize();
}

void TF_princ::SwitchFullScreen()
{
    if (PleinEcran->isChecked()) {
        ShowMenuBar(true);
        showMaximized();
        PleinEcran->setChecked(false);
        if (F_info)
            SetFormTop(F_info, FormTop(F_info) - 30);
    } else {
        // Full screen is the maximised window without frame or caption.
        ShowMenuBar(false);
        showFullScreen();
        PleinEcran->setChecked(true);
        if (F_info)
            SetFormTop(F_info, FormTop(F_info) + 30);
    }
}

void TF_princ::ShowMenuBar(bool shown)
{
    MainMenu1->setVisible(shown);
}

void TF_princ::UnSurUnClick()
{
    UnSurUn->setChecked(true);
    // Set before the layouts, which keep a zoom in full screen.
    SetZoomPercent(100);
    OnResize();
    {
        const QScopedValueRollback busy(MiseEnPageBloquee, true);
        ScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        ScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        I_Photo->setCursor(Qt::SizeAllCursor);
        ApplyWindowState(2);
    }
    OnResize();
    StoreZoomMode(1);
}

void TF_princ::MeilleurClick()
{
    FitZoomMode(Meilleur, 2);
}

void TF_princ::RetailleClick()
{
    FitZoomMode(Retaille, 3);
}

void TF_princ::FitZoomMode(QAction* item, int mode)
{
    {
        const QScopedValueRollback busy(MiseEnPageBloquee, true);
        item->setChecked(true);
        ScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        ScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        I_Photo->setCursor(Qt::ArrowCursor);
    }
    OnResize();
    StoreZoomMode(mode);
    SetZoomPercent(100);
}

void TF_princ::InformationsClick()
{
    if (F_info)
        F_info->setVisible(!F_info->isVisible());
    Informations->setChecked(!Informations->isChecked());
}

void TF_princ::ChercheurClick()
{
    if (Chercheur->isChecked() && Form_chercheur) {
        Form_chercheur->Show();
        return;
    }
    new TForm_chercheur(this);  // owned by this window, shown at once
    Chercheur->setChecked(true);
}

// Before the navigator exists (pending messages run during start-up) the
// album commands do nothing.
void TF_princ::Suivante1Click()
{
    if (F_info)
        F_info->B_suivClick();
}

void TF_princ::Precedente1Click()
{
    if (F_info)
        F_info->B_precClick();
}

void TF_princ::Enregistrer1Click()
{
    if (F_info)
        F_info->EnregistrerClick();
}

void TF_princ::OnKeyDown(int key, bool keypad)
{
    if (!F_info)
        return;
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Left:
    case Qt::Key_Down:
        F_info->B_precClick();
        break;
    case Qt::Key_Space:
    case Qt::Key_Up:
    case Qt::Key_Right:
        F_info->B_suivClick();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        PleinEcranClick();
        break;
    case Qt::Key_Escape:
        if (PleinEcran->isChecked())
            PleinEcranClick();
        else
            close();
        break;
    case Qt::Key_Plus:
        if (keypad)
            ZoomPlusClick();
        break;
    default:
        break;
    }
}

bool TF_princ::MenuTakesKeys() const
{
    return QApplication::activePopupWidget() || (MainMenu1->hasFocus() && MainMenu1->activeAction());
}

// The keys that no control of the window took: a control that has the
// focus sees a key first, and what it does with it is all that happens.
void TF_princ::keyPressEvent(QKeyEvent* event)
{
    if (MenuTakesKeys())
        return;
    Guard([&] { OnKeyDown(event->key(), event->modifiers() & Qt::KeypadModifier); });
}

bool TF_princ::eventFilter(QObject* watched, QEvent* event)
{
    // The menu bar takes Escape also when it only has the focus, where
    // Escape closes the program.
    if (watched == MainMenu1 && event->type() == QEvent::KeyPress &&
        static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape && !MenuTakesKeys()) {
        Guard([this] { OnKeyDown(Qt::Key_Escape, false); });
        return true;
    }
    // The wheel scrolls by the window's own steps, not the scroll area's.
    if (watched == ScrollBox->viewport() && event->type() == QEvent::Wheel) {
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        Guard([&] {
            if (delta < 0)
                OnMouseWheelDown();
            else if (delta > 0)
                OnMouseWheelUp();
        });
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TF_princ::OnMouseWheelDown()
{
    QScrollBar* bar = ScrollBox->verticalScrollBar();
    bar->setValue(std::min(bar->value() + 100, bar->maximum()));
}

void TF_princ::OnMouseWheelUp()
{
    QScrollBar* bar = ScrollBox->verticalScrollBar();
    bar->setValue(bar->value() > 100 ? bar->value() - 100 : 0);
}

void TF_princ::I_PhotoMouseDown(int x, int y)
{
    AncreX = x;
    AncreY = y;
}

void TF_princ::I_PhotoMouseUp(int, int)
{
    AncreX = 0;
}

void TF_princ::I_PhotoMouseMove(int x, int y)
{
    const bool fullScreen = PleinEcran->isChecked();
    if (AncreX > 0 && UnSurUn->isChecked()) {
        const int dx = I_Photo->width() > FormWidth(this) ? DragStep(AncreX, x) : 0;
        const int dy = I_Photo->height() > FormHeight(this) ? DragStep(AncreY, y) : 0;
        if (fullScreen) {
            I_Photo->move(PanFullScreen(I_Photo->x(), dx, width(), I_Photo->width(), 0),
                          PanFullScreen(I_Photo->y(), dy, height(), I_Photo->height(), 2));
        } else {
            QScrollBar* vertical = ScrollBox->verticalScrollBar();
            QScrollBar* horizontal = ScrollBox->horizontalScrollBar();
            vertical->setValue(std::clamp(vertical->value() + dy, 0, vertical->maximum()));
            horizontal->setValue(std::clamp(horizontal->value() + dx, 0, horizontal->maximum()));
        }
        return;
    }
    if (!fullScreen)
        return;
    // The menu bar comes while the pointer is over the top 25 pixels.
    const bool atTop = I_Photo->y() + y < 25;
    if (atTop == MainMenu1->isVisible())
        return;
    const QScopedValueRollback busy(MiseEnPageBloquee, true);
    ShowMenuBar(atTop);
    ProcessMessages();
}

void TF_princ::Quitter1Click()
{
    close();
}

void TF_princ::Apropos1Click()
{
    F_apropos = new TF_apropos(this);
    F_apropos->show();
}

void TF_princ::TrieurClick()
{
    if (Trieur->isChecked()) {
        F_trieur->raise();
        F_trieur->activateWindow();
        return;
    }
    auto* trieur = new TF_trieur(this, Services());
    F_trieur = trieur;
    Trieur->setChecked(true);
    trieur->show();
}
