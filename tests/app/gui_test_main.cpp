// The GUI tests start the platform libraries and register the window classes
// the way the program's entry point does, then run every test on this thread.
#include <gtest/gtest.h>

#include "app/startup_win.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    StartedLibraries started;
    if (startLibraries(started) != kExitNormal) return 1;
    int exitCode = 0;
    if (!registerWindowClasses(GetModuleHandleW(nullptr), exitCode)) return 1;
    const int result = RUN_ALL_TESTS();
    stopLibraries(started);
    return result;
}
