#pragma once
// Dragging rows out of the file list: the selected files go to other programs as dropped
// files (copies or links; nothing is moved or deleted here).
#include <string>
#include <vector>

struct AppState;

// The paths a drag of the selection offers: every selected file, in row order, in the
// form other programs take (shellPath).
std::vector<std::wstring> selectedDragPaths(AppState& state);

// LVN_BEGINDRAG: runs the drag of every selected file until it is dropped or cancelled.
void dragSelectedFiles(AppState& state);
