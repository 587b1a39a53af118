// Still cutouts of things as well as people, with the real cutter: a drawn tin comes out
// whole with clear corners, the person fixture keeps the person's mask, a plain picture
// has no subject.

#include "YDVideoEditorCore/cutout/segmenters/ObjectStillCutout.h"
#include "YDVideoEditorCore/cutout/segmenters/StillCutout.h"
#include "YDVideoEditorCore/cutout/segmenters/SubjectLifting.h"
#include "YDVideoEditorCore/cutout/segmenters/VisionStillCutout.h"
#include "platform/runtime/testing/RunTask.h"
#include "platform/segmentation/PersonSegmentationModel.h"

#include <QLinearGradient>
#include <QPainter>

#include <gtest/gtest.h>

using namespace YDVideoEditorCore;

namespace {

// A red tin with a cream label, lit from the left, on a pale backdrop; `body` is where
// the tin stands.
QImage drawnTin(QRect& body, int side = 600)
{
    QImage picture(side, side, QImage::Format_RGB32);
    picture.fill(QColor(232, 228, 220));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    body = QRect(side * 3 / 10, side / 4, side * 2 / 5, side / 2);
    QLinearGradient shade(body.left(), 0, body.right(), 0);
    shade.setColorAt(0, QColor(240, 90, 80));
    shade.setColorAt(1, QColor(120, 20, 20));
    painter.setBrush(shade);
    painter.drawRect(body);
    painter.setBrush(QColor(250, 245, 230));
    painter.drawRect(QRect(body.left(), body.top() + body.height() / 3, body.width(), body.height() / 3));
    return picture;
}

std::optional<QImage> cut(StillCutting& cutter, const QImage& picture)
{
    return runtime::test::runTask([&] { return cutter.cutout(picture); }, std::chrono::seconds(60));
}

} // namespace

TEST(ObjectStillCutoutTest, ADrawnTinComesOutWholeWithClearCorners)
{
    QRect body;
    const QImage tin = drawnTin(body);
    ObjectStillCutout cutter;
    const auto cutOut = cut(cutter, tin);
    ASSERT_TRUE(cutOut);
    if (qEnvironmentVariableIsSet("TOVO_RENDER_DIR"))
        cutOut->save(qEnvironmentVariable("TOVO_RENDER_DIR") + "/tin-cutout.png");
    // Cropped to the tin with a small margin; the corners are backdrop, so clear.
    EXPECT_GE(cutOut->width(), body.width());
    EXPECT_LE(cutOut->width(), body.width() * 1.2);
    EXPECT_GE(cutOut->height(), body.height());
    EXPECT_LE(cutOut->height(), body.height() * 1.2);
    for (const QPoint corner : {QPoint(0, 0), QPoint(cutOut->width() - 1, 0), QPoint(0, cutOut->height() - 1),
                                QPoint(cutOut->width() - 1, cutOut->height() - 1)})
        EXPECT_EQ(qAlpha(cutOut->pixel(corner)), 0) << corner.x() << "," << corner.y();
    // The tin is whole: its label and both shaded sides are kept.
    int opaque = 0;
    for (int y = 0; y < cutOut->height(); ++y)
        for (int x = 0; x < cutOut->width(); ++x)
            opaque += qAlpha(cutOut->pixel(x, y)) > 200 ? 1 : 0;
    EXPECT_GT(opaque, 0.95 * body.width() * body.height());
    EXPECT_LT(opaque, 1.08 * body.width() * body.height());
    // The person model alone finds nothing in it.
    VisionStillCutout people;
    EXPECT_FALSE(cut(people, tin));
}

TEST(ObjectStillCutoutTest, ThePersonFixtureKeepsThePersonMask)
{
    const QImage photo(QStringLiteral(TOVO_SEGMENTATION_TEST_DATA "/astronaut.png"));
    ASSERT_FALSE(photo.isNull());
    const SegmentationRequestMaker person = [] {
        return segmentation::PersonSegmentationModel::load(segmentation::PersonModelKind::general);
    };
    const auto mask = ObjectStillCutout::subjectMask(person, photo);
    ASSERT_TRUE(mask);
    SubjectLifting lifting(person());
    const auto personMask = lifting.mask(photo);
    ASSERT_TRUE(personMask);
    EXPECT_EQ(mask->bytes, personMask->bytes);
}

TEST(ObjectStillCutoutTest, APlainPictureHasNoSubject)
{
    QImage grey(400, 300, QImage::Format_RGB32);
    grey.fill(QColor(128, 128, 128));
    ObjectStillCutout cutter;
    EXPECT_FALSE(cut(cutter, grey));
    EXPECT_FALSE(cut(cutter, QImage()));
}

TEST(ObjectStillCutoutTest, TheSameShotGivesTheSameCutOut)
{
    QRect body;
    const QImage tin = drawnTin(body, 360);
    ObjectStillCutout cutter;
    const auto first = cut(cutter, tin);
    const auto second = cut(cutter, tin);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, *second);
}
