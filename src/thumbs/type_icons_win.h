#pragma once
// The shell's icon for a type of file, as Explorer shows a file of that type without a
// picture of its own.
#include <windows.h>

#include <string_view>

// The shell's large icon for files with this extension (".mp3"; any letter case), asked
// by the extension alone, without touching any file; null when the shell has none. Kept
// for the life of the process, one per extension: the user-interface thread's only.
HICON shellTypeIcon(std::wstring_view extension);

// The shell's first answer costs it a one-time set-up (about 70 ms under Wine), which
// would otherwise land in the message that first shows the Icons view: asked once, on
// a thread of its own, the first time this is called in the process.
void warmShellTypeIcons();
