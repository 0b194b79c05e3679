// Build step: writes the program's icon bitmaps (square PNGs) into a C++ source file as
// premultiplied ARGB pixels, so that a start makes the window icon without decoding a PNG.
//
//     zelvorin_pack_icon_bitmaps OUTPUT.cpp PNG...
#include <QImage>
#include <QString>
#include <cstdio>
#include <string>

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp PNG...\n", argv[0]);
        return 2;
    }
    std::string source =
        "// Written by zelvorin_pack_icon_bitmaps from the icon's PNGs; do not edit.\n"
        "#include \"ui/style/icon_bitmaps.h\"\n\n"
        "namespace zelvorin {\n\nnamespace {\n\n";
    std::string table;
    for (int i = 2; i < argc; ++i) {
        const QImage image = QImage(QString::fromLocal8Bit(argv[i]))
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (image.isNull() || image.width() != image.height()) {
            std::fprintf(stderr, "cannot read %s as a square picture\n", argv[i]);
            return 1;
        }
        const std::string name = "pixels" + std::to_string(i - 2);
        source += "const std::uint32_t " + name + "[] = {";
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                char pixel[16];
                std::snprintf(pixel, sizeof pixel, "%s0x%08x",
                              (y * image.width() + x) % 8 == 0 ? "\n    " : " ", row[x]);
                source += pixel;
                source += ',';
            }
        }
        source += "\n};\n\n";
        table += "        IconBitmap{" + std::to_string(image.width()) + ", " + name + "},\n";
    }
    source += "} // namespace\n\nstd::span<const IconBitmap> programIconBitmaps() {\n"
              "    static const IconBitmap bitmaps[] = {\n" +
              table + "    };\n    return bitmaps;\n}\n\n} // namespace zelvorin\n";

    std::FILE* output = std::fopen(argv[1], "w");
    if (!output || std::fwrite(source.data(), 1, source.size(), output) != source.size() ||
        std::fclose(output) != 0) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
