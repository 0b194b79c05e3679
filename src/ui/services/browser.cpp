/*
 * Looks up the page key's address with pageAddress and hands it to the given browser.
 */
#include "ui/services/browser.h"

#include "logic/site/web_pages.h"

namespace zelvorin {

void openPage(Browser& browser, std::string_view pageKey) {
    browser.openAddress(QString::fromStdString(pageAddress(pageKey)));
}

} // namespace zelvorin
