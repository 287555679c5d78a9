// The icon file's images, and the icon group and version block compiled and in the executable.
#include <gtest/gtest.h>

#include "win_resources.h"

namespace {

using wintest::Bytes;

const std::string iconDir = HOROTE2_ICON_DIR;

// Bytes are stored lowest first. Nothing checks the range, so at has to lie at least four bytes
// before the end of b.
std::uint32_t le32(const Bytes& b, std::size_t at)
{
    return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24);
}
unsigned le16(const Bytes& b, std::size_t at) { return static_cast<unsigned>(b[at] | b[at + 1] << 8); }

// Copies the bytes out. The whole range has to lie inside b, because the iterators are not
// checked.
Bytes slice(const Bytes& b, std::size_t at, std::size_t size)
{
    return Bytes(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + size));
}

// Whether the mask marks pixel (x, y) of an icon image transparent.
bool transparentAt(const Bytes& image, int size, int x, int y)
{
    // A mask row holds one bit per pixel, padded to four bytes: 32 pixels fill it, 16 pixels use
    // two bytes and leave two.
    const std::size_t maskStride = 4;
    const std::size_t colourBytes = static_cast<std::size_t>(size * size / 2);
    // Rows are stored from the bottom up, so y = 0 is the last one.
    const std::size_t row = static_cast<std::size_t>(size - 1 - y);
    // The mask comes after the 40-byte header, 16 palette entries of four bytes and the colour
    // pixels at half a byte each. For pixel (0, 0) of the large image this gives 40 + 64 + 512 +
    // 31 * 4 = byte 740, whose top bit is the leftmost pixel.
    const std::size_t at = 40 + 64 + colourBytes + row * maskStride + static_cast<std::size_t>(x / 8);
    return (image[at] & (0x80 >> (x % 8))) != 0;
}

// The palette index, 0 to 15, of pixel (x, y). Two pixels share a byte, the even x in its high
// half. Pixel (11, 16) of the large image is in byte 40 + 64 + 15 * 16 + 5 = 349, in the low half.
int colourIndexAt(const Bytes& image, int size, int x, int y)
{
    const std::size_t stride = static_cast<std::size_t>(size / 2 + 3) / 4 * 4;
    const std::size_t at = 40 + 64 + static_cast<std::size_t>(size - 1 - y) * stride + static_cast<std::size_t>(x / 2);
    return x % 2 ? image[at] & 0xF : image[at] >> 4;
}

// The expected values shared by the icon file and the Windows resources. The id is the number of
// the icon resource and also names the file that holds the image's expected bytes.
struct IconImage {
    const char* name;
    int size;
    std::size_t bytes;
    int id;
};
// The order matters: entry i of the icon file and of the icon group is compared with element i
// here. The sizes add up from header, palette, colours and mask: 40 + 64 + 512 + 128 = 744 and 40
// + 64 + 128 + 64 = 296.
const IconImage images[] = {{"large", 32, 744, 30001}, {"small", 16, 296, 30002}};

TEST(IconFile, HoldsTheLargeThenTheSmallImageWithStandardPaletteAndMask)
{
    const Bytes icon = wintest::readFile(iconDir + "/horote2.ico");
    // A 6-byte header, two 16-byte entries and both images: 6 + 32 + 744 + 296. This stops the
    // test before the unchecked reads below could run past a shorter file.
    ASSERT_EQ(icon.size(), 1078u);
    EXPECT_EQ(le16(icon, 0), 0u);
    EXPECT_EQ(le16(icon, 2), 1u);
    ASSERT_EQ(le16(icon, 4), 2u);
    const std::uint8_t standardPalette[16][3] = {
        {0, 0, 0},       {0x80, 0, 0},    {0, 0x80, 0},    {0x80, 0x80, 0}, {0, 0, 0x80},    {0x80, 0, 0x80},
        {0, 0x80, 0x80}, {0xC0, 0xC0, 0xC0}, {0x80, 0x80, 0x80}, {0xFF, 0, 0}, {0, 0xFF, 0},    {0xFF, 0xFF, 0},
        {0, 0, 0xFF},    {0xFF, 0, 0xFF}, {0, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF}};
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& expected = images[i];
        // Entries start at bytes 6 and 22. Within one, the image's size is at 8 and its offset
        // from the start of the file at 12.
        const std::size_t entry = 6 + 16 * i;
        EXPECT_EQ(icon[entry], expected.size) << expected.name;
        EXPECT_EQ(icon[entry + 2], 16) << expected.name;
        EXPECT_EQ(le16(icon, entry + 6), 4u) << expected.name;
        ASSERT_EQ(le32(icon, entry + 8), expected.bytes) << expected.name;
        const Bytes image = slice(icon, le32(icon, entry + 12), expected.bytes);
        EXPECT_EQ(le32(image, 0), 40u);
        EXPECT_EQ(le32(image, 4), static_cast<std::uint32_t>(expected.size));
        // The height in the header counts the colour rows and the mask rows together, so it is 64
        // for the large image and 32 for the small one.
        EXPECT_EQ(le32(image, 8), static_cast<std::uint32_t>(expected.size * 2));
        EXPECT_EQ(le16(image, 14), 4u) << "bits per pixel";
        // Palette entries are stored blue, green, red and a spare byte, while the table above
        // lists red first, hence the reversed offsets.
        for (std::size_t c = 0; c < 16; ++c) {
            EXPECT_EQ(image[40 + c * 4 + 2], standardPalette[c][0]);
            EXPECT_EQ(image[40 + c * 4 + 1], standardPalette[c][1]);
            EXPECT_EQ(image[40 + c * 4 + 0], standardPalette[c][2]);
        }
        // Transparent around the light, opaque on it: corners and the top
        // row are clear; the middle column down the housing is solid.
        const int s = expected.size;
        EXPECT_TRUE(transparentAt(image, s, 0, 0));
        EXPECT_TRUE(transparentAt(image, s, s - 1, s - 1));
        EXPECT_TRUE(transparentAt(image, s, 0, s / 2));
        // The first row tested is 3 in the large image and 2 in the small one; the rows above it
        // are left untested in this column.
        for (int y = s / 16 + 1; y < s; ++y)
            EXPECT_FALSE(transparentAt(image, s, s / 2, y)) << expected.name << " row " << y;
        // The resource checks compare with these same files, which ties the icon file's images to
        // those in the Windows build.
        EXPECT_EQ(image, wintest::readFile(iconDir + "/icon_" + std::to_string(expected.id) + ".bin"));
    }
}

TEST(IconFile, LampsAreRedYellowGreenFromTheTop)
{
    const Bytes icon = wintest::readFile(iconDir + "/horote2.ico");
    // Bytes 18 and 34 are the offset fields of the first and second entry, so each image is found
    // where the file says it is.
    const Bytes large = slice(icon, le32(icon, 6 + 12), 744);
    EXPECT_EQ(colourIndexAt(large, 32, 16, 6), 9);   // red
    EXPECT_EQ(colourIndexAt(large, 32, 16, 16), 11); // yellow
    EXPECT_EQ(colourIndexAt(large, 32, 16, 26), 10); // green
    EXPECT_EQ(colourIndexAt(large, 32, 11, 16), 6);  // dark cyan housing
    const Bytes small = slice(icon, le32(icon, 6 + 16 + 12), 296);
    // The same places at half the large image's coordinates.
    EXPECT_EQ(colourIndexAt(small, 16, 8, 3), 9);
    EXPECT_EQ(colourIndexAt(small, 16, 8, 8), 11);
    EXPECT_EQ(colourIndexAt(small, 16, 8, 13), 10);
    EXPECT_EQ(colourIndexAt(small, 16, 5, 8), 7); // grey housing
}

#ifdef HOROTE2_RES_FILE

// Checks the resources that the Windows build carries: icon group 1 with its
// two images, and the version block in Japanese.
void expectWindowsResources(const std::vector<wintest::Resource>& resources)
{
    // The numbers Windows gives to the resource types icon, icon group and version.
    constexpr int iconType = 3, groupType = 14, versionType = 16;
    const auto* group = wintest::find(resources, groupType, 1);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->language, 0);
    // A group entry takes 14 bytes, not the file's 16: it ends in a two-byte icon id where the
    // file has a four-byte offset. The id leads to the separate icon resource looked up below.
    ASSERT_EQ(group->data.size(), 6u + 2 * 14);
    EXPECT_EQ(le16(group->data, 4), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& expected = images[i];
        const std::size_t entry = 6 + 14 * i;
        EXPECT_EQ(group->data[entry], expected.size);
        EXPECT_EQ(le32(group->data, entry + 8), expected.bytes);
        EXPECT_EQ(le16(group->data, entry + 12), static_cast<unsigned>(expected.id));
        const auto* image = wintest::find(resources, iconType, expected.id);
        ASSERT_NE(image, nullptr) << expected.id;
        EXPECT_EQ(image->language, 0);
        EXPECT_EQ(image->data, wintest::readFile(iconDir + "/icon_" + std::to_string(expected.id) + ".bin"));
    }

    const auto* version = wintest::find(resources, versionType, 1);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->language, 0x0411);
    const auto root = wintest::parseVersion(version->data);
    EXPECT_EQ(wintest::narrow(root.key), "VS_VERSION_INFO");
    // Thirteen four-byte fields, which the loop below reads without a bounds check.
    ASSERT_EQ(root.value.size(), 52u);
    // A version is two 16-bit halves in each word, so 0x00010000 in the high word is 1.0.
    const std::uint32_t fixed[] = {0xFEEF04BD, 0x00010000, 0x00010000, 0, 0x00010000, 0, 0, 0, 0x4, 0x1, 0, 0, 0};
    const char* fixedNames[] = {"signature", "struct version", "file version high", "file version low",
                                "product version high", "product version low", "flags mask", "flags", "os",
                                "file type", "subtype", "date high", "date low"};
    for (std::size_t i = 0; i < 13; ++i)
        EXPECT_EQ(le32(root.value, i * 4), fixed[i]) << fixedNames[i];

    ASSERT_EQ(root.children.size(), 2u);
    const auto& var = root.children[0];
    EXPECT_EQ(wintest::narrow(var.key), "VarFileInfo");
    ASSERT_EQ(var.children.size(), 1u);
    EXPECT_EQ(wintest::narrow(var.children[0].key), "Translation");
    // Two little-endian words, language 0x0411 (Japanese) and code page 0x04B0 (Unicode). The key
    // of the string table below spells the same pair in hexadecimal.
    EXPECT_EQ(var.children[0].value, (Bytes{0x11, 0x04, 0xB0, 0x04}));

    const auto& strings = root.children[1];
    EXPECT_EQ(wintest::narrow(strings.key), "StringFileInfo");
    ASSERT_EQ(strings.children.size(), 1u);
    EXPECT_EQ(wintest::narrow(strings.children[0].key), "041104B0");
    // A list of pairs and not a map, so that the order of the strings and any duplicate count in
    // the comparison too.
    std::vector<std::pair<std::string, std::string>> table;
    for (const auto& entry : strings.children[0].children)
        table.emplace_back(wintest::narrow(entry.key), wintest::narrow(entry.textValue));
    const std::vector<std::pair<std::string, std::string>> expected{
        {"CompanyName", HOROTE2_COMPANY_NAME}, {"ProductName", "horote2"},     {"FileVersion", "1.00"},
        {"ProductVersion", "1.00"},            {"InternalName", "horote2"},    {"OriginalFilename", "horote2.exe"}};
    EXPECT_EQ(table, expected);
}

TEST(WindowsResources, CompiledScriptHoldsTheIconGroupAndTheVersionBlock)
{
    expectWindowsResources(wintest::readResFile(wintest::readFile(HOROTE2_RES_FILE)));
}

#endif

#ifdef HOROTE2_WINDOWS_EXE
// Applies the same checks to the linked program, where the resources are reached through the
// section's directory tree instead of a flat list.
TEST(WindowsResources, TheExecutableCarriesThem)
{
    expectWindowsResources(wintest::readExecutableResources(wintest::readFile(HOROTE2_WINDOWS_EXE)));
}
#endif

} // namespace
