/*
 * Finds the widest of several texts in one style through measureText; no texts give 0.
 */
#include "forms/platform.h"

#include <algorithm>

namespace forms {

int Platform::widestText(const std::vector<std::string>& texts, const TextStyle& style)
{
    int widest = 0;
    for (const std::string& text : texts)
        widest = std::max(widest, measureText(text, style));
    return widest;
}

} // namespace forms
