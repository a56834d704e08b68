#pragma once
// The search window: photos found by the keywords of their comments. The
// user adds and subtracts keywords chosen from a list, runs the search,
// sees the comment and a small preview of a photo found, and shows it in
// the main window. The window owns the keyword index: it loads base.alb
// when it opens, writes it when it is destroyed, and rebuilds it from the
// album on request.

#include "platform/Text.h"
#include "search/U_dico.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TF_princ;
class TImage;

class TForm_chercheur : public QDialog {
public:
    // Created visible, owned by the main window.
    explicit TForm_chercheur(TF_princ* owner);
    ~TForm_chercheur() override;

    // Event handlers.
    void FormCreate();
    void FormShow();
    void FormClose();
    void FormDestroy();
    void BitBtn_ajouterClick();
    void BitBtn_supprimerClick();
    void BitBtn_effacerClick();
    void BitBtn_rechargerClick();
    void BitBtn_okClick();
    void ListBox_resultatsClick();
    void BitBtn_afficherClick();

    // Refills the keyword list from the table and ends the busy state.
    void RemplitClefs();
    void ChargeApercu(const AnsiString& chemin);
    // The preview of the chosen photo loaded again from its file: the main
    // window's "Rotation &automatique" changes it.
    void RechargeApercu();
    void RegleApercu();
    void AjusteApercu();
    // Shows the window again, brought to the front.
    void Show();

    AnsiString Racine;
    // Busy flag: a rebuild is under way.
    bool Recharge = false;
    std::unique_ptr<TListeFichiers> Fichiers;
    std::unique_ptr<TListeMotsClefs> MotsClefs;

    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit_clefs = nullptr;
    QPushButton* BitBtn_effacer = nullptr;
    QPushButton* BitBtn_ajouter = nullptr;
    QComboBox* ComboBox_clefs = nullptr;
    QPushButton* BitBtn_supprimer = nullptr;
    QPushButton* BitBtn_recharger = nullptr;
    QPushButton* BitBtn_ok = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QListWidget* ListBox_resultats = nullptr;
    QPushButton* BitBtn_afficher = nullptr;
    QGroupBox* GroupBox3 = nullptr;
    QPlainTextEdit* Memo_selection = nullptr;
    QFrame* Panel1 = nullptr;
    TImage* Image_apercu = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateControls();
    void ConnectHandlers();
    // The load and the rebuild: the wait cursor on « &Recharge Base
    // données » and the keyword list emptied and disabled.
    void EntreAttente();
    void NouvelIndex();
    AnsiString ClefChoisie() const;
    AnsiString Expression() const;
    void SetExpression(const AnsiString& expression);
    // The selected result, or nothing.
    AnsiString LigneChoisie() const;
    AnsiString PhotoChoisie() const;

    TF_princ* Owner_;
    // Disabling the keyword list moves the focus on; it comes back once
    // the list is filled.
    bool ClefsAvaientLeFocus_ = false;
};

extern TForm_chercheur* Form_chercheur;
