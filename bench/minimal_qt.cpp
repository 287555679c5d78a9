// A minimal Qt 6 Widgets program of the same shape as horote2, written
// plainly for comparison: a 518 x 545 window, three scroll bars, a Japanese
// title, a button, three circles painted with an OR raster operation and a
// label per circle. Moving a scroll bar repaints its circle's area and
// rewrites its label, as horote2 does.

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleFactory>
#include <QWidget>

namespace {

class Window : public QWidget {
public:
    Window()
    {
        resize(518, 545);
        setWindowTitle(QStringLiteral("minimal"));
        auto* title = new QLabel(QStringLiteral("ホロテ ２（加色混合）"), this);
        title->setGeometry(134, 8, 257, 33);
        title->setStyleSheet(QStringLiteral("background: #c0ffc0; font: 27px 'IPAPGothic'"));
        auto* quit = new QPushButton(QStringLiteral("終 了"), this);
        quit->setGeometry(392, 376, 97, 41);
        const QPoint places[] = {{53, 83}, {240, 83}, {147, 487}};
        const QString names[] = {QStringLiteral("赤(Red)="), QStringLiteral("緑(Green)="), QStringLiteral("青(Blue)=")};
        for (int i = 0; i < 3; ++i) {
            auto* label = new QLabel(this);
            label->setGeometry(places[i].x(), places[i].y() - 30, 173, 20);
            label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            label->setStyleSheet(QStringLiteral("background: #ffffc0; font: bold 17px 'IPAPGothic'"));
            const auto caption = [name = names[i]](int value) {
                return QStringLiteral("%1 %2[%3]").arg(name).arg(value).arg(QString::number(value, 16).rightJustified(2, QChar('0')).toUpper());
            };
            label->setText(caption(255));
            auto* bar = new QScrollBar(Qt::Horizontal, this);
            bar->setGeometry(places[i].x(), places[i].y(), 169, 17);
            bar->setRange(0, 255);
            bar->setValue(255);
            connect(bar, &QScrollBar::valueChanged, this, [this, i, label, caption](int value) {
                values_[i] = value;
                label->setText(caption(value));
                update(circle(i));
            });
        }
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        painter.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < 3; ++i) {
            painter.setBrush(QColor(i == 0 ? values_[0] : 0, i == 1 ? values_[1] : 0, i == 2 ? values_[2] : 0));
            painter.drawEllipse(circle(i));
        }
    }

private:
    static QRect circle(int i)
    {
        const QRect circles[] = {{53, 107, 240, 240}, {173, 107, 240, 240}, {113, 211, 240, 240}};
        return circles[i];
    }
    int values_[3] = {255, 255, 255};
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    Window window;
    window.show();
    return QApplication::exec();
}
