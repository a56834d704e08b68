#include "platform/ui/Controls.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextDocument>

void Beep()
{
    QApplication::beep();
}

QString EditorText(const QPlainTextEdit& editor)
{
    QString text = editor.document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QChar('\n'));
    text.replace(QChar::LineSeparator, QChar('\n'));
    return text;
}
