#include "forms/text_engine.h"

#include <algorithm>

namespace forms {

std::span<const char* const> substituteFaces()
{
    // Windows' own faces first, then those of Linux distributions.
    static constexpr const char* faces[] = {"MS PGothic", "Meiryo UI",        "Yu Gothic UI", "IPAPGothic",
                                            "IPA Pゴシック", "Noto Sans CJK JP", "VL PGothic"};
    return faces;
}

int TextEngine::widestText(const std::vector<std::string>& texts, const TextStyle& style)
{
    int widest = 0;
    for (const std::string& text : texts)
        widest = std::max(widest, measureText(text, style));
    return widest;
}

} // namespace forms
