#pragma once
// The byte-count text shown in the Size column, the status bar and the duplicate panels.
#include <cstdint>
#include <string>

// "0 B" ... "1023 B", then one decimal with " KB", " MB" or " GB" (no unit above GB).
// Always plain digits with "." as the decimal point, whatever the locale.
std::wstring formatSize(std::uint64_t bytes);
