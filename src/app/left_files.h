#pragma once
// The files an action left where they were, as every report of the program lists them.
#include <cstddef>
#include <string>
#include <vector>

// A file that stayed where it was, and why.
struct LeftFile {
    std::wstring file;    // as the report names it: its path, or its name
    std::wstring reason;  // may be empty
};

// How many left files a report names one by one.
constexpr std::size_t kReportedLeftFiles = 10;

// One line each, "<file> — <reason>" (the file alone without a reason), each line after a
// line break; past the first kReportedLeftFiles, "… and N more.".
std::wstring leftFilesLines(const std::vector<LeftFile>& left);
