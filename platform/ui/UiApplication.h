#pragma once
// The application object: the last guard, for events whose handlers are
// not guarded themselves.

#include <QApplication>

class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
