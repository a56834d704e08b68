#pragma once
// The pictures of the search window's buttons, 16 x 16, each in two states:
// in colour, and greyed for a disabled button.

#include <QIcon>

enum class TImageBouton { Effacer, Ajouter, Soustraire, Recharger, Ok, Afficher };

QIcon ImageBouton(TImageBouton image);
