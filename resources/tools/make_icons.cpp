// make_icons LARGE.txt SMALL.txt OUTDIR
//
// Turns the icon art into everything that carries the icon, so that all of
// them hold the same image bytes:
//   horote2.ico                 the icon file, large image first
//   icon_30001.bin, icon_30002.bin
//                               the two images as icon resources
//   icon_group.bin              the icon group that names them
//   horote2-32.png, horote2-16.png
//                               the same pixels for desktop icon themes
//   icon_data.cpp               the icon file as bytes for the window
//
// The art is one character a pixel, one line a row: '.' is transparent, and
// 0-9, A-F index the standard 16-colour palette.

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Rgb {
    std::uint8_t red, green, blue;
};

constexpr std::array<Rgb, 16> palette{{
    {0x00, 0x00, 0x00}, {0x80, 0x00, 0x00}, {0x00, 0x80, 0x00}, {0x80, 0x80, 0x00},
    {0x00, 0x00, 0x80}, {0x80, 0x00, 0x80}, {0x00, 0x80, 0x80}, {0xC0, 0xC0, 0xC0},
    {0x80, 0x80, 0x80}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0xFF, 0xFF, 0x00},
    {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
}};

constexpr int transparent = -1;

struct Art {
    int size = 0;
    std::vector<int> pixels; // palette index or transparent, rows top down
};

[[noreturn]] void fail(const std::string& message)
{
    std::cerr << "make_icons: " << message << '\n';
    std::exit(1);
}

Art readArt(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        fail("cannot read " + path);
    Art art;
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            rows.push_back(line);
    art.size = static_cast<int>(rows.size());
    for (const std::string& row : rows) {
        if (static_cast<int>(row.size()) != art.size)
            fail(path + ": the art must be square");
        for (char c : row) {
            if (c == '.')
                art.pixels.push_back(transparent);
            else if (c >= '0' && c <= '9')
                art.pixels.push_back(c - '0');
            else if (c >= 'A' && c <= 'F')
                art.pixels.push_back(c - 'A' + 10);
            else
                fail(path + ": unknown pixel '" + std::string(1, c) + "'");
        }
    }
    return art;
}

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

void put32BigEndian(Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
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
    for (const Rgb& colour : palette) {
        out.insert(out.end(), {colour.blue, colour.green, colour.red, 0});
    }
    for (int y = size - 1; y >= 0; --y) {
        Bytes row(static_cast<std::size_t>(colourStride), 0);
        for (int x = 0; x < size; ++x) {
            const int index = art.pixels[static_cast<std::size_t>(y * size + x)];
            const auto nibble = static_cast<std::uint8_t>(index == transparent ? 0 : index);
            row[static_cast<std::size_t>(x / 2)] |= static_cast<std::uint8_t>(x % 2 ? nibble : nibble << 4);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    for (int y = size - 1; y >= 0; --y) {
        Bytes row(static_cast<std::size_t>(maskStride), 0);
        for (int x = 0; x < size; ++x)
            if (art.pixels[static_cast<std::size_t>(y * size + x)] == transparent)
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

std::uint32_t crc32(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void putChunk(Bytes& out, const char* type, const Bytes& data)
{
    put32BigEndian(out, static_cast<std::uint32_t>(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    put32BigEndian(out, crc32(body.data(), body.size()));
}

// An RGBA PNG, its pixels in one stored (uncompressed) deflate block: the
// images are tiny.
Bytes png(const Art& art)
{
    Bytes raw;
    for (int y = 0; y < art.size; ++y) {
        raw.push_back(0); // no filter
        for (int x = 0; x < art.size; ++x) {
            const int index = art.pixels[static_cast<std::size_t>(y * art.size + x)];
            const Rgb colour = palette[static_cast<std::size_t>(index == transparent ? 0 : index)];
            raw.insert(raw.end(), {colour.red, colour.green, colour.blue,
                                   static_cast<std::uint8_t>(index == transparent ? 0 : 255)});
        }
    }
    Bytes deflated{0x78, 0x01, 0x01};
    put16(deflated, static_cast<unsigned>(raw.size()));
    put16(deflated, static_cast<unsigned>(~raw.size() & 0xFFFF));
    deflated.insert(deflated.end(), raw.begin(), raw.end());
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    put32BigEndian(deflated, (b << 16) | a);

    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    put32BigEndian(header, static_cast<std::uint32_t>(art.size));
    put32BigEndian(header, static_cast<std::uint32_t>(art.size));
    header.insert(header.end(), {8, 6, 0, 0, 0});
    putChunk(out, "IHDR", header);
    putChunk(out, "IDAT", deflated);
    putChunk(out, "IEND", {});
    return out;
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
    const Art large = readArt(argv[1]);
    const Art small = readArt(argv[2]);
    const std::string dir = argv[3];
    if (large.size != 32 || small.size != 16)
        fail("the art must be 32 x 32 and 16 x 16");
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
    write(dir + "/horote2-32.png", png(large));
    write(dir + "/horote2-16.png", png(small));

    std::ostringstream source;
    source << "// Generated by make_icons from the icon art.\n#include \"resources/icon.h\"\n\n"
              "namespace resources {\nnamespace {\nconst unsigned char bytes[] = {";
    for (std::size_t i = 0; i < iconFile.size(); ++i)
        source << (i % 16 ? " " : "\n    ") << static_cast<int>(iconFile[i]) << ",";
    source << "\n};\n}\n\nstd::span<const unsigned char> iconFile() { return bytes; }\n\n} // namespace resources\n";
    writeIfChanged(dir + "/icon_data.cpp", source.str());
    return 0;
}
