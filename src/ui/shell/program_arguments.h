// The program's command line. Qt is handed the program's name alone, so that none of its own
// options (-reverse, -style, -platform, -geometry ...) acts; the first argument, unless it begins
// with a dash, names a saved reading to open at start-up; or, when it is
// "--gapplication-service", says that the desktop's session bus started the program (as the
// bus's service file asks) to hand it a file or a start. Every other argument is ignored.
#pragma once

#include <QString>

namespace zelvorin {

class ProgramArguments {
public:
    ProgramArguments(int argc, char* argv[]);
    ProgramArguments(const ProgramArguments&) = delete;
    ProgramArguments& operator=(const ProgramArguments&) = delete;

    // What to construct QApplication with: the program's name and nothing else. Both stay valid
    // as long as this object does, as QApplication requires.
    int& qtArgc() { return qtArgc_; }
    char** qtArgv() { return qtArgv_; }

    // The saved reading named on the command line, or empty.
    QString savedReadingPath() const { return savedReadingPath_; }
    // Whether the session bus started the program.
    bool startedByDesktopBus() const { return startedByDesktopBus_; }

private:
    char programName_[9] = "zelvorin";
    int qtArgc_ = 1;
    char* qtArgv_[2] = {nullptr, nullptr};
    QString savedReadingPath_;
    bool startedByDesktopBus_ = false;
};

// The text of `argv[index]`, one file a platform. On Linux a file's name is bytes, which are kept
// even where they are not UTF-8 (ui/files/whole_file.h). On Windows argv holds the system's code
// page, which lacks most characters: the command line's own UTF-16 text is taken where argv is
// the program's own command line.
QString argumentText(int argc, char* argv[], int index);

} // namespace zelvorin
