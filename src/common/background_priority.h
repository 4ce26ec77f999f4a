#pragma once
// Background work runs below the user-interface thread: when both want a core (two here),
// the window's messages go first, so a paint or a click is not slowed down by a view or a
// result being worked out meanwhile. Every thread that does such work calls this first,
// also the helpers a worker starts: a new thread does not take its creator's priority.
void runBelowUserInterface();

// Whether the calling thread runs below the user interface.
bool belowUserInterface();

// How a thread stands: its scheduling priority, as the platform numbers it, and whether it
// runs below the user interface. A thread that works for others (the spare core) takes on
// the standing of the thread that handed it a part.
struct ThreadStanding {
    int priority = 0;
    bool below = false;
};
ThreadStanding currentStanding();
void takeStanding(const ThreadStanding& standing);

// Not every system honours the priorities (Wine gives the threads of a process equal
// turns), so background work also gives way by itself: the window's thread marks the
// messages it handles (UserInterfaceMessage around each dispatch), and a background loop
// asks giveWayToUserInterface now and then. While a message is being handled, it waits, a
// millisecond at a time, until the message is over, or for as long as a message may
// fairly take: a longer one (a dialog's own loop, a long piece of work) is not waited out.
class UserInterfaceMessage {
public:
    UserInterfaceMessage();
    ~UserInterfaceMessage();
    UserInterfaceMessage(const UserInterfaceMessage&) = delete;
    UserInterfaceMessage& operator=(const UserInterfaceMessage&) = delete;
};

// On a thread below the user interface: waits while the window's thread handles a
// message (see above). Elsewhere it returns at once.
void giveWayToUserInterface();
