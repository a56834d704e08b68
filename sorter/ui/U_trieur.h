#pragma once
// The sorter: one month of the album as a strip of five thumbnails, the
// current photo large with its path and comment, commands that place the
// current photo before any slot's photo or send a slot's photo back to the
// inbox, and the save that renumbers the month on disk.

#include "app/ui/MainWindowServices.h"
#include "sorter/Trieur.h"

#include <QMainWindow>
#include <array>
#include <memory>

class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QScrollBar;
class QToolButton;
class TBande;
class TCommentMenu;
class TF_princ;
class TImage;

// False while the sorter window is being created: the strip does not
// refresh until the window's global reference is set.
extern bool TrieurPret;

class TF_trieur : public QMainWindow {
public:
    TF_trieur(TF_princ* owner, const TMainWindowServices& services);
    ~TF_trieur() override;

    // Event handlers.
    void FormCreate();
    void OnPaint();
    // Before the window closes: the question of the changed comment, then
    // the leave question; false when the window stays (Cancel, or a save
    // that failed). `navigateurRepondu`: the navigator's changed comment
    // was asked about already, as the program ends.
    bool FormCloseQuery(bool navigateurRepondu = false);
    void OnClose();
    void Comb_anneeDblClick();
    void Comb_anneeChange();
    void Comb_moisChange();
    void Comb_photoChange();
    void ScrollBarChange();
    // Slot 1 to 5; 0 for no control, which selects the first entry.
    void ImageClick(int slot);
    void SpeedButtonClick(int slot);
    void SBSupprClick(int slot);
    void NouveauMoisClick();
    void OuvrirClick();
    void BD_OuvrePhotoFolderChange(const QString& folder);
    void EnregistrerClick();
    void QuitterClick();
    void M_infoChange();
    void PopupMenu1Popup();
    void Suivante1Click();
    void Precedente1Click();
    void Enregistrer1Click();

    // What the model shows on the window.
    void RafraichitBande();
    void MontreCourante();
    // The strip and the preview loaded again from their files, the comment
    // left as it is: the main window's "Rotation &automatique" changes them.
    void RechargeImages();

    std::unique_ptr<TTrieur> Trieur;
    bool Modifie = false;
    bool Initialise = false;

    QScrollBar* ScrollBar1 = nullptr;
    std::array<QFrame*, 5> Panels{};
    std::array<TImage*, 5> Images{};
    std::array<QToolButton*, 5> SpeedButtons{};
    std::array<QToolButton*, 5> SBSuppr{};
    QComboBox* Comb_annee = nullptr;
    QComboBox* Comb_mois = nullptr;
    QComboBox* Comb_photo = nullptr;
    QFrame* Panel6 = nullptr;
    TImage* I_grande = nullptr;
    QLineEdit* E_adresse = nullptr;
    QPlainTextEdit* M_info = nullptr;

    QMenuBar* MainMenu1 = nullptr;
    QMenu* Fichier = nullptr;
    QAction* NouveauMois = nullptr;
    QAction* N2 = nullptr;
    QAction* Ouvrir = nullptr;
    QAction* N1 = nullptr;
    QAction* Enregistrer = nullptr;
    QAction* Quitter = nullptr;
    TCommentMenu* PopupMenu1 = nullptr;
    QAction* Suivante1 = nullptr;
    QAction* Precedente1 = nullptr;
    QAction* Enregistrer1 = nullptr;

    // The folder the open dialog shows when no SaveDir is stored.
    QString BD_OuvrePhotoDir;

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void CreateStrip(QWidget* client);
    void CreateMenus();
    void ConnectHandlers();
    // Asks whether to save a changed organisation before it is dropped;
    // false when a save was asked for and did not happen.
    bool QuestionEnregistrer();
    // The leave question before the year or month step drops the listed
    // month; a save cancelled or failed puts the lists back on it.
    bool QuitteMois();
    // Asks before the changed comment is left for another photo; false
    // when the current photo stays. No drops the edits.
    bool QuestionCommentaire();
    // Brings the navigator to the sorter's month, which shows its first photo.
    void PositionneNavigateur();
    AnsiString Racine() const;
    AnsiString Boite() const;
    bool Renvoie(const TApercu& photo);

    TF_princ* Owner_;
    const TMainWindowServices Services_;
    std::unique_ptr<TBande> Bande_;
    // The year and month of the listed month, by name.
    struct {
        QString Annee, Mois;
    } Liste_;
    // Set while the end of the program closes the window: it asked about
    // the navigator's comment already.
    bool NavigateurRepondu_ = false;
};

extern TF_trieur* F_trieur;
