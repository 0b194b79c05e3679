// The user's browser: the one way the program opens an address. The program's own is Qt's
// (QtBrowser, ui/services/qt_browser.h); the tests record the addresses.
#pragma once

#include <QString>
#include <string_view>

namespace zelvorin {

class Browser {
public:
    virtual ~Browser() = default;

    // Hands a complete address to the user's browser; never reports failure.
    virtual void openAddress(const QString& address) = 0;
};

// Opens the product site's page named by `pageKey` in the user's browser.
void openPage(Browser& browser, std::string_view pageKey);

} // namespace zelvorin
