// The program's icon as bitmaps of fixed sizes, packed into the program at build time from
// resources/icon/zelvorin-*.png.
#pragma once

#include <cstdint>
#include <span>

namespace zelvorin {

struct IconBitmap {
    int size;                    // width and height in pixels
    const std::uint32_t* pixels; // size * size premultiplied ARGB values, row by row
};

std::span<const IconBitmap> programIconBitmaps();

} // namespace zelvorin
