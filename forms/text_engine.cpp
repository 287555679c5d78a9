#include "forms/text_engine.h"

#include <algorithm>
#include <cmath>

namespace forms {

std::span<const char* const> substituteFaces()
{
    // Windows' own faces first, then those of Linux distributions.
    static constexpr const char* faces[] = {"MS PGothic", "Meiryo UI",        "Yu Gothic UI", "IPAPGothic",
                                            "IPA Pゴシック", "Noto Sans CJK JP", "VL PGothic"};
    return faces;
}

std::optional<std::string> resolveFace(const std::string& face,
                                       const std::function<bool(const std::string&)>& installed)
{
    if (installed(face))
        return face;
    for (const char* substitute : substituteFaces())
        if (installed(substitute))
            return substitute;
    return std::nullopt;
}

int overstrikeOf(const TextStyle& style)
{
    return style.weight >= 600 ? std::max(1, static_cast<int>(std::lround(style.pixelHeight / 11.0))) : 0;
}

} // namespace forms
