#pragma once
// The application object: the last guard, for events whose handlers are
// not guarded themselves; the system dialogs in French, as the program is.

#include <QApplication>
#include <QTranslator>

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

private:
    QTranslator QtFrench_;
};
