// The signals that end the program unless it handles them (a logout's SIGHUP and SIGTERM, a
// terminal's SIGINT), taken for a while by a handler of the program's own (a save that undoes
// itself, a dialog that gives Qt's state back) or held back for a moment. Qt has no part for
// catching signals; this is for the POSIX files (*_posix.cpp).
#pragma once

#include <csignal>
#include <iterator>

namespace zelvorin {

inline constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT};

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
    bool taken_[std::size(kEndingSignals)] = {};
};

// The ending signals wait, in the calling thread, for as long as it lives.
class EndingSignalsHeld {
public:
    EndingSignalsHeld();
    ~EndingSignalsHeld();
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t before_{};
};

} // namespace zelvorin
