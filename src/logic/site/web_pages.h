// Addresses of the product site's pages. Opening them is the windows' business (through the
// services); this only builds the texts.
#pragma once

#include <string>
#include <string_view>

namespace zelvorin {

// The eight pages the program links to.
namespace PageKey {
inline constexpr std::string_view HomePage = "home-page";
inline constexpr std::string_view HelpWebPage = "help-web-page";
inline constexpr std::string_view DownloadWebPage = "download-web-page";
inline constexpr std::string_view Donate = "donate";
inline constexpr std::string_view FullyBranded = "fully-branded";
inline constexpr std::string_view CoBrand = "co-brand";
inline constexpr std::string_view KorvathSoftwares = "korvathsoftwares";
inline constexpr std::string_view ReferAFriend = "olvo-refer-a-friend";
} // namespace PageKey

// Base address, "zelvorin/ssd.php?page=" and the key.
std::string pageAddress(std::string_view pageKey);

// Base address and "zelvorin/": the product's own page.
std::string productPageAddress();

// What the tell-a-friend form sends, each value as typed (trimmed of blanks by the form).
struct TellAFriend {
    std::string Name;
    std::string Email;
    std::string Message;
    std::string FriendName;
    std::string FriendEmail;
};

// The refer-a-friend page with taf1 to taf6 in this order. Typed values are percent-encoded as
// UTF-8, so "&", "#", "+", blanks and line breaks reach the site as typed.
std::string tellAFriendAddress(const TellAFriend& values);

// RFC 3986 percent-encoding of everything but the unreserved characters.
std::string percentEncode(std::string_view utf8);

} // namespace zelvorin
