// The program's icon as pixels, drawn from packaging/biquad-designer.svg when the program is built
// (render_program_icon), so the two never differ.
#pragma once

#include <cstdint>
#include <span>

namespace app {

// One square image: Size by Size pixels, row by row, each a premultiplied 0xAARRGGBB word
// (QImage::Format_ARGB32_Premultiplied).
struct IconImage {
    int Size;
    const std::uint32_t* Pixels;
};

// From the smallest size to the largest.
extern const std::span<const IconImage> ProgramIconImages;

}  // namespace app
