#pragma once
// A photo's comment in a window's editor: the editor's popup menu, the
// comment file loaded into the editor, and the editor's text as the
// comment file holds it.

#include "platform/Text.h"

#include <QIcon>
#include <QMenu>
#include <vector>

class QAction;
class QPlainTextEdit;

// « &Annuler », « Cou&per », « &Copier », « Co&ller » on the editor, a
// separator, then the window's own items. Undo starts off; its window
// turns it on and off with the comment's changes.
class TCommentMenu : public QMenu {
public:
    // A child of `window`; the items' icons come from `icons`, the main
    // window's list. It opens on the editor's context menu.
    TCommentMenu(QWidget* window, QPlainTextEdit* editor, const std::vector<QIcon>& icons);

    // An item of the window's own, after the separator. With a shortcut
    // the item acts anywhere in the window, the menu closed.
    QAction* AddItem(const char* caption, int icon, const char* shortcut = nullptr);
    // The menu opens at the mouse on `control`'s context menu too.
    void OpensOn(QWidget* control);
    // Just before it opens: cut and copy take a selection, paste text on
    // the clipboard.
    void Enable();

    QAction* Annuler = nullptr;
    QAction* Couper = nullptr;
    QAction* Copier = nullptr;
    QAction* Coller = nullptr;
    QAction* N1 = nullptr;

private:
    QWidget* Window_;
    QPlainTextEdit* Editor_;
    const std::vector<QIcon>& Icons_;
};

// Shows the comment file `txt` in the editor, or NoCommentText when the
// photo has none. A file that cannot be read raises, the editor left as it
// was.
void ShowComment(QPlainTextEdit& editor, const AnsiString& txt);
// Empties the editor without a change of its text being seen.
void EmptyQuietly(QPlainTextEdit& editor);
// The editor's text as its comment file holds it.
AnsiString EditedComment(const QPlainTextEdit& editor);
