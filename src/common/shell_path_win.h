#pragma once
// The form of a path that the shell's calls take.
#include <string>

// The shell takes paths shorter than 260 characters whose parts end in neither a dot nor
// a blank. Any other goes over in its short (8.3) form when the volume keeps short names
// and that form will do, else in the extended-length form.
std::wstring shellPath(const std::wstring& path);
