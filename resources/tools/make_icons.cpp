// make_icons LARGE.txt SMALL.txt OUTDIR
//
// Turns the icon art into the icon file and everything made of it, so that
// all of them hold the same image bytes:
//   horote2.ico                 the icon file, large image first
//   icon_30001.bin, icon_30002.bin
//                               the two images as icon resources
//   icon_group.bin              the icon group that names them
//   icon_data.cpp               the icon file as bytes for the window
//
// It builds for every target and runs wherever the build runs (under Wine in
// the cross build); the desktop icons come from make_desktop_icons.

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "icon_art.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using icon_art::Art;
using icon_art::fail;
using icon_art::transparent;

void put16(Bytes& out, unsigned value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(Bytes& out, std::uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// A 4-bit device-independent bitmap with its 1-bit mask, as icon resources and
// icon files hold it: header, palette, colour rows and mask rows bottom up.
Bytes iconImage(const Art& art)
{
    const int size = art.size;
    const int colourStride = (size / 2 + 3) / 4 * 4;
    const int maskStride = (size / 8 + 3) / 4 * 4;
    Bytes out;
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(size));
    put32(out, static_cast<std::uint32_t>(size * 2)); // colour rows and mask rows
    put16(out, 1);
    put16(out, 4);
    put32(out, 0);
    put32(out, static_cast<std::uint32_t>((colourStride + maskStride) * size));
    for (int i = 0; i < 4; ++i)
        put32(out, 0);
    for (const icon_art::Rgb& colour : icon_art::palette) {
        out.insert(out.end(), {colour.blue, colour.green, colour.red, 0});
    }
    for (int y = size - 1; y >= 0; --y) {
        Bytes row(static_cast<std::size_t>(colourStride), 0);
        for (int x = 0; x < size; ++x) {
            const int index = art.at(x, y);
            const auto nibble = static_cast<std::uint8_t>(index == transparent ? 0 : index);
            row[static_cast<std::size_t>(x / 2)] |= static_cast<std::uint8_t>(x % 2 ? nibble : nibble << 4);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    for (int y = size - 1; y >= 0; --y) {
        Bytes row(static_cast<std::size_t>(maskStride), 0);
        for (int x = 0; x < size; ++x)
            if (art.at(x, y) == transparent)
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// The directory entry shared by icon files and icon groups, up to the size.
void putEntry(Bytes& out, const Art& art, const Bytes& image)
{
    out.push_back(static_cast<std::uint8_t>(art.size));
    out.push_back(static_cast<std::uint8_t>(art.size));
    out.push_back(16);
    out.push_back(0);
    put16(out, 1);
    put16(out, 4);
    put32(out, static_cast<std::uint32_t>(image.size()));
}

void write(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        fail("cannot write " + path);
}

void writeIfChanged(const std::string& path, const std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream existing;
    existing << in.rdbuf();
    if (!in || existing.str() != text)
        write(path, Bytes(text.begin(), text.end()));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        fail("usage: make_icons LARGE.txt SMALL.txt OUTDIR");
    const auto [large, small] = icon_art::readLargeAndSmall(argv[1], argv[2]);
    const std::string dir = argv[3];
    const Bytes largeImage = iconImage(large);
    const Bytes smallImage = iconImage(small);

    Bytes iconFile;
    put16(iconFile, 0);
    put16(iconFile, 1); // icon
    put16(iconFile, 2);
    const std::uint32_t firstImage = 6 + 2 * 16;
    putEntry(iconFile, large, largeImage);
    put32(iconFile, firstImage);
    putEntry(iconFile, small, smallImage);
    put32(iconFile, firstImage + static_cast<std::uint32_t>(largeImage.size()));
    iconFile.insert(iconFile.end(), largeImage.begin(), largeImage.end());
    iconFile.insert(iconFile.end(), smallImage.begin(), smallImage.end());

    Bytes group;
    put16(group, 0);
    put16(group, 1);
    put16(group, 2);
    putEntry(group, large, largeImage);
    put16(group, 30001);
    putEntry(group, small, smallImage);
    put16(group, 30002);

    write(dir + "/horote2.ico", iconFile);
    write(dir + "/icon_30001.bin", largeImage);
    write(dir + "/icon_30002.bin", smallImage);
    write(dir + "/icon_group.bin", group);

    std::ostringstream source;
    source << "// Generated by make_icons from the icon art.\n#include \"resources/icon.h\"\n\n"
              "namespace resources {\nnamespace {\nconst unsigned char bytes[] = {";
    for (std::size_t i = 0; i < iconFile.size(); ++i)
        source << (i % 16 ? " " : "\n    ") << static_cast<int>(iconFile[i]) << ",";
    source << "\n};\n";
    for (const auto* art : {&large, &small}) {
        source << "const std::uint32_t pixels" << art->size << "[] = {";
        for (std::size_t i = 0; i < art->pixels.size(); ++i) {
            const int index = art->pixels[i];
            std::uint32_t argb = 0;
            if (index != icon_art::transparent) {
                const auto& rgb = icon_art::palette[static_cast<std::size_t>(index)];
                argb = 0xFF000000u | std::uint32_t{rgb.red} << 16 | std::uint32_t{rgb.green} << 8 | rgb.blue;
            }
            source << (i % 8 ? " " : "\n    ") << "0x" << std::hex << argb << std::dec << "u,";
        }
        source << "\n};\n";
    }
    source << "const forms::IconImage images[] = {{" << large.size << ", pixels" << large.size << "}, {" << small.size
           << ", pixels" << small.size << "}};\n}\n\n"
           << "std::span<const unsigned char> iconFile() { return bytes; }\n"
              "std::span<const forms::IconImage> iconImages() { return images; }\n\n} // namespace resources\n";
    writeIfChanged(dir + "/icon_data.cpp", source.str());
    return 0;
}
