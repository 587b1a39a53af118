#include "platform/frames/FramePool.h"
#include "platform/frames/VideoFrame.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QRandomGenerator>
#include <QTransform>

#include <functional>
#include <vector>

namespace {

TEST(FramePoolTests, reusesMemoryOnlyOnceEveryCopyIsGoneAndNeverCopiesOnWrite)
{
    frames::FramePool pool(QSize(8, 8), 2);
    QImage first = pool.make();
    const uchar* firstBits = first.constBits();
    first.fill(Qt::red);
    EXPECT_EQ(first.constBits(), firstBits); // writing does not detach
    QImage copy = first;
    QImage second = pool.make();
    EXPECT_NE(second.constBits(), firstBits);
    first = QImage();
    EXPECT_NE(pool.make().constBits(), firstBits); // a copy still holds it
    copy = QImage();
    EXPECT_EQ(pool.make().constBits(), firstBits);
    EXPECT_TRUE(frames::FramePool(QSize(), 2).make().isNull());

    // Pictures may outlive their pool.
    QImage orphan;
    {
        frames::FramePool shortLived(QSize(4, 4), 1);
        orphan = shortLived.make();
    }
    orphan.fill(Qt::blue);
    EXPECT_EQ(orphan.pixel(3, 3), qRgb(0, 0, 255));
}

TEST(VideoFrameTests, convertsPicturesIntoTheFrameFormat)
{
    QImage rgb(2, 2, QImage::Format_RGB888);
    rgb.fill(Qt::red);
    const auto frame = frames::VideoFrame::fromImage(rgb, media::MediaTime(1, 30));
    EXPECT_EQ(frame.image.format(), frames::kPixelFormat);
    EXPECT_EQ(frame.image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(frame.presentationTime, media::MediaTime(1, 30));
    EXPECT_TRUE(frame.opaque);
    EXPECT_FALSE(frames::VideoFrame::fromImage(QImage(2, 2, frames::kPixelFormat)).opaque);
    EXPECT_TRUE(frames::VideoFrame::make(QSize(0, 4)).isNull());
}

// A picture of noise, partly translucent: smoothing and blending show any pixel computed
// differently.
QImage noise(QSize size, bool translucent)
{
    QImage picture(size, frames::kPixelFormat);
    QRandomGenerator random(7);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int alpha = translucent && x % 3 == 0 ? int(random.bounded(256)) : 255;
            row[x] = qPremultiply(qRgba(int(random.bounded(256)), int(random.bounded(256)), int(random.bounded(256)), alpha));
        }
    }
    return picture;
}

TEST(DrawInBandsTests, drawsEveryPixelAsOneDrawDoesAndNothingOutsideTheAreaOrTheClip)
{
    // The export's frame (9:16) filled by a 16:9 take, and the other ways a frame's layers
    // are drawn.
    const QSize frame(54, 96);
    const QImage take = noise(QSize(96, 54), false);
    const QImage overlay = noise(QSize(40, 13), true);
    const double fill = 96.0 / 54.0;
    struct Case {
        const char* name;
        QTransform transform;
        double opacity;
        std::function<void(QPainter&)> draw;
        QRect area;
        QRect clip; // a clip the painter had before
    };
    const auto drawTake = [&](QPainter& painter) { painter.drawImage(QPointF(0, 0), take); };
    const auto drawOverlay = [&](QPainter& painter) { painter.drawImage(QRectF(3.4, 61.7, 47.3, 15.2), overlay); };
    const std::vector<Case> cases = {
        {"filled by cropping", QTransform::fromTranslate(-(96 - 54 / fill) / 2, 0) * QTransform::fromScale(fill, fill), 1,
         drawTake, QRect(QPoint(0, 0), frame), {}},
        {"reduced off the pixel grid, translucent", QTransform::fromScale(0.37, 0.41) * QTransform::fromTranslate(3.3, 7.9),
         0.7, drawTake, QRect(QPoint(0, 0), frame), {}},
        {"a quarter turn, translucent", QTransform().rotate(90) * QTransform::fromTranslate(70.3, -20.2), 0.6, drawTake,
         QRect(QPoint(0, 0), frame), {}},
        {"turned a little", QTransform().rotate(7) * QTransform::fromScale(1.3, 1.3), 1, drawTake,
         QRect(QPoint(0, 0), frame), {}},
        {"a picture over part of the frame", QTransform(), 1, drawOverlay, QRect(1, 59, 52, 21), {}},
        {"within the clip the painter had", QTransform(), 0.8, drawOverlay, QRect(1, 59, 52, 21), QRect(10, 50, 30, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage whole = noise(frame, false);
        QImage banded = whole;
        banded.detach();
        const auto prepare = [&](QPainter& painter, const QRect& area) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            if (!c.clip.isNull())
                painter.setClipRect(c.clip);
            if (!area.isNull())
                painter.setClipRect(area, c.clip.isNull() ? Qt::ReplaceClip : Qt::IntersectClip);
            painter.setTransform(c.transform);
            painter.setOpacity(c.opacity);
        };
        {
            QPainter painter(&whole);
            prepare(painter, c.area);
            c.draw(painter);
        }
        int bands = 0;
        {
            QPainter painter(&banded);
            prepare(painter, QRect());
            frames::drawInBands(painter, c.area, [&] {
                ++bands;
                c.draw(painter);
            });
            // The painter's own state is as it was.
            EXPECT_EQ(painter.transform(), c.transform);
            EXPECT_EQ(painter.hasClipping(), !c.clip.isNull());
        }
        EXPECT_EQ(bands, (c.area.height() + frames::kBandRows - 1) / frames::kBandRows);
        EXPECT_EQ(banded, whole);
    }
}

} // namespace

