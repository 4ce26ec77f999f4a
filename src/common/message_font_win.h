#pragma once
// The font the system uses for message boxes, which is also what dialogs and controls
// of a current Windows program show (controls otherwise start with the old system font).
#include <windows.h>

#include "common/gdi_owner_win.h"

using MessageFont = UniqueGdiObject<HFONT>;

// A new font made from the system's message font; when the system does not report one,
// from the default GUI font. Empty only when no font could be created at all.
MessageFont createMessageFont();

// The same font for a window shown at the given DPI (its height scaled from the
// system's setting), for windows that follow the DPI of their monitor.
MessageFont createMessageFont(int dpi);

// Gives every direct child window of parent the font (WM_SETFONT, with redraw).
// The font must outlive the children.
void applyFontToChildren(HWND parent, HFONT font);
