#include "common/background_priority.h"

// The native build has no user-interface thread to give way to.
void runBelowUserInterface() {}

int currentPriority() { return 0; }

void takePriority(int) {}
