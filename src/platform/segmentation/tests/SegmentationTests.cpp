/*
 * Checks the segmentation library from its smallest step up: turning a stored picture upright,
 * loading a person model and choosing its device, a whole run on a photo, and the behaviour when
 * OpenCV cannot be loaded. The photo run sends each model through a request handler and compares
 * the resulting plane, pixel by pixel, with a stored grey picture. The last test works in a child
 * process, because a library that is already bound cannot be made to fail in the parent.
 */
#include "platform/segmentation/Orientation.h"
#include "platform/segmentation/PersonSegmentationModel.h"
#include "platform/segmentation/RequestHandlers.h"
#include "platform/segmentation/SalientObject.h"
#include "platform/ondemand/testing/BrokenLibrary.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace segmentation;

namespace {

// The macro must expand to a string literal, since it is joined to the slash at compile time.
QString testData(const char* name) {
    return QStringLiteral(TOVO_SEGMENTATION_TEST_DATA "/") + QLatin1String(name);
}

} // namespace

TEST(OrientationTest, EveryCodeTurnsTheStoredPictureUpright) {
    // A 3 x 2 stored picture whose pixels are numbered row after row: 0 1 2 / 3 4 5.
    QImage stored(3, 2, QImage::Format_Grayscale8);
    // Filled line by line because QImage pads each line to four bytes: a row of 3 pixels takes 4,
    // so the six values are not contiguous.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            stored.scanLine(y)[x] = static_cast<uchar>(y * 3 + x);
    struct Case {
        int code;
        QSize size;
        std::vector<int> rows; // the upright picture, row after row
    };
    // Codes 5 to 8 swap the sides, so 3 x 2 becomes 2 x 3. Code 6 is a quarter turn clockwise: the
    // left column read upwards, 3 then 0, becomes the top row, giving 3 0 / 4 1 / 5 2.
    const Case cases[] = {
        {1, {3, 2}, {0, 1, 2, 3, 4, 5}}, {2, {3, 2}, {2, 1, 0, 5, 4, 3}}, {3, {3, 2}, {5, 4, 3, 2, 1, 0}},
        {4, {3, 2}, {3, 4, 5, 0, 1, 2}}, {5, {2, 3}, {0, 3, 1, 4, 2, 5}}, {6, {2, 3}, {3, 0, 4, 1, 5, 2}},
        {7, {2, 3}, {5, 2, 4, 1, 3, 0}}, {8, {2, 3}, {2, 5, 1, 4, 0, 3}},
    };
    for (const auto& c : cases) {
        const QImage upright = uprightImage(stored, c.code);
        ASSERT_EQ(upright.size(), c.size) << c.code;
        std::vector<int> rows;
        for (int y = 0; y < upright.height(); ++y)
            for (int x = 0; x < upright.width(); ++x)
                rows.push_back(upright.constScanLine(y)[x]);
        EXPECT_EQ(rows, c.rows) << "orientation " << c.code;
    }
}

TEST(PersonSegmentationModelTest, OffersTheCpuOnly) {
    auto model = PersonSegmentationModel::load(PersonModelKind::general);
    const auto devices = model->supportedComputeDevices();
    EXPECT_EQ(devices.at(ComputeStage::main), std::vector<ComputeDevice>{ComputeDevice::cpu});
    // No device is pinned until one is set, so the optional starts empty.
    EXPECT_FALSE(model->computeDevice(ComputeStage::main));
    model->setComputeDevice(ComputeStage::main, ComputeDevice::cpu);
    EXPECT_EQ(model->computeDevice(ComputeStage::main), ComputeDevice::cpu);
    EXPECT_THROW(model->setComputeDevice(ComputeStage::main, ComputeDevice::gpu), SegmentationFailure);
}

TEST(PersonSegmentationModelTest, AModelThatCannotBeReadFailsToLoad) {
    EXPECT_THROW(PersonSegmentationModel::fromBytes(QByteArray(), QSize(256, 256)), SegmentationFailure);
    // Bytes that are present but hold no model must fail the same way as no bytes at all.
    EXPECT_THROW(PersonSegmentationModel::fromBytes(QByteArray(4096, 'x'), QSize(256, 256)), SegmentationFailure);
}

TEST(PersonSegmentationModelTest, AnEmptyPictureGivesNoObservation) {
    auto model = PersonSegmentationModel::load(PersonModelKind::general);
    EXPECT_TRUE(model->perform(QImage()).empty());
}

// The library's own pipeline (Qt picture, shrinking, channel order, the converted
// network) against the probability the numpy interpreter computed from the original
// models on the same photo.
TEST(PersonSegmentationModelTest, MatchesTheReferenceOfTheOriginalModelsOnAPhoto) {
    QImage photo(testData("astronaut.png"));
    ASSERT_FALSE(photo.isNull());
    struct Case {
        PersonModelKind kind;
        const char* reference;
        QSize size;
    };
    const Case cases[] = {
        {PersonModelKind::general, "astronaut-general-reference.png", {256, 256}},
        {PersonModelKind::landscape, "astronaut-landscape-reference.png", {256, 144}},
    };
    for (const auto& c : cases) {
        const QImage reference = QImage(testData(c.reference)).convertToFormat(QImage::Format_Grayscale8);
        // Also stops the test when the reference file cannot be read, as a null picture has size 0
        // x 0.
        ASSERT_EQ(reference.size(), c.size);
        auto model = PersonSegmentationModel::load(c.kind);
        const auto planes = ImageRequestHandler(photo, 1).perform(*model);
        ASSERT_EQ(planes.size(), 1u);
        const ProbabilityPlane& plane = planes.front();
        ASSERT_EQ(QSize(plane.width, plane.height), c.size);
        double worst = 0;
        double total = 0;
        for (int y = 0; y < plane.height; ++y)
            for (int x = 0; x < plane.width; ++x) {
                // Grey 0 to 255 is scaled to 0 to 1; storing in 8 bits alone can cost about 0.002.
                const double difference = std::abs(plane.at(x, y) - reference.constScanLine(y)[x] / 255.0);
                worst = std::max(worst, difference);
                total += difference;
            }
        // Two limits: the mean catches a slight shift everywhere, the worst pixel a local error.
        // For 256 x 256 the differences may sum to just under 328, while no single pixel may be
        // off by 0.1, about 25 grey levels.
        EXPECT_LT(total / (plane.width * plane.height), 0.005) << c.reference;
        EXPECT_LT(worst, 0.1) << c.reference;
    }
}

// OpenCV (bound on first use) that cannot be loaded makes no model and no mask, and ends
// nothing: person segmentation and salient objects are off.
TEST(SegmentationLibraryTest, ABrokenOpenCVMakesNoModelAndEndsNothing)
{
    // This style runs the test binary afresh for the child, so OpenCV bound by earlier tests is
    // not inherited through a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::string said;
            bool noMask = false;
            const bool cut = ondemand::testing::withCutShortLibrary("libopencv_core.so.406", [&] {
                // If loading succeeds, `said` stays empty and the expected message is not found on
                // stderr, which fails the test.
                try {
                    PersonSegmentationModel::load(PersonModelKind::general);
                } catch (const SegmentationFailure& failure) {
                    said = failure.what();
                }
                QImage picture(64, 64, QImage::Format_RGB32);
                picture.fill(Qt::gray);
                noMask = !salientObjectMask(picture, 1);
            });
            std::fprintf(stderr, "%s\n", said.c_str());
            std::_Exit(cut && noMask ? 3 : 0);
        },
        ::testing::ExitedWithCode(3), "person segmentation cannot run: libopencv_core.so.406 is cut short");
    // The flag holds for the whole process, so later death tests would otherwise keep the slower
    // style.
    GTEST_FLAG_SET(death_test_style, "fast");
}
