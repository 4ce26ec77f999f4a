#include "common/background_priority.h"

// The native build has no user-interface thread to give way to.
void runBelowUserInterface() {}
