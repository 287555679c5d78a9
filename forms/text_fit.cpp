#include "forms/text_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace forms {
namespace {

// The length of the UTF-8 sequence that starts at start.
std::size_t characterLength(std::string_view line, std::size_t start)
{
    std::size_t end = start + 1;
    while (end < line.size() && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80)
        ++end;
    return end - start;
}

// The lengths in bytes of the start and of the end that every line shares,
// each of whole UTF-8 sequences, together no longer than the shortest line.
std::pair<std::size_t, std::size_t> sharedEnds(std::span<const std::string> texts)
{
    const std::string& first = texts.front();
    std::size_t start = first.size(), end = first.size();
    for (const std::string& line : texts) {
        start = std::min(start, line.size());
        end = std::min(end, line.size());
        for (std::size_t i = 0; i < start; ++i)
            if (line[i] != first[i])
                start = i;
        for (std::size_t i = 0; i < end; ++i)
            if (line[line.size() - 1 - i] != first[first.size() - 1 - i])
                end = i;
    }
    const auto continues = [&](std::size_t at) {
        return at < first.size() && (static_cast<unsigned char>(first[at]) & 0xC0) == 0x80;
    };
    while (start > 0 && continues(start))
        --start;
    const std::size_t shortest =
        std::min_element(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.size() < b.size(); })
            ->size();
    end = std::min(end, shortest - start);
    while (end > 0 && continues(first.size() - end))
        --end;
    return {start, end};
}

// Bounds on the widths of lines at one style: the start and the end all lines
// share measured once, and between them the characters side by side, give
// or take kerning. Lines that differ in few characters (captions that differ
// in their digits, say) cost a measurement or two a character, not one a
// line. A first bound from each character alone is refined where it is over
// the room.
class LineBounds {
public:
    LineBounds(std::span<const std::string> texts, const TextStyle& style, TextEngine& text)
        : style_(style), text_(text), empty_(text.measureText({}, style)), ends_(sharedEnds(texts)),
          start_(texts.front().substr(0, ends_.first)),
          end_(texts.front().substr(texts.front().size() - ends_.second))
    {
        endsAlone_ = empty_ + aloneBound(start_) + aloneBound(end_);
    }

    // The length of the runs that refine a character's bound: a run of n
    // narrows its pixel of rounding to about an n-th, and costs the engine
    // n characters to measure.
    void refineByRunsOf(int run) { run_ = run; }

    // What refining by runs of run takes off the first bound of a line at
    // the least, where the engine rounds widths up and draws a run as wide
    // as its characters: all but two n-ths of the pixel of rounding of each
    // character and shared end. Where it takes off less, more lines are left
    // to be measured whole.
    double surelyRefinedOff(std::string_view line, int run) const
    {
        const std::string_view between = line.substr(ends_.first, line.size() - ends_.first - ends_.second);
        double off = ((start_.empty() ? 0 : 1) + (end_.empty() ? 0 : 1)) * (1 - 2.0 / endRun);
        for (std::size_t start = 0; start < between.size(); start += characterLength(between, start))
            off += 1 - 2.0 / run;
        return off;
    }

    double of(std::string_view line, bool refined)
    {
        // Kerning is drawn to the font's size: an eighth of its height,
        // two pixels at the designed size, more at a larger scale.
        const double kerningAllowance = style_.pixelHeight / 8.0;
        double bound = endsBound(refined) + kerningAllowance;
        const std::string_view between = line.substr(ends_.first, line.size() - ends_.first - ends_.second);
        for (std::size_t start = 0, length = 0; start < between.size(); start += length) {
            length = characterLength(between, start);
            bound += characterBound(between.substr(start, length), refined);
        }
        return bound;
    }

private:
    // The shared start and end, each measured alone, then, as a character
    // is, as a run where the room needs it: the more of the line they are,
    // the more lines that fit a pixel of rounding each leaves to be
    // measured whole.
    double aloneBound(const std::string& end)
    {
        return end.empty() ? 0 : text_.measureText(end, style_) - empty_ + 1.0;
    }
    double endsBound(bool refined)
    {
        if (refined && endsRefined_ < 0)
            endsRefined_ = empty_ + refinedEnd(start_) + refinedEnd(end_);
        return refined ? endsRefined_ : endsAlone_;
    }
    double refinedEnd(const std::string& end)
    {
        return end.empty() ? 0 : refinedBound(end, text_.measureText(end, style_) - empty_, endRun);
    }

    struct Bound {
        double alone = -1; // measured alone, with the pixel its rounding may hide
        double refined = -1;
    };

    double characterBound(std::string_view character, bool refined)
    {
        Bound* known;
        if (character.size() == 1) {
            known = &asciiBounds_[static_cast<unsigned char>(character[0])];
        } else {
            auto found = otherBounds_.find(character);
            if (found == otherBounds_.end())
                found = otherBounds_.emplace(character, Bound{}).first;
            known = &found->second;
        }
        if (known->alone < 0)
            known->alone = text_.measureText(std::string(character), style_) - empty_ + 1.0;
        if (refined && known->refined < 0)
            known->refined = refinedBound(std::string(character), known->alone - 1, run_);
        return refined ? known->refined : known->alone;
    }

    // A bound on the width of a character wherever it stands in a line, in
    // fractional pixels, beyond what the engine adds to any line (the width
    // of an empty line). An engine rounds each width to a whole pixel; a run
    // of the character narrows that to a fraction of a pixel (a run of 32 to
    // a thirty-second, so that a line of a few pixels to spare is rarely left
    // to be measured whole), unless the run is drawn narrower than its
    // characters (joined into ligatures, say). A shared end, itself much of
    // a line, is refined by a shorter run.
    static constexpr int endRun = 8;
    double refinedBound(const std::string& character, double one, int run)
    {
        std::string copies;
        for (int i = 0; i < run; ++i)
            copies += character;
        const int all = text_.measureText(copies, style_) - empty_;
        return all + run >= run * one ? std::min(one + 1.0, (all + 1.0) / run) : one + 1.0;
    }

    const TextStyle& style_;
    TextEngine& text_;
    int empty_;
    std::pair<std::size_t, std::size_t> ends_;
    std::string start_, end_;
    double endsAlone_;
    double endsRefined_ = -1;
    int run_ = 32;
    std::array<Bound, 256> asciiBounds_;
    std::map<std::string, Bound, std::less<>> otherBounds_;
};

// What a trial of one height found: whether every line fits, and the widest
// line it measured, which the next trial measures first.
struct Trial {
    bool fits;
    std::size_t widest;
    int width;
};

// Whether every line fits within room at style. The line found widest so far
// is measured first: at a height that is too large it alone shows it. Where
// it fits, only the lines whose bounds, refined, are still over the room are
// measured whole, the widest bound first.
Trial tryStyle(std::span<const std::string> texts, std::size_t widest, const TextStyle& style, int room,
               TextEngine& text)
{
    Trial trial{true, widest, text.measureText(texts[widest], style)};
    if (trial.width > room || texts.size() == 1)
        return {trial.width <= room, widest, trial.width};
    LineBounds bounds(texts, style, text);
    const auto overTheRoom = [&](double bound) { return std::ceil(bound) > room; };
    std::vector<std::pair<double, std::size_t>> overRoom;
    for (std::size_t line = 0; line < texts.size(); ++line)
        if (const double bound = bounds.of(texts[line], false); line != widest && overTheRoom(bound))
            overRoom.emplace_back(bound, line);
    // Short runs where they surely bring every such line under the room,
    // long ones where lines are tighter than that.
    constexpr int shortRun = 8, longRun = 32;
    const bool shortRunsDo = std::all_of(overRoom.begin(), overRoom.end(), [&](const auto& over) {
        return !overTheRoom(over.first - bounds.surelyRefinedOff(texts[over.second], shortRun));
    });
    bounds.refineByRunsOf(shortRunsDo ? shortRun : longRun);
    std::vector<std::pair<double, std::size_t>> stillOver;
    for (const auto& [firstBound, line] : overRoom)
        if (const double bound = bounds.of(texts[line], true); overTheRoom(bound))
            stillOver.emplace_back(bound, line);
    overRoom = std::move(stillOver);
    std::sort(overRoom.rbegin(), overRoom.rend());
    for (const auto& [bound, line] : overRoom) {
        const int width = text.measureText(texts[line], style);
        if (width > trial.width)
            trial = {width <= room, line, width};
        if (!trial.fits)
            break;
    }
    return trial;
}

// The first guess at the widest line: the one of most characters, the line
// shown where it is one of them.
std::size_t longest(std::span<const std::string> texts, std::string_view shown)
{
    const auto characters = [](const std::string& line) {
        return std::count_if(line.begin(), line.end(),
                             [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; });
    };
    std::size_t found = 0;
    auto most = characters(texts.front());
    for (std::size_t line = 1; line < texts.size(); ++line)
        if (const auto count = characters(texts[line]); count > most || (count == most && texts[line] == shown)) {
            found = line;
            most = count;
        }
    return found;
}

} // namespace

TextStyle fittedTextStyle(const TextStyle& designed, int width, std::span<const std::string> texts,
                          TextEngine& engine, std::string_view shown)
{
    if (texts.empty() || designed.pixelHeight <= 1)
        return designed;
    TextWidths text(engine);
    const int room = width - 2;
    // Heights between fitting (known to fit; 0 for none) and tooLarge (known
    // not to) are tried: the one at which the widest line found would just
    // fit, as a width grows about in step with the height, then the next
    // larger ones, until the two meet.
    int fitting = 0, tooLarge = designed.pixelHeight + 1;
    TextStyle style = designed;
    std::size_t widest = longest(texts, shown);
    while (fitting + 1 < tooLarge) {
        const Trial trial = tryStyle(texts, widest, style, room, text);
        widest = trial.widest;
        if (trial.fits) {
            fitting = style.pixelHeight;
            style.pixelHeight = fitting + 1;
            continue;
        }
        tooLarge = style.pixelHeight;
        const int justFitting =
            trial.width > 0 ? static_cast<int>(style.pixelHeight * std::max(room, 0) / static_cast<double>(trial.width)) : 0;
        style.pixelHeight = std::clamp(justFitting, fitting + 1, std::max(fitting + 1, tooLarge - 1));
    }
    style.pixelHeight = std::max(fitting, 1);
    return style;
}

int TextWidths::measureText(const std::string& text, const TextStyle& style)
{
    auto styleWidths = std::find_if(widths_.begin(), widths_.end(), [&](const auto& known) {
        return known.first == style;
    });
    if (styleWidths == widths_.end())
        styleWidths = widths_.insert(widths_.end(), {style, {}});
    auto& lines = styleWidths->second;
    auto found = lines.find(text);
    if (found == lines.end())
        found = lines.emplace(text, engine_.measureText(text, style)).first;
    return found->second;
}

} // namespace forms
