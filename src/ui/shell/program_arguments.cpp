#include "ui/shell/program_arguments.h"

#include "ui/files/whole_file.h"

#include <cstring>

namespace zelvorin {

ProgramArguments::ProgramArguments(int argc, char* argv[]) {
    qtArgv_[0] = argc > 0 && argv[0] ? argv[0] : programName_;
    if (argc > 1 && argv[1] && argv[1][0] != '-') {
        // The name's bytes are kept even where they are not UTF-8.
        savedReadingPath_ = fileNameText(argv[1]);
    }
    startedByDesktopBus_ =
        argc > 1 && argv[1] && std::strcmp(argv[1], "--gapplication-service") == 0;
}

} // namespace zelvorin
