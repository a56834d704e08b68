#pragma once
// What the other windows take from the main window, handed to them when
// they are made.

#include <QIcon>
#include <memory>
#include <vector>

class QAction;
class QScrollArea;
class TPreloader;
class TRegistry;

struct TMainWindowServices {
    // The settings, open under the program's key from the main window's
    // first show to its close.
    const std::unique_ptr<TRegistry>& Registre;
    // The icons of the menus and buttons.
    const std::vector<QIcon>& IL_icones;
    // The decodes ahead of the shown photo: none after the close, a new
    // one each time the rotation setting changes.
    const std::unique_ptr<TPreloader>& Preload;
    // The view of the photo.
    QScrollArea* ScrollBox;
    // The main menu's « &Enregistrer les commentaires », on while the
    // navigator's comment is changed.
    QAction* Enregistrer1;
};
