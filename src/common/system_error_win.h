#pragma once
// The system's words for an error code, for messages that say why something failed.
#include <windows.h>

#include <string>

// The system's text for an error code, without the line break it ends with.
std::wstring systemErrorText(DWORD error);
