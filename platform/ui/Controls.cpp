#include "platform/ui/Controls.h"

#include <QApplication>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTextDocument>

namespace {
std::function<void()> Sound;
}

void Beep()
{
    if (Sound)
        Sound();
    else
        QApplication::beep();
}

void SetBeep(std::function<void()> beep)
{
    Sound = std::move(beep);
}

QString EditorText(const QPlainTextEdit& editor)
{
    QString text = editor.document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QChar('\n'));
    text.replace(QChar::LineSeparator, QChar('\n'));
    return text;
}

void Fill(QComboBox* list, const std::vector<AnsiString>& names)
{
    for (const AnsiString& name : names)
        list->addItem(FromAnsi(name));
}

void Select(QComboBox* list, int index)
{
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

AnsiString Shown(const QComboBox* list)
{
    return ToAnsi(list->currentText());
}
