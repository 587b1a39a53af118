// Draws the application's icon: the kit's sky tile with the resting mascot, one PNG per
// size of the hicolor theme, into "<folder>/hicolor/<n>x<n>/apps/tovo-ai.png". The build
// runs it; its output is installed with the application.

#include "PelloraUI/mascot/PelloraMascotView.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/Traits.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icon <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const auto colors = PelloraUI::PelloraPalette::lightProvider()->colors();
    // Drawn once large, then scaled down: every size shows the same picture.
    constexpr int master = 512;
    QImage tile(master, master, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    {
        QPainter painter(&tile);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath rounded;
        rounded.addRoundedRect(QRectF(16, 16, master - 32, master - 32), 112, 112);
        painter.fillPath(rounded, PelloraUI::PelloraGradient::sky(colors, master, master, ui::TraitCollection()));
        PelloraUI::PelloraMascotView mascot(PelloraUI::PelloraMascotView::Mood::idle,
                                            PelloraUI::PelloraMascotView::Play::rest, 300);
        mascot.setAttribute(Qt::WA_TranslucentBackground);
        mascot.resize(300, 300);
        mascot.render(&painter, QPoint((master - 300) / 2, (master - 300) / 2 + 16), QRegion(),
                      QWidget::DrawChildren);
    }
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        const QString dir = QStringLiteral("%1/hicolor/%2x%2/apps").arg(folder).arg(size);
        QDir().mkpath(dir);
        if (!tile.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation).save(dir + QStringLiteral("/tovo-ai.png")))
            return 1;
    }
    return 0;
}
