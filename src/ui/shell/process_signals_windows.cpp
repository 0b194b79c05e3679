#include "ui/shell/process_signals.h"

namespace zelvorin {

// Windows has no signal for a file-size limit: a write that does not fit fails with an error,
// which the save reports like any other. The program is a window program without a console, so
// no console event (Ctrl+C, a closing console) reaches it either.
void ignoreFileSizeLimitSignal() {}

} // namespace zelvorin
