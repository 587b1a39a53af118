/*
 * Checks the cutout segmenters, from the choice of a compute device to real inference on a photo.
 * Most tests put a FakeSegmentationRequest under a session: the probability planes in its results
 * are what the session turns into an 8-bit mask, and the test then reads that mask or what the
 * request recorded. The planes must therefore be filled before segment is called. The factory
 * tests pass their own request maker to VisionCutoutSegmenters, while the portrait test uses the
 * default one.
 */
#include "YDVideoEditorCore/cutout/segmenters/CombinedSegmentingSession.h"
#include "YDVideoEditorCore/cutout/segmenters/VisionCutoutSegmenters.h"
#include "YDVideoEditorCore/tests/cutout/FakeSegmentationRequest.h"
#include "platform/segmentation/PersonSegmentationModel.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>

using namespace YDVideoEditorCore;
using namespace YDVideoEditorCore::fakes;
using segmentation::ComputeDevice;
using segmentation::ComputeStage;

namespace {

frames::VideoFrame frameOf(int width, int height) {
    QImage image(width, height, frames::kPixelFormat);
    image.fill(Qt::gray);
    return frames::VideoFrame::fromImage(image);
}

// A combined session on two fake requests: one for people, one for subjects.
struct CombinedFixture : ::testing::Test {
    std::shared_ptr<FakeSegmentationRequest> people = std::make_shared<FakeSegmentationRequest>();
    std::shared_ptr<FakeSegmentationRequest> things = std::make_shared<FakeSegmentationRequest>();
    // Declared after both requests, because members are initialised in declaration order and the
    // session is built from them. It shares the same objects, so planes set later through people
    // and things reach it.
    CombinedSegmentingSession session{std::make_shared<PersonSegmentingSession>(people),
                                      std::make_shared<SubjectLifting>(things)};

    // People and subject planes of one size, all zero.
    void sized(int width, int height) {
        // Replaces the planes rather than adding to them, so a loop that calls this on each pass
        // starts without the rectangles of the pass before.
        people->results = {zeroPlane(width, height)};
        things->results = {zeroPlane(width, height)};
    }
    // Needs a plane in results, so sized must run first; the reference is stale once sized runs
    // again.
    segmentation::ProbabilityPlane& personPlane() { return people->results.front(); }
    segmentation::ProbabilityPlane& subjectPlane() { return things->results.front(); }
    // Indexing by x works because the mask holds one byte per pixel. Coordinates are in the mask,
    // not in the frame, and are not checked.
    std::uint8_t maskAt(const QImage& mask, int x, int y) { return mask.constScanLine(y)[x]; }
};

} // namespace

TEST(ComputeDeviceChoiceTest, PrefersTheNeuralEngineThenTheCpuAndNeverTheGpu) {
    using Devices = std::vector<ComputeDevice>;
    struct Case {
        const char* name;
        std::optional<Devices> mainStage; // none: the stage is missing
        std::optional<ComputeDevice> chosen;
    };
    const Case cases[] = {
        {"cpu and gpu only", Devices{ComputeDevice::gpu, ComputeDevice::cpu}, ComputeDevice::cpu},
        {"all three", Devices{ComputeDevice::gpu, ComputeDevice::cpu, ComputeDevice::neuralEngine},
         ComputeDevice::neuralEngine},
        {"gpu only", Devices{ComputeDevice::gpu}, std::nullopt},
        {"no main stage", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        FakeSegmentationRequest request;
        // Leaves only the stages this case lists, so that "no main stage" really has none.
        request.devices.clear();
        request.devices[ComputeStage::postProcessing] = {ComputeDevice::cpu};
        if (c.mainStage)
            request.devices[ComputeStage::main] = *c.mainStage;
        chooseComputeDevice(request);
        // The first case lists the gpu before the cpu, so simply taking the first device offered
        // would fail here.
        EXPECT_EQ(request.computeDevice(ComputeStage::main), c.chosen) << c.name;
        // Only the main stage is pinned; post-processing stays without a choice even though it
        // offers a cpu.
        EXPECT_FALSE(request.computeDevice(ComputeStage::postProcessing)) << c.name;
    }
    FakeSegmentationRequest failing;
    // An error while listing the devices must reach the caller instead of counting as "no device".
    failing.devicesFail = true;
    EXPECT_THROW(chooseComputeDevice(failing), segmentation::SegmentationFailure);
}

TEST(PersonSegmentingSessionTest, NoObservationIsNoMask) {
    auto request = std::make_shared<FakeSegmentationRequest>();
    PersonSegmentingSession session(request);
    EXPECT_THROW(session.segment(frameOf(8, 8), 1), VisionSegmentingError);
}

TEST(PersonSegmentingSessionTest, GivesTheProbabilityInBytesAtTheModelsSizeForTheUprightFrame) {
    auto request = std::make_shared<FakeSegmentationRequest>();
    // A plane 3 wide and 2 high, row by row. Values are scaled by 255 and rounded, so 0.25 gives
    // 63.75 and then 64, and 2.0 is clamped to 255.
    request->results = {{3, 2, {0.0f, 0.25f, 1.0f, 0.5f, 0.75f, 2.0f}}};
    PersonSegmentingSession session(request);
    const QImage mask = session.segment(frameOf(64, 36), 6);
    EXPECT_EQ(mask.format(), QImage::Format_Grayscale8);
    // Going through Planar8 drops the row padding: QImage stores a 3-pixel grey row in 4 bytes.
    EXPECT_EQ(Planar8(mask), Planar8({0, 64, 255, 128, 191, 255}, 3, 2));
    // Orientation 6 turns the stored 64 x 36 frame a quarter: the model sees it upright.
    EXPECT_EQ(request->askedSizes, std::vector<QSize>{QSize(36, 64)});
}

TEST_F(CombinedFixture, NoSubjectsGivesThePersonMaskItself) {
    sized(40, 30);
    fillPlane(personPlane(), 10, 10, 20, 20, 0.6f);
    const QImage mask = session.segment(frameOf(80, 60), 1);
    // Built on the same people request, so both masks come from one plane and may differ only by
    // what the combining adds. Both keep the plane's 40 x 30, not the frame's 80 x 60.
    const QImage alone = PersonSegmentingSession(people).segment(frameOf(80, 60), 1);
    EXPECT_EQ(mask, alone);
    EXPECT_EQ(mask.size(), QSize(40, 30));
}

TEST_F(CombinedFixture, NoObservationOfPeopleIsNoMask) {
    sized(40, 30);
    // The subject plane stays in place, so the failure comes from the missing person plane alone.
    people->results.clear();
    EXPECT_THROW(session.segment(frameOf(40, 30), 1), VisionSegmentingError);
}

// Person ends at (100, 100) in a 512 x 384 mask: radius 7 (0.02 x 384 = 7.68).
TEST_F(CombinedFixture, TakesSubjectsWithinTheRadiusBothWaysOnly) {
    // The reach is a square: (107, 107) is 7 away on each axis and taken, though nearly 10 away in
    // a straight line. One more pixel on either axis is too far. The fourth case starts at row 90,
    // beside the person.
    struct Case {
        const char* name;
        int x, y; // the subject's one corner pixel nearest the person
        bool taken;
    };
    const Case cases[] = {
        {"7 right and 7 down", 107, 107, true},
        {"8 right", 108, 100, false},
        {"8 down", 100, 108, false},
        {"7 right, level", 107, 90, true},
    };
    for (const auto& c : cases) {
        sized(512, 384);
        fillPlane(personPlane(), 50, 50, 100, 100, 1.0f);
        fillPlane(subjectPlane(), c.x, c.y, c.x + 20, c.y + 20, 1.0f);
        const QImage mask = session.segment(frameOf(512, 384), 1);
        // Reads the middle of the 21 x 21 subject (fillPlane includes both corners), clear of its
        // edges.
        EXPECT_EQ(maskAt(mask, c.x + 10, c.y + 10), c.taken ? 255 : 0) << c.name;
        EXPECT_EQ(maskAt(mask, 75, 75), 255) << c.name;
    }
}

TEST_F(CombinedFixture, TheSmallestMaskStillReachesOnePixel) {
    // 40 x 30: 0.02 x 30 = 0.6, so the radius is 1.
    const std::pair<int, bool> cases[] = {{11, true}, {12, false}};
    // Cutting 0.6 down to a whole number would give 0, so this checks the lower limit of 1. The
    // person ends at (10, 10): a subject starting at (11, 11) touches it diagonally, one starting
    // at column 12 is two columns away.
    for (const auto& [x, taken] : cases) {
        sized(40, 30);
        fillPlane(personPlane(), 5, 5, 10, 10, 1.0f);
        fillPlane(subjectPlane(), x, 11, x + 3, 14, 1.0f);
        const QImage mask = session.segment(frameOf(40, 30), 1);
        EXPECT_EQ(maskAt(mask, x + 1, 12), taken ? 255 : 0) << x;
    }
}

TEST_F(CombinedFixture, ASubjectTouchingOnlyATakenSubjectIsNotTaken) {
    sized(512, 384);
    fillPlane(personPlane(), 50, 50, 100, 100, 1.0f);
    fillPlane(subjectPlane(), 104, 50, 140, 100, 1.0f); // 4 right of the person: taken
    // Columns 141 to 143 stay zero, so this is a region of its own. It lies 44 from the person but
    // 4 from the first subject, so it would be taken if the reach grew from subjects already
    // taken.
    fillPlane(subjectPlane(), 144, 50, 180, 100, 1.0f); // 4 right of that one only
    const QImage mask = session.segment(frameOf(512, 384), 1);
    EXPECT_EQ(maskAt(mask, 120, 75), 255);
    EXPECT_EQ(maskAt(mask, 160, 75), 0);
}

TEST_F(CombinedFixture, OverlapsCombineByMaximumSoASoftPersonEdgeOverASolidSubjectIsSolid) {
    sized(512, 384);
    fillPlane(personPlane(), 50, 50, 100, 100, 1.0f);
    fillPlane(personPlane(), 101, 50, 110, 100, 0.4f); // a soft edge
    fillPlane(subjectPlane(), 105, 60, 150, 90, 1.0f);
    const QImage mask = session.segment(frameOf(512, 384), 1);
    // Here the person gives 0.4 x 255 = 102 and the subject 255; the larger one wins.
    EXPECT_EQ(maskAt(mask, 106, 70), 255);
    EXPECT_EQ(maskAt(mask, 103, 70), 102); // the soft edge where no subject lies
}

// Subjects here are the connected regions of the probability at 0.5 or more, each with
// the soft edge that joins it; a faint region that never reaches 0.5 is no subject.
TEST(SubjectLiftingTest, SeparatesConnectedRegionsWithTheirSoftEdges) {
    auto request = std::make_shared<FakeSegmentationRequest>();
    auto plane = zeroPlane(30, 10);
    fillPlane(plane, 2, 2, 5, 5, 0.9f);   // first subject
    // Column 6 adjoins column 5, which is what ties this edge to the first subject.
    fillPlane(plane, 6, 2, 6, 5, 0.3f);   // its soft edge
    fillPlane(plane, 20, 3, 24, 6, 0.8f); // second subject
    fillPlane(plane, 12, 2, 14, 4, 0.4f); // faint, apart from both
    request->results = {plane};
    SubjectLifting lifting(request);
    // Masks are asked for at the plane's own 30 x 10, so no scaling blurs the exact bytes expected
    // below.
    const auto masks = lifting.instanceMasks(segmentation::ImageRequestHandler(QImage(30, 10, frames::kPixelFormat), 1),
                                             30, 10);
    ASSERT_EQ(masks.size(), 2u);
    // The row length 30 is the mask width. The int makes a failed check print a number instead of
    // a character.
    auto at = [](const Planar8& mask, int x, int y) { return int(mask.bytes[y * 30 + x]); };
    EXPECT_EQ(at(masks[0], 3, 3), 230);
    EXPECT_EQ(at(masks[0], 6, 3), 77); // the soft edge belongs to the first subject
    EXPECT_EQ(at(masks[0], 22, 4), 0);
    EXPECT_EQ(at(masks[1], 22, 4), 204);
    EXPECT_EQ(at(masks[1], 3, 3), 0);
    // Neither term can be negative, so a sum of 0 means the faint region is in neither mask.
    EXPECT_EQ(at(masks[0], 13, 3) + at(masks[1], 13, 3), 0);

    // A still picture: all subjects together, scaled to the picture; none without one.
    const auto all = lifting.mask(QImage(60, 20, QImage::Format_RGB32));
    ASSERT_TRUE(all);
    EXPECT_EQ(all->width, 60);
    EXPECT_EQ(all->height, 20);
    // The picture is twice the plane's size, so (6, 7) falls on plane pixel (3, 3), (44, 9) on
    // (22, 4) and (26, 6) on the faint (13, 3).
    EXPECT_GT(all->bytes[7 * 60 + 6], 200);
    EXPECT_GT(all->bytes[9 * 60 + 44], 200);
    EXPECT_EQ(all->bytes[6 * 60 + 26], 0);
    request->results = {zeroPlane(30, 10)};
    EXPECT_FALSE(lifting.mask(QImage(60, 20, QImage::Format_RGB32)));
    // No plane at all gives an empty result just as an all-zero plane does, where the person
    // session throws.
    request->results = {};
    EXPECT_FALSE(lifting.mask(QImage(60, 20, QImage::Format_RGB32)));
}

TEST(VisionCutoutSegmentersTest, MakesSessionsPinnedToTheChosenDevice) {
    // Keeps every request the factory asks for, so the device pinned to each can be read
    // afterwards.
    std::vector<std::shared_ptr<FakeSegmentationRequest>> made;
    VisionCutoutSegmenters factory([&]() -> std::shared_ptr<segmentation::SegmentationRequest> {
        auto request = std::make_shared<FakeSegmentationRequest>();
        request->devices[ComputeStage::main] = {ComputeDevice::gpu, ComputeDevice::cpu};
        made.push_back(request);
        return request;
    });
    auto person = factory.makeSegmenter(CutoutMethod::person);
    EXPECT_NE(dynamic_cast<PersonSegmentingSession*>(person.get()), nullptr);
    auto combined = factory.makeSegmenter(CutoutMethod::combined);
    EXPECT_NE(dynamic_cast<CombinedSegmentingSession*>(combined.get()), nullptr);
    ASSERT_EQ(made.size(), 3u); // one request for people, then a person and a subject request
    for (const auto& request : made)
        EXPECT_EQ(request->computeDevice(ComputeStage::main), ComputeDevice::cpu);
}

TEST(VisionCutoutSegmentersTest, FailsWhenTheDevicesOrTheModelCannotBeHad) {
    VisionCutoutSegmenters noDevices([]() -> std::shared_ptr<segmentation::SegmentationRequest> {
        auto request = std::make_shared<FakeSegmentationRequest>();
        request->devicesFail = true;
        return request;
    });
    // The device is chosen while the segmenter is made, so the failure shows here and not at the
    // first frame.
    EXPECT_THROW(noDevices.makeSegmenter(CutoutMethod::person), segmentation::SegmentationFailure);
    // The maker runs inside makeSegmenter, not in the constructor, which stands outside the
    // EXPECT_THROW.
    VisionCutoutSegmenters noModel([]() -> std::shared_ptr<segmentation::SegmentationRequest> {
        return segmentation::PersonSegmentationModel::fromBytes(QByteArray("not a model"), QSize(256, 256));
    });
    EXPECT_THROW(noModel.makeSegmenter(CutoutMethod::combined), segmentation::SegmentationFailure);
}

// The shipped model on a real portrait: the mask covers the head and the torso and
// little else. Boxes drawn by hand on the 512 x 512 photo (the mask is 256 x 256).
TEST(RealPersonSegmenterTest, TheMaskOfAPortraitCoversHeadAndTorso) {
    const QImage photo(QStringLiteral(TOVO_SEGMENTATION_TEST_DATA "/astronaut.png"));
    ASSERT_FALSE(photo.isNull());
    const QRect head(150, 20, 150, 160);
    const QRect torso(40, 200, 300, 300);
    const QRect flag(0, 0, 100, 160);
    const QRect shuttle(360, 0, 152, 250);
    const QRect person(0, 10, 512, 502);
    VisionCutoutSegmenters factory;
    for (CutoutMethod method : {CutoutMethod::person, CutoutMethod::combined}) {
        const QImage mask = factory.makeSegmenter(method)->segment(frames::VideoFrame::fromImage(photo), 1);
        ASSERT_EQ(mask.size(), QSize(256, 256));
        // Doubles the mask to the photo's size, so the boxes, given in photo pixels, index it
        // directly.
        const QImage full = mask.scaled(photo.size());
        // Share of the box's pixels at 128 or more. QRect's right and bottom are the last pixels
        // inside, hence the <= in both loops.
        auto coverage = [&](const QRect& box) {
            int on = 0;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    on += full.constScanLine(y)[x] >= 128;
            return double(on) / (box.width() * box.height());
        };
        EXPECT_GT(coverage(head), 0.6);
        EXPECT_GT(coverage(torso), 0.9);
        EXPECT_LT(coverage(flag), 0.05);
        EXPECT_LT(coverage(shuttle), 0.05);
        // Nearly all of the mask lies in the person's box.
        const double all = coverage(full.rect());
        // Coverage times area gives back a pixel count, so this is the part of all mask pixels
        // that lies in the person's box.
        EXPECT_GT(coverage(person) * person.width() * person.height() / (all * 512 * 512), 0.98);

        // Writes pictures for viewing only when the variable is set; no check depends on them.
        if (qEnvironmentVariableIsSet("TOVO_RENDER_DIR")) {
            // Outside the mask the photo is darkened to a quarter.
            QImage shown = photo.convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < shown.height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(shown.scanLine(y));
                for (int x = 0; x < shown.width(); ++x)
                    if (full.constScanLine(y)[x] < 128)
                        row[x] = qRgb(qRed(row[x]) / 4, qGreen(row[x]) / 4, qBlue(row[x]) / 4);
            }
            QPainter painter(&shown);
            // Green boxes should be covered by the mask, red ones left clear.
            painter.setPen(Qt::green);
            for (const QRect& box : {head, torso})
                painter.drawRect(box);
            painter.setPen(Qt::red);
            for (const QRect& box : {flag, shuttle})
                painter.drawRect(box);
            // Painting must end before the image is saved.
            painter.end();
            // Keeps the second method's picture from overwriting the first.
            const QString name = method == CutoutMethod::person ? "person" : "combined";
            shown.save(QDir(qEnvironmentVariable("TOVO_RENDER_DIR")).filePath("astronaut-" + name + "-mask.png"));
        }
    }
}
