/*
 * Lowers, reads and sets the calling thread's Windows scheduling priority.
 */
#include <windows.h>

void lowerThreadPriority() { SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL); }

int threadPriority() {
    const int priority = GetThreadPriority(GetCurrentThread());
    // The error value is not a priority that could be set again later.
    return priority == THREAD_PRIORITY_ERROR_RETURN ? THREAD_PRIORITY_NORMAL : priority;
}

void setThreadPriority(int priority) { SetThreadPriority(GetCurrentThread(), priority); }
