#include "app/ui/Startup.h"

#include "app/AlbumRoot.h"
#include "app/ui/U_info.h"
#include "app/ui/U_princ.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>

void FindStartAlbum()
{
    // Read only: the main window's first show creates the key.
    TRegistry settings;
    const bool opened = settings.OpenKey(SettingsKey, false);
    FindAlbum(opened ? &settings : nullptr, Dialogs());
}

bool CreateForms()
{
    auto* main = new TF_princ;
    // The desktop entry's name and icon for every window.
    QGuiApplication::setDesktopFileName(QStringLiteral("pellimar"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pellimar.svg")));
    main->show();
    if (main->Terminated()) {
        DestroyForms();
        return false;
    }
    new TF_info(main, main->Services());
    return true;
}

void DestroyForms()
{
    delete F_princ;
}
