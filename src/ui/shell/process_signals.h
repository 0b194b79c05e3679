// What the platform's signals may do to the program as a whole.
#pragma once

namespace zelvorin {

// Under a file-size limit (ulimit -f) a write past it would end the program with SIGXFSZ;
// ignored, the write fails with EFBIG and is reported like any other failed write. On Linux:
// process_signals_posix.cpp; Windows has no such signal.
void ignoreFileSizeLimitSignal();

} // namespace zelvorin
