#pragma once
// The face every window is designed for; the application maps it onto a
// font of the same metrics where it is not installed.

#include <QFont>
#include <QString>

QString FormFaceName();
// The face at `pixels` (11: the forms' 8 points).
QFont FormFace(int pixels = 11);
