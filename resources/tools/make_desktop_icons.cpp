// make_desktop_icons LARGE.txt SMALL.txt OUTDIR SIZE...
//
// Draws the icon art as horote2-SIZE.png for desktop icon themes, encoded by
// libpng. The pixels are only ever repeated, never blended, so every size is
// as crisp as the art: a size that is a multiple of 32 repeats the 32 x 32
// art, any other the 16 x 16 art as many whole times as fit, centred on a
// transparent canvas (24 px holds the 16 px art with a 4 px margin).

#include <png.h>

#include <string>
#include <vector>

#include "icon_art.h"

namespace {

using icon_art::Art;

std::vector<png_byte> rgbaPixels(const Art& art, int size)
{
    const int scale = size / art.size;
    const int margin = (size - art.size * scale) / 2;
    std::vector<png_byte> rgba(static_cast<std::size_t>(size * size * 4), 0);
    for (int y = 0; y < art.size * scale; ++y)
        for (int x = 0; x < art.size * scale; ++x) {
            const int index = art.at(x / scale, y / scale);
            if (index == icon_art::transparent)
                continue;
            const icon_art::Rgb colour = icon_art::palette[static_cast<std::size_t>(index)];
            png_byte* pixel = &rgba[static_cast<std::size_t>(((y + margin) * size + x + margin) * 4)];
            pixel[0] = colour.red;
            pixel[1] = colour.green;
            pixel[2] = colour.blue;
            pixel[3] = 255;
        }
    return rgba;
}

void writePng(const std::string& path, const std::vector<png_byte>& rgba, int size)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr))
        icon_art::fail("cannot write " + path + ": " + image.message);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5)
        icon_art::fail("usage: make_desktop_icons LARGE.txt SMALL.txt OUTDIR SIZE...");
    const auto [large, small] = icon_art::readLargeAndSmall(argv[1], argv[2]);
    const std::string dir = argv[3];
    for (int i = 4; i < argc; ++i) {
        const int size = std::stoi(argv[i]);
        if (size < small.size)
            icon_art::fail("no icon smaller than the 16 px art");
        const Art& art = size % large.size == 0 ? large : small;
        writePng(dir + "/horote2-" + std::to_string(size) + ".png", rgbaPixels(art, size), size);
    }
    return 0;
}
