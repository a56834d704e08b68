#include "platform/ui/Controls.h"

#include <QApplication>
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
