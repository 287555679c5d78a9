/*
 * Runs one form on Qt Widgets. start builds the window, raises Load and shows the result; from
 * then on each user notification passes through deliverNotification, which runs the handler and
 * presents its changes. reportError and endProgram set ended_ before calling endProcess_, so if
 * that function returns, later notifications are dropped. For the form's painting, the host
 * supplies system colours and draws captions from cached fonts and layouts.
 */
#include "forms/qt/qt_host.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPalette>

#include "forms/qt/form_window.h"

namespace forms::qt {

void QtHost::endProcessNow(int status)
{
    // _Exit runs no destructors or exit handlers and need not write out buffered streams, so they
    // are all flushed first.
    std::fflush(nullptr);
    std::_Exit(status);
}

QtHost::QtHost(ProcessEnd endProcess) : endProcess_(std::move(endProcess)) {}

// Defined here because destroying window_ needs the complete FormWindow type, which the header
// only declares.
QtHost::~QtHost() = default;

bool QtHost::start(Form& form)
{
    form.setPeer(this);
    window_ = std::make_unique<FormWindow>(form, *this);
    // Load runs with the window built but not yet shown, so the first painting already has what
    // Load changed.
    if (!deliver(*this, [&] {
            if (form.onLoad)
                form.onLoad();
        }))
        return false;
    window_->showFirst();
    return true;
}

void QtHost::deliverNotification(const std::function<void()>& handler)
{
    if (ended_)
        return;
    // A handler can succeed and still have ended the program, so ended_ is tested again after it.
    if (deliver(*this, handler) && !ended_)
        window_->presentChanges();
}

Colour QtHost::systemColour(int index) const
{
    // The window-text colour is the one the program uses; others fall back to
    // the window colour.
    const QPalette palette = QApplication::palette();
    const QColor colour =
        palette.color(index == systemColourIndex(windowTextColour) ? QPalette::WindowText : QPalette::Window);
    return rgb(colour.red(), colour.green(), colour.blue());
}

QFont QtHost::qtFont(const Font& font, int pixelSize)
{
    QFont qfont;
    qfont.setFamilies({QString::fromStdString(font.face), QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"),
                       QStringLiteral("IPA Pゴシック"), QStringLiteral("Noto Sans CJK JP"),
                       QStringLiteral("VL PGothic"), QStringLiteral("sans-serif")});
    qfont.setStyleHint(QFont::SansSerif);
    qfont.setPixelSize(pixelSize);
    qfont.setWeight(static_cast<QFont::Weight>(font.weight));
    qfont.setItalic(font.italic);
    qfont.setUnderline(font.underline);
    qfont.setStrikeOut(font.strikeout);
    return qfont;
}

const QFont& QtHost::cachedFont(const Font& font, int pixelSize)
{
    // The three styles are packed into one number: italic with strikeout gives 1 + 4 = 5.
    const auto key = std::make_tuple(font.face, pixelSize, font.weight,
                                     (font.italic ? 1 : 0) | (font.underline ? 2 : 0) | (font.strikeout ? 4 : 0));
    auto found = fonts_.find(key);
    if (found == fonts_.end())
        found = fonts_.emplace(key, qtFont(font, pixelSize)).first;
    // Later insertions into a std::map leave this reference valid.
    return found->second;
}

void QtHost::drawCaption(Bitmap& bitmap, const PixelRect& box, const PixelRect& clip, const Label& label,
                         Colour textColour, double twipsPerPixel)
{
    // Points to device pixels: 20 twips to the point.
    const int pixelSize = static_cast<int>(std::lround(label.font().points * 20 / twipsPerPixel));
    const QFont& font = cachedFont(label.font(), pixelSize);
    LaidOutCaption& caption = captions_[&label];
    // A new entry starts with pixel size 0, so the first drawing at a positive size lays the
    // caption out even when its text is empty.
    if (caption.text != label.caption() || caption.pixelSize != pixelSize) {
        caption.text = label.caption();
        caption.pixelSize = pixelSize;
        caption.layout = QStaticText(QString::fromStdString(caption.text));
        // Without this, QStaticText would guess the format and could treat a caption containing
        // tags as rich text.
        caption.layout.setTextFormat(Qt::PlainText);
        caption.layout.prepare(QTransform(), font);
    }
    // The image wraps the caller's bitmap, so the painter writes straight into it.
    QImage view(reinterpret_cast<uchar*>(bitmap.data()), bitmap.width(), bitmap.height(), bitmap.width() * 4,
                QImage::Format_RGB32);
    QPainter painter(&view);
    painter.setClipRect(QRect(clip.left, clip.top, clip.width(), clip.height()));
    painter.setFont(font);
    painter.setPen(QColor(redOf(textColour), greenOf(textColour), blueOf(textColour)));
    // A 60-pixel caption in a 100-pixel box starts 20 pixels in; one wider than the box overhangs
    // both sides equally, up to the clip.
    const double left = box.left + (box.width() - caption.layout.size().width()) / 2;
    painter.drawStaticText(QPointF(left, box.top), caption.layout);
}

void QtHost::reportError(const RuntimeError& error)
{
    // Set before the message box opens, as exec runs its own event loop, in which further
    // notifications could arrive.
    ended_ = true;
    QMessageBox box(QMessageBox::Critical, QStringLiteral("horote2"),
                    QStringLiteral("実行時にエラーが発生しました。\n\nエラー番号: %1\n%2")
                        .arg(error.number())
                        .arg(QString::fromStdString(error.description())),
                    QMessageBox::Ok);
    box.exec();
    endProcess_(1);
}

void QtHost::endProgram()
{
    ended_ = true;
    endProcess_(0);
}

std::optional<float> QtHost::outerWidth() const
{
    if (!window_)
        return std::nullopt;
    // With no frame known the two widths are equal, and no value is returned. A 320-pixel client
    // area with 16 pixels of frame gives 336 * 15 = 5040 twips.
    const int frame = window_->frameGeometry().width() - window_->width();
    if (frame <= 0)
        return std::nullopt;
    return static_cast<float>(window_->frameGeometry().width() * twipsPerLogicalPixel);
}

} // namespace forms::qt
