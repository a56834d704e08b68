#pragma once
// The navigator's lists and status panels, found by their names as a user
// test finds a window's controls.

class QComboBox;
class QLabel;

// "Comb_annee", "Comb_mois" or "Comb_photo".
QComboBox* NavigatorList(const char* name);
// "StatusPanel0" (the date) or "StatusPanel1" (the camera).
QLabel* NavigatorPanel(const char* name);
