// The product web site's address, fixed when the program is built (ZELVORIN_SITE_URL).
#pragma once

#include <string_view>

namespace zelvorin {

// Scheme and host ending in "/", for example "https://zelvorin.example/".
std::string_view siteBaseAddress();
// The base address without its trailing "/", as the report's credit lines write it.
std::string_view siteOrigin();
// The host name alone, as the windows' forum invitations name it.
std::string_view siteHost();

} // namespace zelvorin
