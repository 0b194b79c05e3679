/*
 * The POSIX version: one call sets how the whole process treats SIGXFSZ.
 */
#include "ui/shell/process_signals.h"

#include <csignal>

namespace zelvorin {

void ignoreFileSizeLimitSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace zelvorin
