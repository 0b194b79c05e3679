/*
 * Implements the ending-signal guards with sigaction and the thread's signal mask.
 * EndingSignalsTaken installs its handler only where a signal still has its default action, and
 * records each replacement in taken_ so the destructor resets only those. EndingSignalsHeld blocks
 * the ending signals for the calling thread and restores the mask it saved in before_.
 */
#include "ui/files/ending_signals.h"

#include <pthread.h>

namespace zelvorin {

EndingSignalsTaken::EndingSignalsTaken(void (*handler)(int)) {
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
        struct sigaction current {};
        // A failed query counts as not default and leaves the signal alone, as does an SA_SIGINFO
        // handler.
        if (::sigaction(kEndingSignals[i], nullptr, &current) != 0 ||
            current.sa_handler != SIG_DFL || (current.sa_flags & SA_SIGINFO)) {
            continue;
        }
        struct sigaction taken {};
        taken.sa_handler = handler;
        taken.sa_flags = SA_RESTART;
        sigemptyset(&taken.sa_mask);
        // Masking every ending signal keeps a second one waiting until the handler returns.
        for (int other : kEndingSignals) {
            sigaddset(&taken.sa_mask, other);
        }
        taken_[i] = ::sigaction(kEndingSignals[i], &taken, nullptr) == 0;
    }
}

EndingSignalsTaken::~EndingSignalsTaken() {
    struct sigaction ending {};
    ending.sa_handler = SIG_DFL;
    sigemptyset(&ending.sa_mask);
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
        if (taken_[i]) {
            ::sigaction(kEndingSignals[i], &ending, nullptr);
        }
    }
}

EndingSignalsHeld::EndingSignalsHeld() {
    sigset_t ending;
    sigemptyset(&ending);
    for (int signal : kEndingSignals) {
        sigaddset(&ending, signal);
    }
    ::pthread_sigmask(SIG_BLOCK, &ending, &before_);
}

EndingSignalsHeld::~EndingSignalsHeld() {
    ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

} // namespace zelvorin
