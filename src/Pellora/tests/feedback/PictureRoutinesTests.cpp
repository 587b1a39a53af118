// The feedback picture routines: sizing a capture for the form, burning marks into a copy,
// and encoding within the service's limit, down to what happens when nothing fits.
#include "Pellora/feedback/PickedScreenshot.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace Pellora;
using Tool = FeedbackMark::Tool;
using Ink = FeedbackMark::Ink;

namespace {

// Width and height are device pixels; the ratio only sets how many of them make a point. So
// picture(3200, 2000, 2) measures 1600 × 1000 points while its size() stays 3200 × 2000.
QImage picture(int width, int height, double scale = 1, QColor fill = Qt::gray)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill);
    image.setDevicePixelRatio(scale);
    return image;
}

const FeedbackInks inks{.red = QColor(0xFF, 0x3B, 0x30), .yellow = QColor(0xFF, 0xD6, 0x0A)};

TEST(PictureRoutinesTest, DownscalingKeepsTheLongestSideAtMostTheLimitAtScaleOne)
{
    // The limit counts pixels once the ratio is 1, so `same` is true only for a picture that is
    // both small enough and already at ratio 1. At 1601 × 10 the short side becomes 10 × 1600 /
    // 1601 = 9.99, which truncation would turn into 9.
    const struct {
        const char* what;
        QImage image;
        QSize expected;
        bool same;
    } cases[] = {
        {"a 1600 × 1000 point window at scale 2", picture(3200, 2000, 2), {1600, 1000}, false},
        {"a small picture at scale 1 is itself", picture(900, 600), {900, 600}, true},
        {"a small picture at scale 2 is redrawn at scale 1", picture(900, 600, 2), {900, 600}, false},
        {"9.99 rounds to 10", picture(1601, 10), {1600, 10}, false},
        {"a tall picture", picture(1000, 4000), {400, 1600}, false},
    };
    for (const auto& c : cases) {
        const QImage sized = PickedScreenshot::downscaled(c.image, 1600);
        EXPECT_EQ(sized.size(), c.expected) << c.what;
        EXPECT_EQ(sized.devicePixelRatio(), 1.0) << c.what;
        // Copies of a QImage share one cache key until one of them is changed, so equal keys show
        // that the picture came back without being redrawn.
        EXPECT_EQ(sized.cacheKey() == c.image.cacheKey(), c.same) << c.what;
    }
}

TEST(PictureRoutinesTest, MarksBurnIntoACopyAtOnePercentOfTheShorterSide)
{
    // One percent of the shorter side is 900 / 100 = 9. For 60 × 40 it is 0.4, which must come out
    // as 1 so that a mark on a tiny picture still has a visible stroke.
    EXPECT_EQ(PickedScreenshot::lineWidth(QSizeF(1600, 900)), 9);
    EXPECT_EQ(PickedScreenshot::lineWidth(QSizeF(60, 40)), 1);

    const PickedScreenshot clean{picture(1600, 900), PickedScreenshot::Source::editor, {}};
    EXPECT_EQ(clean.markedUpImage(inks).cacheKey(), clean.image.cacheKey()) << "no marks: the same image";

    // A red circle from (400, 150) to (1200, 750): its stroke is red, its middle stays grey.
    PickedScreenshot marked = clean;
    // The circle's two points are opposite corners of its bounding box, so its centre is (800,
    // 450) and the samples below at (400, 450) and (800, 150) lie on the stroke itself. The pen's
    // three equal points make a path of no length, which must still leave paint.
    marked.marks = {FeedbackMark{Tool::circle, Ink::red, {{400, 150}, {1200, 750}}},
                    FeedbackMark{Tool::pen, Ink::yellow, {{100, 800}, {100, 800}, {100, 800}}}};
    const QImage burned = marked.markedUpImage(inks);
    ASSERT_EQ(burned.size(), QSize(1600, 900));
    EXPECT_EQ(QColor(burned.pixel(400, 450)), inks.red) << "the circle's left edge";
    EXPECT_EQ(QColor(burned.pixel(800, 150)), inks.red) << "its top";
    EXPECT_EQ(QColor(burned.pixel(800, 450)), QColor(Qt::gray)) << "the middle";
    EXPECT_EQ(QColor(burned.pixel(100, 800)), inks.yellow) << "a pen tap is a dot";
    // `marked` began as a copy of `clean` and shares its pixels, so burning has to paint into an
    // image of its own.
    EXPECT_EQ(QColor(marked.image.pixel(400, 450)), QColor(Qt::gray)) << "the picture itself is untouched";
}

TEST(PictureRoutinesTest, TheFirstEncodingWithinTheLimitIsSent)
{
    // Sizes handed out in the order of the tries: the sides 1600, 1200, 900, each at 0.7 to 0.4.
    const auto sized = [](std::vector<qsizetype> sizes, std::vector<std::pair<int, double>>* tries) {
        // The returned encoder may be copied when it is passed on, and a plain lambda cannot
        // change what it captured by value. Holding the counter through a shared pointer solves
        // both: all copies advance one count.
        return [sizes, tries, next = std::make_shared<std::size_t>(0)](const QImage& image, double quality)
                   -> std::optional<QByteArray> {
            // The try is noted before its outcome is decided, so failed encodings are listed too.
            tries->emplace_back(std::max(image.width(), image.height()), quality);
            const std::size_t n = (*next)++;
            if (n >= sizes.size() || sizes[n] < 0)
                return std::nullopt;
            // Only the length matters here; the bytes are never decoded.
            return QByteArray(sizes[n], 'j');
        };
    };
    const QImage shot = picture(3200, 2000, 2);
    {
        std::vector<std::pair<int, double>> tries;
        // The limit is inclusive: 500,001 bytes are refused at quality 0.7 and exactly 500,000 are
        // taken at 0.6, after which no further try is made.
        const auto bytes = PickedScreenshot::uploadJPEG(shot, sized({500'001, 500'000}, &tries));
        ASSERT_TRUE(bytes);
        EXPECT_EQ(bytes->size(), 500'000);
        EXPECT_EQ(tries, (std::vector<std::pair<int, double>>{{1600, 0.7}, {1600, 0.6}}));
    }
    {
        // A failed encoding is skipped; 1200 pixels at 0.5 is the seventh try.
        std::vector<std::pair<int, double>> tries;
        const auto bytes =
            PickedScreenshot::uploadJPEG(shot, sized({-1, 600'000, 600'000, 600'000, 600'000, 600'000, 1000}, &tries));
        ASSERT_TRUE(bytes);
        EXPECT_EQ(bytes->size(), 1000);
        EXPECT_EQ(tries.back(), (std::pair{1200, 0.5}));
    }
    {
        // Nothing of the twelve fits: halved sides at 0.4 (450, 225, 112), then nothing at all.
        std::vector<std::pair<int, double>> tries;
        // Twenty sizes are more than the routine may ask for, so the count of 15 (3 sides × 4
        // qualities + 3 halvings) shows that it stops by itself and not because the list ran out.
        EXPECT_FALSE(PickedScreenshot::uploadJPEG(shot, sized(std::vector<qsizetype>(20, 600'000), &tries)));
        ASSERT_EQ(tries.size(), 15u);
        EXPECT_EQ(tries[11], (std::pair{900, 0.4}));
        EXPECT_EQ(tries[12], (std::pair{450, 0.4}));
        EXPECT_EQ(tries[14], (std::pair{112, 0.4}));
        tries.clear();
        std::vector<qsizetype> late(20, 600'000);
        // Index 13 is the second halving, side 225, so a fit among the last small sides is still
        // returned.
        late[13] = 400'000;
        EXPECT_EQ(PickedScreenshot::uploadJPEG(shot, sized(late, &tries))->size(), 400'000);
    }
}

TEST(PictureRoutinesTest, ANoisyWindowEncodesWithinTheLimitAsRealJPEG)
{
    QImage noise(1600, 1000, QImage::Format_RGB32);
    // A fixed seed gives the same noise on every run. Random pixels compress badly, which pushes
    // the real encoder towards the limit.
    QRandomGenerator random(7);
    for (int y = 0; y < noise.height(); ++y) {
        // A 32-bit format stores one QRgb for each pixel, so the row can be written through this
        // pointer. The top byte is set to 0xFF because Format_RGB32 expects it.
        auto* line = reinterpret_cast<QRgb*>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x)
            line[x] = 0xFF000000u | random.generate();
    }
    const auto bytes = PickedScreenshot::uploadJPEG(noise);
    ASSERT_TRUE(bytes);
    EXPECT_LE(bytes->size(), PickedScreenshot::maximumJPEGBytes);
    QImage back;
    // Naming the format makes the load fail for bytes that are not a JPEG, whatever their length.
    ASSERT_TRUE(back.loadFromData(*bytes, "JPEG"));
    EXPECT_LE(std::max(back.width(), back.height()), 1600);
}

TEST(PictureRoutinesTest, CaptionsNameTheSourceAndTheMarks)
{
    EXPECT_EQ(caption(PickedScreenshot::Source::window, false), QStringLiteral("Of the window, just now"));
    EXPECT_EQ(caption(PickedScreenshot::Source::window, true), QStringLiteral("Of the window, just now · marked up"));
    EXPECT_EQ(caption(PickedScreenshot::Source::editor, false), QStringLiteral("Of the editor, just now"));
    EXPECT_EQ(caption(PickedScreenshot::Source::photos, true), QStringLiteral("From your Photos · marked up"));
}

} // namespace
