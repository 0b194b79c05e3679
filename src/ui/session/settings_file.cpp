#include "ui/session/settings_file.h"

#include "logic/storage/ini_file.h"
#include "logic/storage/windows1252.h"
#include "ui/files/config_folder.h"
#include "ui/files/own_file.h"
#include "ui/files/whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

namespace zelvorin {

namespace {

// The per-user settings area: an INI file in the user's configuration folder, named after the
// executable, so a renamed copy keeps its own settings. Values are Windows-1252 bytes, stored
// as UTF-8 text.
//
// The program reads and writes that file itself (logic/storage/ini_file.h), in the format the
// settings were always kept in: no lock to wait on, no copy in a temporary folder, so neither a
// stray lock nor a full temporary folder can switch the settings off. The file is read once,
// without waiting (a pipe or a folder in its place reads as no settings), and a change is
// written back whole, every other line kept (ui/files/whole_file.h). One copy of the program
// runs at a time, so no other writer can come between the read and the write. Whatever state
// the settings folder is in, the program starts at once; at worst the stamp is not kept.
class QtSettingsArea final : public SettingsArea {
public:
    explicit QtSettingsArea(const QString& applicationName)
        : file_(configFolder() + '/' + applicationName + '/' + applicationName +
                QStringLiteral(".ini")) {
        bool missing = false;
        bytes_ = readWholeFile(file_, kMaxSettingsBytes, &missing);
        if (missing || (!bytes_ && setAside())) {
            bytes_ = QByteArray();
        }
        // Anything else that is there but cannot be read (a pipe, a folder, a link, another
        // user's file) is neither read nor replaced.
    }

    std::string value(std::string_view section, std::string_view name) override {
        if (!bytes_) {
            return {};
        }
        const auto stored = iniValue(std::string_view(bytes_->constData(), size_t(bytes_->size())),
                                     windows1252ToUtf8(section), windows1252ToUtf8(name));
        return stored ? utf8ToWindows1252(*stored).value_or(std::string()) : std::string();
    }

    void setValue(std::string_view section, std::string_view name,
                  std::string_view value) override {
        if (!bytes_) {
            return;
        }
        const QByteArray bytes = QByteArray::fromStdString(withIniValue(
            std::string_view(bytes_->constData(), size_t(bytes_->size())),
            windows1252ToUtf8(section), windows1252ToUtf8(name), windows1252ToUtf8(value)));
        if (QDir().mkpath(QFileInfo(file_).path()) && writeWholeFile(file_, bytes).isEmpty()) {
            bytes_ = bytes;
        }
    }

private:
    static constexpr qint64 kMaxSettingsBytes = 1024 * 1024;

    // A plain file of the user's own that is not read (larger than any settings file the
    // program writes, or unreadable) would keep the settings, the update reminder's stamp among
    // them, off for good: it is renamed to the first free name of "NAME.set-aside",
    // "NAME.set-aside-2" ..., never replacing anything, and the settings start afresh.
    bool setAside() const {
        if (!isOwnPlainFile(file_)) {
            return false;
        }
        for (int number = 1; number <= 100; ++number) {
            const QString name = file_ + QStringLiteral(".set-aside") +
                                 (number > 1 ? '-' + QString::number(number) : QString());
            if (QFile::rename(file_, name)) { // never over an existing file
                return true;
            }
            if (!QFileInfo::exists(name) && !QFileInfo(name).isSymLink()) {
                return false; // the rename failed for another reason
            }
        }
        return false;
    }

    QString file_;
    std::optional<QByteArray> bytes_; // the file's bytes; nothing when it could not be read
};

} // namespace

std::unique_ptr<SettingsArea> openSettingsFile(const QString& applicationName) {
    return std::make_unique<QtSettingsArea>(applicationName);
}

} // namespace zelvorin
