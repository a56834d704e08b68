// The comment editor's popup menu: its items as each window shows them,
// and which of them the selection and the clipboard turn on.

#include "album/ui/CommentEditor.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPixmap>
#include <QPlainTextEdit>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Icons told apart by their cache keys.
std::vector<QIcon> Icons()
{
    std::vector<QIcon> icons;
    for (int i = 0; i < 12; ++i) {
        QPixmap pixmap(4, 4);
        // The hues run from 0 to 330 in steps of 30, one for each index from 0 to 11, so icon 11,
        // the highest the tests use, exists.
        pixmap.fill(QColor::fromHsv(i * 30, 255, 255));
        icons.emplace_back(pixmap);
    }
    return icons;
}

// Members are initialised in the order they are declared, and the menu takes the window, the
// editor and the icons, so it has to stay last. The window owns the editor as its Qt parent, which
// is why a plain pointer is enough and nothing here deletes it.
struct Window {
    std::vector<QIcon> icons = Icons();
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QPlainTextEdit* editor = new QPlainTextEdit(window.get());
    TCommentMenu* menu = new TCommentMenu(window.get(), editor, icons);
};

TEST(CommentMenu, ItemsWithTheirIconsAndShortcuts)
{
    Window w;
    // Added items follow the menu's own four and its separator, so these two land at 5 and 6, in
    // the order of the calls.
    QAction* own = w.menu->AddItem("&Enregistrer les commentaires", 11, "Ctrl+S");
    QAction* plain = w.menu->AddItem("Photo &Suivante", 1);
    const struct {
        QString caption;
        int icon;  // -1: the separator
        QString shortcut;
    } expected[] = {
        {"&Annuler", 2, "Ctrl+Z"},
        {"Cou&per", 3, "Ctrl+X"},
        {"&Copier", 4, "Ctrl+C"},
        {"Co&ller", 5, "Ctrl+V"},
        {"", -1, ""},
        {"&Enregistrer les commentaires", 11, "Ctrl+S"},
        {"Photo &Suivante", 1, ""},
    };
    const QList<QAction*> items = w.menu->actions();
    // A wrong count ends the test here, because the lookups of items 4 to 6 and of expected[i]
    // below are not checked against the length.
    ASSERT_EQ(items.size(), qsizetype(std::size(expected)));
    EXPECT_EQ(items[4], w.menu->N1);
    EXPECT_EQ(items[5], own);
    EXPECT_EQ(items[6], plain);
    for (qsizetype i = 0; i < items.size(); ++i) {
        const auto& e = expected[i];
        QAction* item = items[i];
        EXPECT_EQ(item->isSeparator(), e.icon < 0) << i;
        if (e.icon < 0)
            continue;
        EXPECT_EQ(item->text(), e.caption);
        // QIcon has no comparison operator; a copy keeps the cache key of its source, so equal
        // keys show that the item took the icon at that index.
        EXPECT_EQ(item->icon().cacheKey(), w.icons[std::size_t(e.icon)].cacheKey()) << e.caption.toStdString();
        EXPECT_EQ(item->shortcut(), QKeySequence(e.shortcut)) << e.caption.toStdString();
        // A shortcut acts in the whole window while the menu is closed.
        EXPECT_EQ(w.window->actions().contains(item), !e.shortcut.isEmpty()) << e.caption.toStdString();
        if (!e.shortcut.isEmpty()) {
            EXPECT_EQ(item->shortcutContext(), Qt::WindowShortcut) << e.caption.toStdString();
        }
    }
    // Nothing has been typed in the new editor, so there is nothing to undo.
    EXPECT_FALSE(w.menu->Annuler->isEnabled());
    // With this policy Qt signals the request for a menu instead of opening the editor's standard
    // one.
    EXPECT_EQ(w.editor->contextMenuPolicy(), Qt::CustomContextMenu);
}

TEST(CommentMenu, SelectionAndClipboardTurnItemsOn)
{
    enum class Clip { Empty, Text, ImageOnly };
    const struct {
        const char* what;
        bool selection;
        Clip clipboard;
        bool cutCopy, paste;
    } cases[] = {
        {"nothing", false, Clip::Empty, false, false},         {"a selection", true, Clip::Empty, true, false},
        {"text to paste", false, Clip::Text, false, true},     {"both", true, Clip::Text, true, true},
        {"an image only", true, Clip::ImageOnly, true, false},
    };
    for (const auto& c : cases) {
        // Each case gets a new editor and menu, but the clipboard belongs to the whole program and
        // has to be cleared by hand.
        Window w;
        w.editor->setPlainText(QStringLiteral("Plage de sable"));
        if (c.selection)
            w.editor->selectAll();
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        if (c.clipboard == Clip::Text)
            clipboard->setText(QStringLiteral("mer"));
        if (c.clipboard == Clip::ImageOnly) {
            // The clipboard takes ownership of this object, so it is not deleted here.
            auto* image = new QMimeData;
            image->setImageData(QImage(2, 2, QImage::Format_RGB32));
            clipboard->setMimeData(image);
        }
        // Each item the other way first: the rules must set every one.
        w.menu->Couper->setEnabled(!c.cutCopy);
        w.menu->Copier->setEnabled(!c.cutCopy);
        w.menu->Coller->setEnabled(!c.paste);
        // Emitting the signal by hand runs the rules without opening a popup. In the first case
        // cut, copy and paste were just turned on, and all three must come back off.
        emit w.menu->aboutToShow();
        EXPECT_EQ(w.menu->Couper->isEnabled(), c.cutCopy) << c.what;
        EXPECT_EQ(w.menu->Copier->isEnabled(), c.cutCopy) << c.what;
        EXPECT_EQ(w.menu->Coller->isEnabled(), c.paste) << c.what;
    }
    QGuiApplication::clipboard()->clear();
}

}  // namespace
