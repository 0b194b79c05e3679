// Build step of the Windows build: writes the program's icon file (.ico) from its square PNGs,
// each kept as a PNG inside it, as Windows reads icons since Vista. Plain C++, for the build
// machine.
//
//     zelvorin_make_icon_file OUTPUT.ico PNG...
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::uint32_t bigEndian32(const std::string& bytes, std::size_t at) {
    return std::uint32_t(std::uint8_t(bytes[at])) << 24 |
           std::uint32_t(std::uint8_t(bytes[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(bytes[at + 2])) << 8 |
           std::uint32_t(std::uint8_t(bytes[at + 3]));
}

void put16(std::string& out, unsigned value) {
    out += char(value & 0xff);
    out += char((value >> 8) & 0xff);
}

void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT.ico PNG...\n", argv[0]);
        return 2;
    }
    std::vector<std::string> pictures;
    for (int i = 2; i < argc; ++i) {
        std::ifstream file(argv[i], std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // The signature, then the IHDR chunk with the width and height.
        if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
            bytes.compare(12, 4, "IHDR") != 0 || bigEndian32(bytes, 16) != bigEndian32(bytes, 20) ||
            bigEndian32(bytes, 16) == 0 || bigEndian32(bytes, 16) > 256) {
            std::fprintf(stderr, "%s is not a square PNG of 256 pixels or fewer\n", argv[i]);
            return 1;
        }
        pictures.push_back(std::move(bytes));
    }
    // The directory (reserved, type 1 = icon, count), an entry a picture, then the pictures.
    std::string out;
    put16(out, 0);
    put16(out, 1);
    put16(out, unsigned(pictures.size()));
    std::uint32_t offset = std::uint32_t(6 + 16 * pictures.size());
    for (const std::string& picture : pictures) {
        const std::uint32_t size = bigEndian32(picture, 16);
        out += char(size == 256 ? 0 : size); // width and height; 0 means 256
        out += char(size == 256 ? 0 : size);
        out += char(0); // no palette
        out += char(0);
        put16(out, 1);  // planes
        put16(out, 32); // bits a pixel
        put32(out, std::uint32_t(picture.size()));
        put32(out, offset);
        offset += std::uint32_t(picture.size());
    }
    for (const std::string& picture : pictures) {
        out += picture;
    }
    std::ofstream output(argv[1], std::ios::binary);
    output.write(out.data(), std::streamsize(out.size()));
    output.close();
    if (!output) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
