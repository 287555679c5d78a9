#include "forms/text_engine.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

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
    // Every platform says so alike, once: without a face of ours the engine's
    // own may have no Japanese at all, and the captions show boxes.
    static std::atomic_flag told;
    if (!told.test_and_set())
        std::fputs("horote2: no Japanese gothic face is installed, so Japanese text may show as boxes; "
                   "the packages fonts-ipafont-gothic, fonts-noto-cjk and fonts-vlgothic each provide one\n",
                   stderr);
    return std::nullopt;
}

int overstrikeOf(const TextStyle& style)
{
    return style.weight >= 600 ? std::max(1, static_cast<int>(std::lround(style.pixelHeight / 11.0))) : 0;
}

} // namespace forms
