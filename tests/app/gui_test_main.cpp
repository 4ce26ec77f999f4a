// The GUI tests start the platform libraries and register the window classes
// the way the program's entry point does, then run every test on this thread. The
// catalog's counters are installed for the whole run: a test waits for the scans of the
// ones before it, and checks the folder paths the tree leaves behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "app/startup_win.h"
#include "catalog/catalog_counters.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Every window shows file times in local time. Under Wine the C runtime stops applying
    // daylight saving time for good once it has used the system's zone, so the process
    // starts in a fixed one; tests that check local times set their own (ScopedTimeZone).
    if (!std::getenv("TZ")) {
        _putenv_s("TZ", "UTC0");
        _tzset();
    }
    static CatalogCounters counters;  // never destroyed before a detached scan is over
    catalogCounters() = &counters;
    StartedLibraries started;
    if (startLibraries(started) != kExitNormal) return 1;
    int exitCode = 0;
    if (!registerWindowClasses(GetModuleHandleW(nullptr), exitCode)) return 1;
    const int result = RUN_ALL_TESTS();
    stopLibraries(started);
    return result;
}
