#pragma once
// Writing a whole file so that a failure never leaves a half-written file under
// its name: the bytes go to a new file in the same folder, which then takes the
// name (replacing what was there) in one step.
#include <windows.h>

#include <optional>
#include <string>

// Writes bytes as the file path. Returns nothing on success, else the reason, in
// the system's words; path then still holds what it held before (or nothing).
std::optional<std::wstring> writeFileReplacing(const std::wstring& path, const std::string& bytes);

