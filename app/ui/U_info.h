#pragma once
// The navigator and comments window: the album's cursor (year, month and
// photo lists, previous and next buttons), the comment editor and the
// status bar with the photo's date and camera. It floats above the main
// window, partly see-through; closing it only hides it.

#include "album/Album.h"
#include "album/AlbumModel.h"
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

    // Event handlers; the main window calls some of them too.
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
    // The lists and where they stand.
    const TAlbumModel& Model() const { return Model_; }
    // Shows the photo at that place of the album (see TAlbumPosition); the
    // caller has asked about the comment being edited first.
    void Positionne(const TAlbumPosition& where);
    // The shown photo's date and camera in the status bar.
    void ShowShot(const QString& date, const QString& camera);

    QWidget* PanelBoutons = nullptr;
    QPushButton* B_prec = nullptr;
    QPushButton* B_suiv = nullptr;
    QPlainTextEdit* M_info = nullptr;
    QStatusBar* StatusBar1 = nullptr;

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
    // The lists as the model has them: a list is filled again only once
    // the model has read it again.
    void MirrorLists();
    void Mirror(QComboBox* list, TAlbumStep::TList which, const std::vector<AnsiString>& names, int index);
    // The lists, then what the move leaves to show.
    void Show(const TAlbumMove& move);
    // A month without photos: no picture, an empty editor.
    void ShowEmptyMonth();
    // The photo selected, or none: the picture, its comment.
    void ShowPhoto();
    // A next or previous step, asked about first at an end of the album.
    void Step(const TAlbumStep& step);
    void TakeStep(const TAlbumStep& step);
    // At either end of the album: Yes takes the wrap to its other end.
    void EndOfAlbum(const TAlbumStep& wrap);
    // Has the photos a few steps away from `shown` (a photo file, or none)
    // decoded ahead, in the direction of travel.
    void PreloadNeighbours(const AnsiString& shown);

    QComboBox* Comb_annee = nullptr;
    QComboBox* Comb_mois = nullptr;
    QComboBox* Comb_photo = nullptr;
    QLabel* StatusPanel0 = nullptr;
    QLabel* StatusPanel1 = nullptr;

    TF_princ* Owner_;
    const TMainWindowServices Services_;
    TAlbumModel Model_;
    // How many times each list had been read when it was last filled.
    int Mirrored_[3] = {0, 0, 0};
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
