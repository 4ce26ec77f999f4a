#pragma once
// TEMPORARY stand-in for the message font owner of the list presentation
// branch (common/message_font_win.h). Deleted once that branch is merged.
#include <windows.h>

class MessageFont {
public:
    MessageFont();
    ~MessageFont();
    MessageFont(const MessageFont&) = delete;
    MessageFont& operator=(const MessageFont&) = delete;
    HFONT handle() const { return font_; }

private:
    HFONT font_ = nullptr;
};

void applyFontToChildren(HWND parent, HFONT font);
