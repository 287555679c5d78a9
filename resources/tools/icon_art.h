// The icon art, shared by the tools that turn it into icon files.
//
// The art is one character a pixel, one line a row: '.' is transparent, and
// 0-9, A-F index the standard 16-colour palette.

#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace icon_art {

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

    int at(int x, int y) const { return pixels[static_cast<std::size_t>(y * size + x)]; }
};

[[noreturn]] inline void fail(const std::string& message)
{
    std::cerr << "icon tools: " << message << '\n';
    std::exit(1);
}

inline Art readArt(const std::string& path)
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

// Reads the 32 x 32 and the 16 x 16 art.
inline std::array<Art, 2> readLargeAndSmall(const char* largePath, const char* smallPath)
{
    std::array<Art, 2> art{readArt(largePath), readArt(smallPath)};
    if (art[0].size != 32 || art[1].size != 16)
        fail("the art must be 32 x 32 and 16 x 16");
    return art;
}

} // namespace icon_art
