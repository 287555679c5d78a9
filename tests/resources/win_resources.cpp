// A reader for compiled Windows resources, for the resource tests.
#include "win_resources.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace wintest {
namespace {

// The bounds check that u32 and the string readers rest on: a name without its terminator ends in
// this exception, not in a read past the buffer.
std::uint16_t u16(const Bytes& b, std::size_t at)
{
    if (at + 2 > b.size())
        throw std::runtime_error("truncated resource data");
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t u32(const Bytes& b, std::size_t at) { return u16(b, at) | (static_cast<std::uint32_t>(u16(b, at + 2)) << 16); }

// Rounds up to a multiple of four: 5 gives 8, and 8 stays 8. Offsets count from the start of the
// buffer, so the data has to begin at its first byte.
std::size_t align4(std::size_t at) { return (at + 3) & ~std::size_t{3}; }

// An ordinal (0xFFFF, id) or a NUL-terminated UTF-16 name.
std::size_t readNameOrId(const Bytes& b, std::size_t at, int& id, std::u16string& name)
{
    // Returns the offset just past what was read. An ordinal leaves name empty; a name leaves id
    // as it was, which is 0 in a new Resource.
    if (u16(b, at) == 0xFFFF) {
        id = u16(b, at + 2);
        return at + 4;
    }
    for (; u16(b, at) != 0; at += 2)
        name.push_back(static_cast<char16_t>(u16(b, at)));
    return at + 2;
}

// Moves the caller's at past the terminator, so that parsing can go on from there.
std::u16string readString(const Bytes& b, std::size_t& at)
{
    std::u16string text;
    for (; u16(b, at) != 0; at += 2)
        text.push_back(static_cast<char16_t>(u16(b, at)));
    at += 2;
    return text;
}

// Reads one node and, by recursion, its children. The length counts the node from its first byte
// with its children, but not the padding after it. A "FileVersion" node at 0 with the value "1.00"
// has a 6-byte head and a 24-byte key, so its value starts at 32, its length is 42 and the next
// node starts at 44.
VersionNode parseNode(const Bytes& b, std::size_t start)
{
    VersionNode node;
    const std::size_t length = u16(b, start);
    const std::size_t valueLength = u16(b, start + 2);
    node.text = u16(b, start + 4) == 1;
    std::size_t at = start + 6;
    node.key = readString(b, at);
    at = align4(at);
    // Text values give their length in characters, binary ones in bytes: "1.00" with its
    // terminator counts 5 and takes 10 bytes.
    const std::size_t valueBytes = node.text ? valueLength * 2 : valueLength;
    node.value.assign(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + valueBytes));
    // Zero units are skipped, so textValue holds no terminator and compares equal to plain text.
    if (node.text)
        for (std::size_t i = 0; i + 1 < valueBytes; i += 2)
            if (const auto c = u16(b, at + i))
                node.textValue.push_back(static_cast<char16_t>(c));
    at = align4(at + valueBytes);
    // What is left of the node's length after its value is children. A node without any is already
    // at its end here.
    while (at < start + length) {
        node.children.push_back(parseNode(b, at));
        // The child's length leaves out its padding, so the next child is found by rounding up.
        at = align4(at + u16(b, at));
    }
    return node;
}

} // namespace

Bytes readFile(const std::string& path)
{
    // Binary mode keeps Windows from translating line ends, which would shift every offset.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Walks the entries one after another, each a header followed by its data, and keeps them in file
// order.
std::vector<Resource> readResFile(const Bytes& file)
{
    std::vector<Resource> resources;
    for (std::size_t at = 0; at < file.size();) {
        const std::uint32_t dataSize = u32(file, at);
        const std::uint32_t headerSize = u32(file, at + 4);
        Resource resource;
        // Type and name follow each other without padding; only the end of the pair is aligned.
        // With two ordinals the fixed fields start at 16 and the language is at 22.
        std::size_t field = readNameOrId(file, at + 8, resource.type, resource.typeName);
        field = align4(readNameOrId(file, field, resource.id, resource.name));
        resource.language = u16(file, field + 6);
        const std::size_t data = at + headerSize;
        resource.data.assign(file.begin() + static_cast<std::ptrdiff_t>(data),
                             file.begin() + static_cast<std::ptrdiff_t>(data + dataSize));
        // Drops the empty entry of type 0 with which a 32-bit .res file begins.
        if (dataSize != 0 || resource.type != 0)
            resources.push_back(std::move(resource));
        at = align4(data + dataSize);
    }
    return resources;
}

// Finds the section that holds the resource directory, then walks the directory tree in it. Throws
// if the file has no PE signature or no section covers the directory's address.
std::vector<Resource> readExecutableResources(const Bytes& file)
{
    const std::uint32_t pe = u32(file, 0x3C);
    if (u32(file, pe) != 0x00004550)
        throw std::runtime_error("not a PE file");
    const std::size_t sections = u16(file, pe + 6);
    const std::size_t optionalSize = u16(file, pe + 20);
    // The optional header follows the 4-byte signature and the 20-byte file header.
    const std::size_t optional = pe + 24;
    const bool pe32plus = u16(file, optional) == 0x20B;
    // The 64-bit form has wider fields before the data directories, so they start 16 bytes later.
    // The resource directory is the third, at index 2, with 8 bytes to each.
    const std::size_t directories = optional + (pe32plus ? 112 : 96);
    const std::uint32_t resourceRva = u32(file, directories + 2 * 8);
    std::size_t sectionTable = optional + optionalSize;
    std::int64_t rvaToOffset = 0;
    std::uint32_t base = 0;
    bool found = false;
    for (std::size_t i = 0; i < sections; ++i, sectionTable += 40) {
        const std::uint32_t virtualAddress = u32(file, sectionTable + 12);
        const std::uint32_t rawSize = u32(file, sectionTable + 16);
        const std::uint32_t rawOffset = u32(file, sectionTable + 20);
        if (resourceRva >= virtualAddress && resourceRva < virtualAddress + rawSize) {
            // The difference is signed because a section usually lies lower in the file than in
            // memory: address 0x5000 stored at 0x3000 gives -0x2000.
            rvaToOffset = static_cast<std::int64_t>(rawOffset) - virtualAddress;
            base = static_cast<std::uint32_t>(resourceRva + rvaToOffset);
            found = true;
        }
    }
    if (!found)
        throw std::runtime_error("no resource section");

    std::vector<Resource> resources;
    // Three levels: type, name, language.
    const auto entries = [&](std::uint32_t directory, auto&& visit) {
        // Named entries and numbered entries have separate counts but form one list after the
        // 16-byte directory header.
        const std::size_t count = u16(file, base + directory + 12) + u16(file, base + directory + 14);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t entry = base + directory + 16 + i * 8;
            visit(u32(file, entry), u32(file, entry + 4));
        }
    };
    const auto nameOf = [&](std::uint32_t value, int& id, std::u16string& name) {
        // The high bit marks a name: the rest is its offset from the root directory, where a
        // character count precedes the text and no terminator follows.
        if (value & 0x80000000u) {
            const std::size_t at = base + (value & 0x7FFFFFFFu);
            for (std::size_t i = 0; i < u16(file, at); ++i)
                name.push_back(static_cast<char16_t>(u16(file, at + 2 + i * 2)));
        } else {
            id = static_cast<int>(value);
        }
    };
    // In the two upper levels the high bit of an entry's value marks a subdirectory and is masked
    // off to get its offset. At the language level the value leads to the data's description and
    // is used as it is.
    entries(0, [&](std::uint32_t typeKey, std::uint32_t typeValue) {
        entries(typeValue & 0x7FFFFFFFu, [&](std::uint32_t nameKey, std::uint32_t nameValue) {
            entries(nameValue & 0x7FFFFFFFu, [&](std::uint32_t languageKey, std::uint32_t dataEntry) {
                Resource resource;
                nameOf(typeKey, resource.type, resource.typeName);
                nameOf(nameKey, resource.id, resource.name);
                resource.language = static_cast<int>(languageKey);
                const std::size_t entry = base + dataEntry;
                // Unlike the offsets inside the tree, which count from its root, this is an
                // address in the loaded image and needs the section's shift: 0x5100 becomes 0x3100
                // with the numbers above.
                const auto offset = static_cast<std::size_t>(u32(file, entry) + rvaToOffset);
                resource.data.assign(file.begin() + static_cast<std::ptrdiff_t>(offset),
                                     file.begin() + static_cast<std::ptrdiff_t>(offset + u32(file, entry + 4)));
                resources.push_back(std::move(resource));
            });
        });
    });
    return resources;
}

// Returns the first match whatever its language, or null. The pointer goes into the caller's
// vector and holds only as long as that is neither changed nor destroyed.
const Resource* find(const std::vector<Resource>& resources, int type, int id)
{
    for (const Resource& resource : resources)
        if (resource.type == type && resource.id == id)
            return &resource;
    return nullptr;
}

VersionNode parseVersion(const Bytes& data) { return parseNode(data, 0); }

// Cuts each 16-bit unit down to one char, so other characters would come out garbled.
std::string narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

} // namespace wintest
