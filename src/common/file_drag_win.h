#pragma once
// Files offered to other programs by dragging them out of a window: a data object that
// holds their paths as dropped files (CF_HDROP), the drop source that follows the mouse
// button and Escape, and the drag itself. Nothing here moves or deletes a file: the
// data object offers copies and links only.
#include <windows.h>
#include <objidl.h>
#include <oleidl.h>

#include <string>
#include <vector>

#include "common/com_owner_win.h"

// A data object with the paths (full paths) as CF_HDROP, in the order given, and
// copying as the preferred effect ("Preferred DropEffect"). Null when paths is empty.
UniqueCom<IDataObject> makeFileDataObject(const std::vector<std::wstring>& paths);

// The drop source of a drag started with the left or the right mouse button.
UniqueCom<IDropSource> makeDropSource();

// The effects a drag of files offers: copy (the default) and link, never move.
constexpr DWORD kFileDragEffects = DROPEFFECT_COPY | DROPEFFECT_LINK;

// Runs the drag of the files until they are dropped or the drag is cancelled (OLE must be
// initialised on this thread). Returns the effect the target chose (DROPEFFECT_NONE when
// cancelled or refused).
DWORD dragFiles(const std::vector<std::wstring>& paths);
