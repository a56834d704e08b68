#pragma once
// The double-click of a drop-down list. Its first click opens the list's
// drop-down, so the second lands there: a press in the drop-down soon after
// a press on the list, at the same place, counts as the double-click too,
// and closes it. A press elsewhere in the drop-down is a pick.

#include <functional>

class QComboBox;

// `handler` runs guarded; the watcher lives as long as the list.
void OnListDoubleClick(QComboBox* list, std::function<void()> handler);
