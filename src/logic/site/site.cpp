/*
 * Derives three views of one build-time address, each a substring of the same constant, so none of
 * them allocates. The static_asserts make the slicing in siteOrigin and siteHost well defined.
 */
#include "logic/site/site.h"

namespace zelvorin {

namespace {

constexpr std::string_view kBaseAddress = ZELVORIN_SITE_URL;
static_assert(kBaseAddress.ends_with('/'), "ZELVORIN_SITE_URL must end in /");
static_assert(kBaseAddress.find("://") != std::string_view::npos,
              "ZELVORIN_SITE_URL must start with a scheme");

} // namespace

std::string_view siteBaseAddress() {
    return kBaseAddress;
}

std::string_view siteOrigin() {
    // Dropping one character is sound because the static_assert guarantees that a trailing "/" is
    // there.
    return kBaseAddress.substr(0, kBaseAddress.size() - 1);
}

std::string_view siteHost() {
    const std::string_view origin = siteOrigin();
    return origin.substr(origin.find("://") + 3);
}

} // namespace zelvorin
