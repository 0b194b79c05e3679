/*
 * Builds the product site's page addresses as texts. Every address starts from siteBaseAddress
 * through productPageAddress. tellAFriendAddress adds the form's values as query parameters,
 * passing each typed value through percentEncode.
 */
#include "logic/site/web_pages.h"

#include "logic/site/site.h"

namespace zelvorin {

std::string pageAddress(std::string_view pageKey) {
    // For example, the key "donate" gives the base address followed by
    // "zelvorin/ssd.php?page=donate".
    return productPageAddress() + "ssd.php?page=" + std::string(pageKey);
}

std::string productPageAddress() {
    return std::string(siteBaseAddress()) + "zelvorin/";
}

std::string tellAFriendAddress(const TellAFriend& values) {
    // The keys are written as they stand, and only the typed values are encoded. taf6 is the
    // product page address, appended without encoding.
    return pageAddress(PageKey::ReferAFriend) + "&taf1=" + percentEncode(values.Name) +
           "&taf2=" + percentEncode(values.Email) + "&taf3=" + percentEncode(values.Message) +
           "&taf4=" + percentEncode(values.FriendName) +
           "&taf5=" + percentEncode(values.FriendEmail) + "&taf6=" + productPageAddress();
}

std::string percentEncode(std::string_view utf8) {
    constexpr std::string_view kHex = "0123456789ABCDEF";
    std::string encoded;
    // Each byte becomes at most three characters, so this one reservation covers the worst case.
    encoded.reserve(utf8.size() * 3);
    for (const char ch : utf8) {
        const auto byte = static_cast<unsigned char>(ch);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' ||
                                byte == '_' || byte == '~';
        if (unreserved) {
            encoded += ch;
        } else {
            // Works on bytes, so "é" (UTF-8 C3 A9) becomes "%C3%A9" and a blank becomes "%20". The
            // hex digits are upper case.
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 0x0F];
        }
    }
    return encoded;
}

} // namespace zelvorin
