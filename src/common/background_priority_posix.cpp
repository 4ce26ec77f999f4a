// The native build has no user-interface thread to give way to: the threads keep the
// priority they have.
void lowerThreadPriority() {}

int threadPriority() { return 0; }

void setThreadPriority(int) {}
