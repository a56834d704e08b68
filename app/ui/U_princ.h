#pragma once
// The main window: a black frame around the photo view, the main menu, and
// the settings kept between runs.

#include "app/ui/MainWindowServices.h"
#include "platform/Text.h"

#include <QIcon>
#include <QMainWindow>
#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QMenu;
class QScrollArea;
class TBitmap;
class TIJpeg;
class TImage;
class TPreloader;
class TRegistry;

// The settings key under HKEY_CURRENT_USER.
inline constexpr const char* SettingsKey = "Software\\VELORIN\\Album";

class TF_princ : public QMainWindow {
public:
    TF_princ();
    ~TF_princ() override;

    // Event handlers.
    void FormCreate();
    void FormShow();
    // Before the program ends: the questions of the changed comments and of
    // the sorter's changed month; false when the program stays.
    void FormCloseQuery(bool& canClose);
    void OnClose();
    void OnResize();
    void ChargePhoto(const AnsiString& fileName);
    // Empties the view for a photo whose file is gone.
    void RetirePhoto();
    // The photos around the shown one decode once it is on screen: after
    // the view's next paint is flushed, or at once when nothing is painted.
    void PreloadAfterPaint();
    void MetEnPage();
    void UnSurUnClick();
    void MeilleurClick();
    void RetailleClick();
    void ZoomPlusClick();
    void HauteQualiteClick();
    void RotationAutoClick();
    void PleinEcranClick();
    void InformationsClick();
    void ChercheurClick();
    void Suivante1Click();
    void Precedente1Click();
    void Enregistrer1Click();
    void Quitter1Click();
    void Apropos1Click();
    void TrieurClick();
    // The commands on the shown photo (U_princCommandes.cpp).
    void EnregistrersousClick();
    void OnFolderChange(const QString& folder);  // BD_SauvePhoto's folder change
    void EmailOutlook1Click();
    void MenuItemExploreurWindowsClick();
    void Imprimer1Click();
    void Copier1Click();
    void OnKeyDown(int key, bool keypad);
    void OnMouseWheelDown();
    void OnMouseWheelUp();
    void I_PhotoMouseDown(int x, int y);
    void I_PhotoMouseMove(int x, int y);
    void I_PhotoMouseUp(int x, int y);

    // The window's state as the settings store it: 0 normal, 1 minimised,
    // 2 maximised.
    int WindowStateValue() const;
    void ApplyWindowState(int state);
    // True once start-up failed: the program ends without writing settings.
    bool Terminated() const { return Terminated_; }
    // What the navigator and the sorter take from this window.
    TMainWindowServices Services();

    std::unique_ptr<TIJpeg> JpegCourant;
    // Decodes the shown photo and its neighbours in the album order on a
    // thread of its own; from the first show until the close.
    std::unique_ptr<TPreloader> Preload;
    std::unique_ptr<TRegistry> Registre;
    bool MiseEnPageBloquee = false;
    int AncreX = 0;
    int AncreY = 0;

    QScrollArea* ScrollBox = nullptr;
    TImage* I_Photo = nullptr;
    std::vector<QIcon> IL_icones;

    QMenuBar* MainMenu1 = nullptr;
    QMenu* Fichier1 = nullptr;
    QAction* Enregistrersous = nullptr;
    QAction* EmailOutlook1 = nullptr;
    QAction* MenuItemExploreurWindows = nullptr;
    QAction* Imprimer1 = nullptr;
    QAction* Quitter1 = nullptr;
    QMenu* Edition1 = nullptr;
    QAction* Copier1 = nullptr;
    QMenu* Album1 = nullptr;
    QAction* Suivante1 = nullptr;
    QAction* Precedente1 = nullptr;
    QAction* N3 = nullptr;
    QAction* Enregistrer1 = nullptr;
    QMenu* Fenetre = nullptr;
    QAction* PleinEcran = nullptr;
    QAction* HauteQualite = nullptr;
    QAction* RotationAuto = nullptr;  // photos turned upright by their EXIF orientation
    QMenu* Zoom1 = nullptr;
    QActionGroup* ZoomModes = nullptr;
    QAction* UnSurUn = nullptr;
    QAction* Meilleur = nullptr;
    QAction* Retaille = nullptr;
    QAction* N2 = nullptr;
    QAction* ZoomPlus = nullptr;  // its data is the zoom percentage
    QAction* N1 = nullptr;
    QAction* Chercheur = nullptr;
    QAction* Informations = nullptr;
    QAction* Trieur = nullptr;
    QMenu* Aide1 = nullptr;
    QAction* Aide = nullptr;
    QAction* Apropos1 = nullptr;

    int ZoomPercent() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void CreateMenu();
    QAction* AddItem(QMenu* menu, const char* caption, int icon = -1, const char* shortcut = nullptr);
    void RestorePlacement();
    void ApplyZoomMode(int mode);
    // "Meilleur" and "Retaille si trop grand" differ only in their item.
    void FitZoomMode(QAction* item, int mode);
    void WriteSettings();
    // A value that cannot be written (a full disk, a read-only folder) is
    // reported once; the program goes on without keeping it.
    void StoreZoomMode(int mode);
    void SettingsNotWritten();
    void StartUpFailed();
    void I_PhotoPaint();
    void SetZoomPercent(int percent);
    static std::unique_ptr<TIJpeg> NewJpegCourant();
    // The view shows the photo resampled to the view's current size; a
    // photo that cannot be decoded leaves it empty.
    void ShowResampled();
    // The view at `percent` % of the photo's own size.
    void ShowZoomed(int percent);
    // JpegCourant decoded at full size.
    std::unique_ptr<TBitmap> DecodedPhoto();
    void UpdateScrollRange();
    void SwitchFullScreen();
    void ShowMenuBar(bool shown);
    // A menu that is open, or the menu bar while the keyboard moves in it,
    // takes every key.
    bool MenuTakesKeys() const;

    bool Shown_ = false;  // the first show has run the set-up
    bool Terminated_ = false;
    bool LookAheadAfterPaint_ = false;
    bool SettingsNotWrittenShown_ = false;
    AnsiString FichierCourant_;  // the photo file of the last load, empty for none
};

extern TF_princ* F_princ;

// The text of the settings' " Lisez-moi" value.
AnsiString LisezMoiText();
