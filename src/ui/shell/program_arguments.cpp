/*
 * Splits argv into Qt's one-name list and the program's own answers.
 */
#include "ui/shell/program_arguments.h"

#include <cstring>

namespace zelvorin {

ProgramArguments::ProgramArguments(int argc, char* argv[]) {
    qtArgv_[0] = argc > 0 && argv[0] ? argv[0] : programName_;
    // A leading dash keeps "--gapplication-service" from being taken as a reading's path.
    if (argc > 1 && argv[1] && argv[1][0] != '-') {
        savedReadingPath_ = argumentText(argc, argv, 1);
    }
    startedByDesktopBus_ =
        argc > 1 && argv[1] && std::strcmp(argv[1], "--gapplication-service") == 0;
}

} // namespace zelvorin
