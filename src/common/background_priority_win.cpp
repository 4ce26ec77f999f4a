#include "common/background_priority.h"

#include <windows.h>

void runBelowUserInterface() { SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL); }
