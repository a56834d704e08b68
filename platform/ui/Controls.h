#pragma once
// Small helpers for the controls: event handlers run inside the guard, so
// that no exception ever reaches Qt.

#include "platform/Application.h"

#include <QObject>
#include <QString>
#include <utility>

// Connects a signal to a handler that runs guarded.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection Connect(Sender* sender, Signal signal, QObject* context, Handler handler)
{
    return QObject::connect(sender, signal, context, [handler = std::move(handler)](auto&&...) {
        Guard(handler);
    });
}

void Beep();

class QPlainTextEdit;
// The editor's text exactly as typed, lines ended by '\n';
// toPlainText() would turn no-break spaces into spaces.
QString EditorText(const QPlainTextEdit& editor);
