#include "logic/site/web_pages.h"

#include "logic/site/site.h"

namespace zelvorin {

std::string PageAddress(std::string_view pageKey) {
    return ProductPageAddress() + "ssd.php?page=" + std::string(pageKey);
}

std::string ProductPageAddress() {
    return std::string(SiteBaseAddress()) + "zelvorin/";
}

std::string TellAFriendAddress(const TellAFriend& values) {
    return PageAddress(PageKey::ReferAFriend) + "&taf1=" + PercentEncode(values.Name) +
           "&taf2=" + PercentEncode(values.Email) + "&taf3=" + PercentEncode(values.Message) +
           "&taf4=" + PercentEncode(values.FriendName) +
           "&taf5=" + PercentEncode(values.FriendEmail) + "&taf6=" + ProductPageAddress();
}

std::string PercentEncode(std::string_view utf8) {
    constexpr std::string_view kHex = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(utf8.size() * 3);
    for (const char ch : utf8) {
        const auto byte = static_cast<unsigned char>(ch);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                                byte == '_' || byte == '~';
        if (unreserved) {
            encoded += ch;
        } else {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        }
    }
    return encoded;
}

} // namespace zelvorin
