#pragma once
// Small helpers for the controls: event handlers run inside the guard, so
// that no exception ever reaches Qt.

#include "platform/Application.h"
#include "platform/Text.h"

#include <QObject>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

// Connects a signal to a handler that runs guarded.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection Connect(Sender* sender, Signal signal, QObject* context, Handler handler)
{
    return QObject::connect(sender, signal, context, [handler = std::move(handler)](auto&&...) { Guard(handler); });
}

// The system's default beep.
void Beep();
// Replaces what Beep does, so that a test can hear it; an empty function
// brings the system's beep back.
void SetBeep(std::function<void()> beep);

class QPlainTextEdit;
// The editor's text exactly as typed, lines ended by '\n';
// toPlainText() would turn no-break spaces into spaces.
QString EditorText(const QPlainTextEdit& editor);

class QComboBox;
// Appends the names to the list's entries.
void Fill(QComboBox* list, const std::vector<AnsiString>& names);
// Selects an entry, or nothing for a position outside the list.
void Select(QComboBox* list, int index);
// The selected entry's text, empty when none is.
AnsiString Shown(const QComboBox* list);
