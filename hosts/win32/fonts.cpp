#include "hosts/win32/win32_platform.h"

// Text with GDI: the face asked for or one that stands in for it, each font
// made once, bold overstruck where the face has none of its own.
namespace forms::win32 {
namespace {

// What the machine has of a face: whether it has it at all, and whether it
// has a bold style of its own.
struct FaceStyles {
    bool installed = false;
    bool bold = false;
};

FaceStyles stylesOf(const std::wstring& face, BYTE charset)
{
    LOGFONTW wanted{};
    wanted.lfCharSet = charset;
    face.copy(wanted.lfFaceName, LF_FACESIZE - 1);
    FaceStyles styles;
    HDC screen = GetDC(nullptr);
    // One call for each style of the face.
    EnumFontFamiliesExW(
        screen, &wanted,
        [](const LOGFONTW* style, const TEXTMETRICW*, DWORD, LPARAM found) -> int {
            auto& seen = *reinterpret_cast<FaceStyles*>(found);
            seen.installed = true;
            seen.bold = seen.bold || style->lfWeight >= FW_SEMIBOLD;
            return 1;
        },
        reinterpret_cast<LPARAM>(&styles), 0);
    ReleaseDC(nullptr, screen);
    return styles;
}

// The requested face, or the first installed one of those that stand in for
// it; the window system's own choice when none is.
InstalledFace installedFace(const std::string& face, BYTE charset)
{
    FaceStyles styles; // of the face looked at last, which is the one found
    const auto found = resolveFace(face, [&](const std::string& name) {
        styles = stylesOf(wide(name), charset);
        return styles.installed;
    });
    return found ? InstalledFace{wide(*found), styles.bold} : InstalledFace{wide(face), false};
}

} // namespace

Win32Platform::GdiFont Win32Platform::font(const TextStyle& style)
{
    for (const auto& [known, font] : fonts_)
        if (known == style)
            return font;
    const auto charset = static_cast<BYTE>(style.charset);
    // A face is looked up once, not again for each size a caption is tried at.
    auto found = faces_.find({style.face, charset});
    if (found == faces_.end())
        found = faces_.emplace(std::make_pair(style.face, charset), installedFace(style.face, charset)).first;
    const InstalledFace& face = found->second;
    const int overstrike = face.bold ? 0 : overstrikeOf(style);
    // A negative height asks for the height of the characters, not of the cell.
    HFONT created = CreateFontW(-style.pixelHeight, 0, 0, 0, overstrike ? FW_NORMAL : style.weight,
                                style.italic, style.underline, style.strikeout, charset, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS,
                                face.name.c_str());
    return fonts_.emplace_back(style, GdiFont{created, overstrike}).second;
}

// Measured in the device context drawText draws with, so with its very face.
int Win32Platform::measureText(const std::string& text, const TextStyle& style)
{
    const GdiFont chosen = font(style);
    HGDIOBJ previous = SelectObject(memory_, chosen.handle);
    const std::wstring line = wide(text);
    SIZE size{};
    GetTextExtentPoint32W(memory_, line.c_str(), static_cast<int>(line.size()), &size);
    SelectObject(memory_, previous);
    return size.cx + chosen.overstrike;
}

// The view is the DIB section itself: GDI draws straight into its pixels.
void Win32Platform::drawText(const BitmapView& view, const PixelRect& clip, int x, int y,
                             const std::string& text, const TextStyle& style, Colour colour)
{
    HRGN region = CreateRectRgn(clip.left, clip.top, clip.right, clip.bottom);
    SelectClipRgn(memory_, region);
    DeleteObject(region);
    const GdiFont chosen = font(style);
    HGDIOBJ previous = SelectObject(memory_, chosen.handle);
    SetTextColor(memory_, colorRef(colour));
    const std::wstring line = wide(text);
    for (int offset = 0; offset <= chosen.overstrike; ++offset)
        TextOutW(memory_, x + offset, y, line.c_str(), static_cast<int>(line.size()));
    SelectObject(memory_, previous);
    SelectClipRgn(memory_, nullptr);
    GdiFlush();
    // GDI clears the alpha byte of what it draws; the view's pixels keep it set.
    for (int row = clip.top; row < clip.bottom; ++row)
        for (std::uint32_t* pixel = view.at(clip.left, row); pixel != view.at(clip.right, row); ++pixel)
            *pixel |= 0xFF000000u;
}

} // namespace forms::win32
