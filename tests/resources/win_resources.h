// A reader for compiled Windows resources, for the resource tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A reader for compiled Windows resources, as resource compilers write them
// (.res files) and as executables carry them (the .rsrc section of a PE file).
namespace wintest {

using Bytes = std::vector<std::uint8_t>;

struct Resource {
    int type = 0;          // ordinal type; 0 when named
    std::u16string typeName;
    int id = 0;            // ordinal name; 0 when named
    std::u16string name;
    int language = 0;
    Bytes data;
};

Bytes readFile(const std::string& path);
std::vector<Resource> readResFile(const Bytes& file);
std::vector<Resource> readExecutableResources(const Bytes& file);
const Resource* find(const std::vector<Resource>& resources, int type, int id);

// One node of a version block: key, value and children in their order.
struct VersionNode {
    std::u16string key;
    bool text = false;
    Bytes value;           // raw value bytes
    std::u16string textValue;
    std::vector<VersionNode> children;
};

VersionNode parseVersion(const Bytes& data);
std::string narrow(const std::u16string& text); // ASCII only

} // namespace wintest
