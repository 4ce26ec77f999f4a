#pragma once
// Background work runs below the user-interface thread: when both want a core (two here),
// the window's messages go first, so a paint or a click is not slowed down by a view or a
// result being worked out meanwhile. Every thread that does such work calls this first,
// also the helpers a worker starts: a new thread does not take its creator's priority.
void runBelowUserInterface();

// The calling thread's scheduling priority, as the platform numbers it, and taking on
// another's: a thread that works for others (the spare core) runs each part at the
// priority of the thread that handed it over.
int currentPriority();
void takePriority(int priority);
