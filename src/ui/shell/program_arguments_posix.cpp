/*
 * On POSIX an argument's text is its bytes read as a file name.
 */
#include "ui/shell/program_arguments.h"

#include "ui/files/whole_file.h"

namespace zelvorin {

QString argumentText(int, char* argv[], int index) {
    return fileNameText(argv[index]);
}

} // namespace zelvorin
