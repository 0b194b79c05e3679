// The product site's address as this build has it (ZELVORIN_SITE_URL), so that the addresses a
// test expects hold for any site the program is built for.
#pragma once

#include "logic/site/site.h"

#include <QString>

namespace zelvorin::testing {

// The base address followed by `path`: expectedSite("zelvorin/") is the product's own address.
inline QString expectedSite(const QString& path = {}) {
    const std::string_view base = siteBaseAddress();
    return QString::fromUtf8(base.data(), qsizetype(base.size())) + path;
}

// The base address without its final "/", as the report's credit lines write it.
inline QString expectedOrigin() {
    return expectedSite().chopped(1);
}

// A page of the site by its key.
inline QString expectedPage(const QString& key) {
    return expectedSite("zelvorin/ssd.php?page=") + key;
}

} // namespace zelvorin::testing
