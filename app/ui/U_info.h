#pragma once
// The navigator and comments window: the album's cursor (year, month and
// photo lists, previous and next buttons), the comment editor and the
// status bar with the photo's date and camera. It floats above the main
// window, partly see-through; closing it only hides it.

#include "album/Album.h"
#include "album/AlbumNeighbours.h"
#include "app/ui/MainWindowServices.h"
#include "platform/Text.h"

#include <QWidget>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class TCommentMenu;
class TF_princ;

class TF_info : public QWidget {
public:
    TF_info(TF_princ* owner, const TMainWindowServices& services);
    ~TF_info() override;

    // Places the window, takes its visibility from the settings and
    // restores the last photo; runs once the controls exist.
    void Loaded();
    void FormCloseQuery(bool& canClose);

    // Event handlers that other windows call too.
    void Comb_anneeDblClick();
    void Comb_anneeChange();
    void Comb_moisChange();
    void Comb_photoChange();
    void M_infoChange();
    void EnregistrerClick();
    void B_suivClick();
    void B_precClick();
    void PopupMenu1Popup();
    // Asks before the changed comment is left (a step, a pick, a jump from
    // another window, the end of the program); false when nothing may
    // move. No lets the edits go with the photo left.
    bool ConfirmLeaveComment();
    // The photo the lists show, relative to the album root.
    TPhotoPath ShownPhoto() const;

    bool CascadeBloquee = false;

    QWidget* PanelBoutons = nullptr;
    QComboBox* Comb_annee = nullptr;
    QComboBox* Comb_mois = nullptr;
    QComboBox* Comb_photo = nullptr;
    QPushButton* B_prec = nullptr;
    QPushButton* B_suiv = nullptr;
    QPlainTextEdit* M_info = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusPanel0 = nullptr;
    QLabel* StatusPanel1 = nullptr;

    TCommentMenu* PopupMenu1 = nullptr;
    QAction* Suivante = nullptr;
    QAction* Precedente = nullptr;
    QAction* Enregistrer = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void CreatePopupMenu();
    void ConnectHandlers();
    void PlaceFromSettings();
    bool ReadInfoSetting();
    void RestoreLastPhoto();
    // The comment counts as changed exactly while the save items are on.
    void SetCommentChanged(bool changed);
    // The user's pick in a list: the question first; a pick taken back
    // puts the list where it stood.
    void Pick(QComboBox* list, void (TF_info::*change)());
    // Where the lists stand once a step is done.
    void KeepPositions();
    // Where the lists stand, for the album's step rules.
    TAlbumCursor Cursor() const;
    // A next or previous step, asked about first at an end of the album.
    void Step(const TAlbumStep& step);
    void TakeStep(const TAlbumStep& step);
    // At either end of the album: Yes takes the wrap to its other end.
    void EndOfAlbum(const TAlbumStep& wrap);
    // Steps back into a month or a year, to its last photo.
    void ShowLastPhotoOfYear(int year);
    void ShowLastPhotoOfMonth(int month);
    // Has the photos a few steps away from `shown` (a photo file, or none)
    // decoded ahead, in the direction of travel.
    void PreloadNeighbours(const AnsiString& shown);

    TF_princ* Owner_;
    const TMainWindowServices Services_;
    struct {
        int Annee = -1, Mois = -1, Photo = -1;
    } Positions_;
    // The direction of the last steps, and the photo a step against it
    // showed when the photo was shown before this one.
    bool Forward_ = true;
    AnsiString Behind_;
};

extern TF_info* F_info;

// "Voulez vous sauvegarder vos commentaires ?" while `changed` is on: Yes
// runs `save`. True when the caller may go on: the comment was saved, or
// the user let it go (No); false on Cancel, a closed box, or a save that
// left the comment changed. A save that fails raises.
bool AskLeaveComment(const QAction& changed, const std::function<void()>& save);
