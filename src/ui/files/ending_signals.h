// The signals that end the program unless it handles them (a logout's SIGHUP and SIGTERM, a
// terminal's SIGINT), taken for a while by a handler of the program's own (a save that undoes
// itself, a dialog that gives Qt's state back) or held back for a moment. Qt has no part for
// catching signals; this is for the platform's own files (ending_signals_posix.cpp).
//
// Windows has no such signals. What stands for them there is a console's control events
// (Ctrl+C, Ctrl+Break, the console closed, a logoff, a shutdown), which arrive on a thread of
// their own and end the program once its handlers return (ending_signals_windows.cpp): Ctrl+C
// is taken as SIGINT, Ctrl+Break as SIGBREAK and the rest as SIGTERM. A program of the WIN32
// subsystem, as Zelvorin is, has no console and receives none of them: a logoff reaches it as
// a window message, which its event loop handles only once a save on that thread has returned.
// So on Windows these matter for programs run from a console (the tests) and nothing more.
#pragma once

#include <csignal>
#include <iterator>

namespace zelvorin {

#ifdef _WIN32
inline constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGBREAK};
#else
inline constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT};
#endif

class EndingSignalsTaken {
public:
    // `handler` takes each ending signal that still has its default action (one that the program
    // ignores or handles itself is left as it is), every ending signal blocked while it runs.
    explicit EndingSignalsTaken(void (*handler)(int));
    // The signals it took have their default action again.
    ~EndingSignalsTaken();
    EndingSignalsTaken(const EndingSignalsTaken&) = delete;
    EndingSignalsTaken& operator=(const EndingSignalsTaken&) = delete;

private:
#ifdef _WIN32
    int slot_ = -1; // where the handler is kept for the control events' thread
#else
    bool taken_[std::size(kEndingSignals)] = {};
#endif
};

// The ending signals wait, in the calling thread, for as long as it lives. On Windows a control
// event's thread waits instead, at most kEndingHeldMilliseconds (the system itself ends a
// program that takes more than 5 s over a closed console, a logoff or a shutdown).
class EndingSignalsHeld {
public:
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
#ifndef _WIN32
    sigset_t before_{};
#endif
};

#ifdef _WIN32
inline constexpr int kEndingHeldMilliseconds = 4000;
#endif

} // namespace zelvorin
