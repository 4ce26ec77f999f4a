/*
 * Runs a table of paths through extendedLengthPath: absolute drive and share paths gain the
 * prefix, and the others come back unchanged.
 */
#include "common/long_path.h"

#include <gtest/gtest.h>

namespace {

struct PathCase {
    const wchar_t* path;
    const wchar_t* extended;
};

TEST(ExtendedLengthPath, PrefixesAbsolutePathsOnly) {
    const PathCase cases[] = {
        {L"C:\\Media\\Photos", L"\\\\?\\C:\\Media\\Photos"},
        {L"c:/Media/Photos/", L"\\\\?\\c:\\Media\\Photos\\"},
        {L"C:\\", L"\\\\?\\C:\\"},
        {L"\\\\server\\share\\x", L"\\\\?\\UNC\\server\\share\\x"},
        {L"//server/share", L"\\\\?\\UNC\\server\\share"},
        {L"\\\\?\\C:\\already", L"\\\\?\\C:\\already"},
        {L"\\\\?\\UNC\\server\\share", L"\\\\?\\UNC\\server\\share"},
        {L"\\\\.\\pipe\\x", L"\\\\.\\pipe\\x"},
        {L"relative\\folder", L"relative\\folder"},  // cannot be expressed: left alone
        {L"C:relative", L"C:relative"},
        {L"\\rooted", L"\\rooted"},
        {L"", L""},
    };
    for (const PathCase& c : cases) EXPECT_EQ(extendedLengthPath(c.path), c.extended);
}

}  // namespace
