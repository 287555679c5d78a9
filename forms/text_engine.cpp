#include "forms/text_engine.h"

namespace forms {

std::span<const char* const> substituteFaces()
{
    // Windows' own faces first, then those of Linux distributions.
    static constexpr const char* faces[] = {"MS PGothic", "Meiryo UI",        "Yu Gothic UI", "IPAPGothic",
                                            "IPA Pゴシック", "Noto Sans CJK JP", "VL PGothic"};
    return faces;
}

} // namespace forms
