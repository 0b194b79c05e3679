// The saved-reading file on the disk: what the main window's Open reads and the report window's
// Save writes (the bytes themselves are logic/storage/saved_reading.h).
#pragma once

#include "logic/storage/saved_reading.h"

#include <QString>
#include <optional>

namespace zelvorin {

// The reading in the plain file at `path`, or nothing when the path names no plain file (a
// missing file, a folder, a pipe: never waited on), the file cannot be read, is too large, or
// is no saved reading.
std::optional<SavedReading> readSavedReadingFile(const QString& path);

} // namespace zelvorin
