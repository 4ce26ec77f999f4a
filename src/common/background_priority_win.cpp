#include "common/background_priority.h"

#include <windows.h>

void runBelowUserInterface() { SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL); }

int currentPriority() { return GetThreadPriority(GetCurrentThread()); }

void takePriority(int priority) {
    if (priority != THREAD_PRIORITY_ERROR_RETURN) SetThreadPriority(GetCurrentThread(), priority);
}
