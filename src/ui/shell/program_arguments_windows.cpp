#include "ui/shell/program_arguments.h"

#include <windows.h>

namespace zelvorin {

QString argumentText(int argc, char* argv[], int index) {
    const QString coded = QString::fromLocal8Bit(argv[index]);
    // The program's entry point made argv from this same command line, in the code page: where
    // the two agree, argv is that command line and its text is whole there.
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) {
        return coded;
    }
    QString text = coded;
    if (count == argc && QString::fromWCharArray(wide[index]).toLocal8Bit() == argv[index]) {
        text = QString::fromWCharArray(wide[index]);
    }
    LocalFree(wide);
    return text;
}

} // namespace zelvorin
