// The smallest Qt 6 Widgets program of horote2's shape, the one horote2 is
// measured against: a fixed 518 x 545 window; three OR-mixed discs painted
// with QPainter in an area 518 x 360; three horizontal scroll bars (0-255,
// each recolouring its disc); a label in IPAPGothic and a push button. No
// style sheet, nothing else. It runs until it is ended: the probes end it.

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>

#include <array>

namespace {

class Discs : public QWidget {
public:
    using QWidget::QWidget;

    void setLevel(int disc, int level)
    {
        levels_[disc] = level;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        static constexpr std::array<QPoint, 3> centres{QPoint(189, 130), QPoint(329, 130), QPoint(259, 240)};
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        painter.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
        painter.setPen(Qt::NoPen);
        for (int disc = 0; disc < 3; ++disc) {
            painter.setBrush(
                QColor(disc == 0 ? levels_[0] : 0, disc == 1 ? levels_[1] : 0, disc == 2 ? levels_[2] : 0));
            painter.drawEllipse(centres[disc], 110, 110);
        }
    }

private:
    std::array<int, 3> levels_{255, 255, 255};
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("qt-minimal"));
    window.setFixedSize(518, 545);
    auto* discs = new Discs(&window);
    discs->setGeometry(0, 0, 518, 360);
    for (int disc = 0; disc < 3; ++disc) {
        auto* slider = new QScrollBar(Qt::Horizontal, &window);
        slider->setRange(0, 255);
        slider->setValue(255);
        slider->setGeometry(20, 380 + 30 * disc, 478, 20);
        QObject::connect(slider, &QScrollBar::valueChanged, discs,
                         [discs, disc](int level) { discs->setLevel(disc, level); });
    }
    auto* label = new QLabel(QStringLiteral("赤・緑・青の光をまぜてみよう"), &window);
    label->setFont(QFont(QStringLiteral("IPAPGothic"), 14));
    label->setGeometry(20, 470, 478, 28);
    auto* button = new QPushButton(QStringLiteral("もとにもどす"), &window);
    button->setFont(QFont(QStringLiteral("IPAPGothic"), 12));
    button->setGeometry(20, 505, 140, 30);
    window.show();
    return QApplication::exec();
}
