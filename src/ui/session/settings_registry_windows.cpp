#include "logic/storage/windows1252.h"
#include "ui/session/settings_file.h"

#include <QString>
#include <windows.h>

namespace zelvorin {

namespace {

// On Windows the settings lie where the program always kept them there: in the user's part of
// the registry, under "Software\VB and VBA Program Settings\NAME\SECTION", each a string value
// (REG_SZ). Names and values are Windows-1252 bytes, which the registry holds as UTF-16, as the
// system's Western code page turns them. Each value is read when asked for and written at once;
// a key or value the user cannot read reads as empty, and one that cannot be written is not kept.
class RegistrySettingsArea final : public SettingsArea {
public:
    explicit RegistrySettingsArea(const QString& applicationName)
        : key_(QStringLiteral("Software\\VB and VBA Program Settings\\") + applicationName) {}

    std::string value(std::string_view section, std::string_view name) override {
        const std::wstring key = keyOf(section);
        const std::wstring valueName = wide(name);
        DWORD type = 0;
        DWORD bytes = 0;
        if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), valueName.c_str(), RRF_RT_REG_SZ, &type,
                         nullptr, &bytes) != ERROR_SUCCESS ||
            bytes > kMaxValueBytes) {
            return {};
        }
        std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
        bytes = DWORD(text.size() * sizeof(wchar_t));
        if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), valueName.c_str(), RRF_RT_REG_SZ, &type,
                         text.data(), &bytes) != ERROR_SUCCESS) {
            return {};
        }
        text.resize(wcsnlen(text.c_str(), text.size())); // up to the string's own end
        const QByteArray utf8 = QString::fromStdWString(text).toUtf8();
        return utf8ToWindows1252(std::string_view(utf8.constData(), size_t(utf8.size())))
            .value_or(std::string());
    }

    void setValue(std::string_view section, std::string_view name,
                  std::string_view value) override {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, keyOf(section).c_str(), 0, nullptr,
                            REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &key,
                            nullptr) != ERROR_SUCCESS) {
            return;
        }
        const std::wstring text = wide(value);
        RegSetValueExW(key, wide(name).c_str(), 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(text.c_str()),
                       DWORD((text.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }

private:
    // Far past any value the program writes; a larger one is not read.
    static constexpr DWORD kMaxValueBytes = 64 * 1024;

    // The UTF-16 text of Windows-1252 bytes.
    static std::wstring wide(std::string_view bytes) {
        const std::string utf8 = windows1252ToUtf8(bytes);
        return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).toStdWString();
    }

    std::wstring keyOf(std::string_view section) const {
        return (key_ + '\\').toStdWString() + wide(section);
    }

    QString key_;
};

} // namespace

std::unique_ptr<SettingsArea> openSettingsFile(const QString& applicationName) {
    return std::make_unique<RegistrySettingsArea>(applicationName);
}

} // namespace zelvorin
