/*
 * Moves a photo's comment between its file and a plain text editor, and gives that editor a popup
 * menu. Each standard item is an action wired to one of the editor's own commands; cut, copy and
 * paste are enabled or disabled as the menu opens. The icon list is held by reference, so it must
 * outlive any later call of AddItem.
 */
#include "album/ui/CommentEditor.h"

#include "album/Album.h"
#include "platform/Files.h"
#include "platform/ui/Controls.h"

#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalBlocker>

TCommentMenu::TCommentMenu(QWidget* window, QPlainTextEdit* editor, const std::vector<QIcon>& icons)
    : QMenu(window), Window_(window), Editor_(editor), Icons_(icons)
{
    Annuler = AddItem("&Annuler", 2, "Ctrl+Z");
    Annuler->setEnabled(false);
    Couper = AddItem("Cou&per", 3, "Ctrl+X");
    Copier = AddItem("&Copier", 4, "Ctrl+C");
    Coller = AddItem("Co&ller", 5, "Ctrl+V");
    N1 = addSeparator();
    Connect(Annuler, &QAction::triggered, this, [editor] { editor->undo(); });
    Connect(Couper, &QAction::triggered, this, [editor] { editor->cut(); });
    Connect(Copier, &QAction::triggered, this, [editor] { editor->copy(); });
    Connect(Coller, &QAction::triggered, this, [editor] { editor->paste(); });
    Connect(this, &QMenu::aboutToShow, this, [this] { Enable(); });
    OpensOn(editor);
}

QAction* TCommentMenu::AddItem(const char* caption, int icon, const char* shortcut)
{
    QAction* action = addAction(Icons_[std::size_t(icon)], QString::fromUtf8(caption));
    if (shortcut) {
        action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
        action->setShortcutContext(Qt::WindowShortcut);
        // A shortcut works through the widgets its action was added to, and the closed menu is
        // hidden.
        Window_->addAction(action);
    }
    return action;
}

void TCommentMenu::OpensOn(QWidget* control)
{
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    // popup takes screen coordinates, while the signal's own position is relative to the control.
    Connect(control, &QWidget::customContextMenuRequested, this, [this] { popup(QCursor::pos()); });
}

void TCommentMenu::Enable()
{
    const bool selection = Editor_->textCursor().hasSelection();
    Couper->setEnabled(selection);
    Copier->setEnabled(selection);
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    Coller->setEnabled(clipboard && clipboard->hasText());
}

void ShowComment(QPlainTextEdit& editor, const AnsiString& txt)
{
    // The file is read before setPlainText runs, so an exception leaves the old text. setPlainText
    // also clears the undo history, so undo cannot bring back another photo's comment.
    editor.setPlainText(FileExists(txt) ? CommentToEditor(ReadComment(txt)) : QString::fromLatin1(NoCommentText));
}

void EmptyQuietly(QPlainTextEdit& editor)
{
    const QSignalBlocker quiet(&editor);
    editor.clear();
}

AnsiString EditedComment(const QPlainTextEdit& editor)
{
    // Each '\n' gets a '\r' before it: "a\nb" becomes "a\r\nb".
    return EditorToComment(EditorText(editor));
}
