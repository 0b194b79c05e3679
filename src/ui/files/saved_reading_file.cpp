/*
 * Reads the saved-reading file whole, with kMaxSavedReadingBytes as its limit, and decodes the
 * bytes; a failed read gives nothing.
 */
#include "ui/files/saved_reading_file.h"

#include "ui/files/whole_file.h"

namespace zelvorin {

std::optional<SavedReading> readSavedReadingFile(const QString& path) {
    const auto bytes = readWholeFile(path, qint64(kMaxSavedReadingBytes));
    if (!bytes) {
        return std::nullopt;
    }
    return decodeSavedReading(std::string_view(bytes->constData(), std::size_t(bytes->size())));
}

} // namespace zelvorin
