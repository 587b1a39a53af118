// The caption track draws a line when it is about to show, and what it shows at a time is
// what the whole overlay tree (the export's burn-in) shows then.

#include "YDVideoEditorCore/drawing/CaptionTrack.h"
#include "YDVideoEditorCore/drawing/OverlayBurner.h"
#include "YDVideoEditorCore/drawing/OverlayLayerBuilder.h"
#include "YDVideoEditorCore/drawing/OverlayTimeline.h"
#include "platform/runtime/testing/HeldBytes.h"

#include "edit-model/YDVideoEditModel/Overlays.h"
#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <algorithm>
#include <memory>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOVO_UNDER_ASAN 1
#endif
#endif

namespace YDVideoEditorCore {
namespace {

using YDVideoEditModel::CaptionActiveMode;
using YDVideoEditModel::CaptionAnimation;
using YDVideoEditModel::CaptionLook;
using YDVideoEditModel::EditProject;
using YDVideoEditModel::EditWord;

const QSizeF kTrackRender(360, 640);
const QUuid kTrackSource(0x5ca1ab1e, 0x1234, 0x4567, 0x89, 0xab, 0xcd, 0xef, 0x01, 0x23, 0x45, 0x67);

// One clip of `seconds` with a word every 0.4 s (a pause every tenth word), a text
// overlay across a few lines, and captions in `look`.
EditProject trackedEdit(double seconds, const CaptionLook& look = CaptionLook())
{
    EditProject project;
    project.clips = {YDVideoEditModel::EditClip{.id = QUuid::createUuid(), .source = kTrackSource, .inPoint = 0,
                                                .outPoint = seconds}};
    std::vector<EditWord> words;
    for (int i = 0; i * 0.4 + 0.3 < seconds; ++i) {
        if (i % 10 == 9)
            continue;
        words.emplace_back(i % 7 == 0 ? QStringLiteral("Really?") : QStringLiteral("word%1").arg(i), i * 0.4,
                           i * 0.4 + 0.3);
    }
    project.transcripts.set(kTrackSource, YDVideoEditModel::TranscriptWords(words));
    project.texts = {YDVideoEditModel::EditText(QUuid::createUuid(), QStringLiteral("Title"), 1.1, 3.3, 0.5, 0.3, 1,
                                                YDVideoEditModel::EditTextFont::rounded,
                                                YDVideoEditModel::EditTextStyle::box, QStringLiteral("#FFD23F"))};
    project.captions.enabled = true;
    project.captions.look = look;
    return project;
}

std::vector<layers::VisibleElement> trackShows(CaptionTrack& track, const std::vector<layers::FlatElement>& rest,
                                               double time,
                                               std::vector<std::shared_ptr<const CaptionTrack::Line>>& held)
{
    auto visible = layers::visibleElements(rest, time);
    for (const int index : track.linesAt(time)) {
        held.push_back(track.line(index));
        const auto shown = layers::visibleElements(held.back()->elements, time);
        visible.insert(visible.end(), shown.begin(), shown.end());
    }
    return visible;
}

QImage trackPicture(const std::vector<layers::VisibleElement>& visible)
{
    return layers::draw(visible, kTrackRender.toSize()).value_or(QImage());
}

// Over looks that use every part of a caption line (entrances, the active word's scale,
// colour, plate and underline, boxes), the tree without its caption lines and the
// lines the track gives at a time draw the picture of the whole tree: at every tenth of
// a second, and just before, at and just after each line's start and end.
TEST(CaptionTrack, DrawsWhatTheWholeTreeDrawsAtEveryTime)
{
    CaptionLook popScale;
    CaptionLook boxedPlate;
    boxedPlate.animation = CaptionAnimation::bounce;
    boxedPlate.active.mode = CaptionActiveMode::plate;
    boxedPlate.box = YDVideoEditModel::CaptionBox(QStringLiteral("#202020"), 0.7, 0.3, 0.3,
                                                  YDVideoEditModel::CaptionBoxScope::word);
    CaptionLook slideUnderline;
    slideUnderline.animation = CaptionAnimation::slideUp;
    slideUnderline.active.mode = CaptionActiveMode::underline;
    slideUnderline.box = YDVideoEditModel::CaptionBox();
    CaptionLook typewriterColour;
    typewriterColour.animation = CaptionAnimation::typewriter;
    typewriterColour.active.mode = CaptionActiveMode::color;
    const std::pair<const char*, CaptionLook> looks[] = {
        {"pop and scale", popScale},
        {"bounce, boxed words and plate", boxedPlate},
        {"slide up, boxed line and underline", slideUnderline},
        {"typewriter and colour", typewriterColour},
    };
    for (const auto& [name, look] : looks) {
        SCOPED_TRACE(name);
        const EditProject project = trackedEdit(9, look);
        OverlayLayerBuilder whole;
        const auto tree = layers::flatten(*whole.build(project, {}, kTrackRender));
        OverlayLayerBuilder items;
        const auto rest = layers::flatten(*items.build(project, {}, kTrackRender, CaptionsIn::track));
        const auto track = CaptionTrack::make(project, kTrackRender, std::make_shared<CaptionPictureCache>(), nullptr);
        ASSERT_GT(track->lineCount(), 5u);

        std::vector<double> times;
        for (int tenth = 0; tenth <= 95; ++tenth)
            times.push_back(tenth / 10.0);
        for (const auto& line : YDVideoEditModel::captionLines(project))
            for (const double edge : {line.start, line.end})
                for (const double step : {-0.0011, -0.0009, 0.0, 0.0001})
                    times.push_back(edge + step);
        int captioned = 0;
        for (const double time : times) {
            std::vector<std::shared_ptr<const CaptionTrack::Line>> held;
            const auto fromTrack = trackShows(*track, rest, time, held);
            const auto fromTree = layers::visibleElements(tree, time);
            ASSERT_EQ(fromTrack.size(), fromTree.size()) << "at " << time;
            EXPECT_TRUE(trackPicture(fromTrack) == trackPicture(fromTree)) << "at " << time;
            captioned += held.empty() ? 0 : 1;
        }
        EXPECT_GT(captioned, 80);
    }
}

// A picture like a composed frame: the overlays draw over it, not over transparency.
QImage trackFrame()
{
    QImage frame(kTrackRender.toSize(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            frame.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    return frame;
}

// An export's overlays at the frames of 30 fps, in order, as its overlay pass paints them
// over a frame and as its burn-in draws them, give the pixels the whole tree gives; and
// a line is drawn only once a frame asks for it, however many lines come later.
TEST(CaptionTrack, AnExportsOverlaysDrawTheWholeTreesPixelsAsEachLinesTimeComes)
{
    CaptionLook look;
    look.animation = CaptionAnimation::slideUp;
    look.active.mode = CaptionActiveMode::plate;
    look.box = YDVideoEditModel::CaptionBox();
    const EditProject project = trackedEdit(6, look);
    const auto lines = YDVideoEditModel::captionLines(project);
    ASSERT_GT(lines.size(), 4u);
    OverlayLayerBuilder whole;
    const layers::LayerPtr tree = whole.build(project, {}, kTrackRender);
    const auto treeElements = layers::flatten(*tree);
    OverlayLayerBuilder items;
    const layers::LayerPtr rest = items.build(project, {}, kTrackRender, CaptionsIn::track);

    const auto track = CaptionTrack::forExport(project, kTrackRender, nullptr);
    const OverlayTimeline overlays(*rest, track);
    OverlayBurner burner(*rest, kTrackRender, CaptionTrack::forExport(project, kTrackRender, nullptr));
    OverlayBurner wholeBurner(*tree, kTrackRender);
    int drawn = 0;
    for (int frame = 0; frame < 6 * 30; ++frame) {
        const double time = frame / 30.0;
        SCOPED_TRACE(time);
        // Nothing after the frame's lines is drawn yet.
        for (std::size_t index = 0; index < lines.size(); ++index)
            if (lines[index].start > time + 0.01)
                ASSERT_FALSE(track->isKept(int(index))) << index;

        const auto shown = overlays.at(time);
        const auto fromTree = layers::visibleElements(treeElements, time);
        ASSERT_EQ(shown.elements.size(), fromTree.size());
        QImage ours = trackFrame();
        QImage theirs = trackFrame();
        layers::paint(*std::make_unique<QPainter>(&ours), shown.elements);
        layers::paint(*std::make_unique<QPainter>(&theirs), fromTree);
        ASSERT_TRUE(ours == theirs);

        QImage burned = trackFrame();
        QImage burnedWhole = trackFrame();
        ASSERT_EQ(burner.drawOver(burned, time), wholeBurner.drawOver(burnedWhole, time));
        ASSERT_EQ(burner.showsAt(time), !fromTree.empty());
        ASSERT_TRUE(burned == burnedWhole);
        drawn += shown.lines.empty() ? 0 : 1;
    }
    EXPECT_GT(drawn, 100);
    // The tree's own items stay the burner's elements; the lines are the track's.
    EXPECT_EQ(burner.elements().size(), layers::flatten(*rest).size());
}

// A long edit: the lines a time asks for are those around it, none is drawn before it is
// asked for, and however far the playhead goes only the last lines used stay drawn.
TEST(CaptionTrack, DrawsOnlyTheLinesNearTheTimeAskedAndKeepsAFew)
{
    const EditProject project = trackedEdit(20 * 60);
    const auto lines = YDVideoEditModel::captionLines(project);
    const auto pictures = std::make_shared<CaptionPictureCache>();
    const auto track = CaptionTrack::make(project, kTrackRender, pictures, nullptr);
    ASSERT_EQ(track->lineCount(), lines.size());
    ASSERT_GT(lines.size(), 1000u);

    for (const double time : {0.0, 0.25, 300.0, 600.5, 1199.0}) {
        for (const int index : track->linesAt(time)) {
            const auto& line = lines[std::size_t(index)];
            EXPECT_TRUE(line.start - 0.003 <= time && time < line.end + 0.003) << index << " at " << time;
        }
    }
    EXPECT_EQ(pictures->bytes(), 0u);
    for (std::size_t index = 0; index < lines.size(); ++index)
        ASSERT_FALSE(track->isKept(int(index)));

    for (double time = 0; time < 600; time += 0.5)
        for (const int index : track->linesAt(time))
            ASSERT_TRUE(track->line(index) && track->line(index)->layer);
    std::size_t kept = 0;
    for (std::size_t index = 0; index < lines.size(); ++index)
        kept += track->isKept(int(index)) ? 1 : 0;
    EXPECT_EQ(kept, CaptionTrack::keptLines);
    EXPECT_TRUE(track->isKept(track->linesAt(599.5).front()));
    EXPECT_FALSE(track->isKept(track->linesAt(10).front()));
    EXPECT_LE(pictures->bytes(), CaptionPictureCache::defaultBudgetBytes);
    EXPECT_EQ(track->line(-1), nullptr);
    EXPECT_EQ(track->line(int(lines.size())), nullptr);
}

// Asked to prefetch, the track draws the lines of the next seconds on its executor, and
// a second track of the same edit finds their pictures kept.
TEST(CaptionTrack, PrefetchDrawsTheNextLinesOnTheExecutor)
{
    const EditProject project = trackedEdit(5 * 60);
    const auto pictures = std::make_shared<CaptionPictureCache>();
    const auto track = CaptionTrack::make(project, kTrackRender, pictures);
    const std::vector<int> soon = track->linesBetween(120, 120 + CaptionTrack::prefetchAhead);
    ASSERT_GT(soon.size(), 3u);
    track->prefetch(120);
    ASSERT_TRUE(runtime::test::runUntil([&] {
        return std::all_of(soon.begin(), soon.end(), [&](int index) { return track->isKept(index); });
    }));
    EXPECT_FALSE(track->isKept(track->linesAt(60).front()));
    EXPECT_FALSE(track->isKept(track->linesAt(140).front()));

    const std::size_t bytes = pictures->bytes();
    EXPECT_GT(bytes, 0u);
    const auto next = CaptionTrack::make(project, kTrackRender, pictures, nullptr);
    for (const int index : soon)
        ASSERT_TRUE(next->line(index)->layer);
    EXPECT_EQ(pictures->bytes(), bytes);
}

// A line asked for without drawing is none until the executor's job keeps it; the track
// then tells its own thread of each line it kept, and that line is what `line` gives.
TEST(CaptionTrack, KeptLinesAreToldOfOnTheTracksThreadOnceTheJobDrawsThem)
{
    const EditProject project = trackedEdit(60);
    const auto track = CaptionTrack::make(project, kTrackRender, std::make_shared<CaptionPictureCache>());
    const std::vector<int> soon = track->linesBetween(20, 20 + CaptionTrack::prefetchAhead);
    ASSERT_GT(soon.size(), 2u);
    std::vector<int> told;
    track->setDrawnHandler([&](int index) {
        EXPECT_TRUE(runtime::isMainThread());
        EXPECT_TRUE(track->keptLine(index));
        told.push_back(index);
    });
    for (const int index : soon)
        EXPECT_EQ(track->keptLine(index), nullptr);
    EXPECT_FALSE(track->isKept(soon.front()));

    track->prefetch(20);
    ASSERT_TRUE(runtime::test::runUntil([&] { return told.size() >= soon.size(); }));
    EXPECT_EQ(told, soon) << "nearest first, each once";
    for (const int index : soon)
        EXPECT_EQ(track->keptLine(index), track->line(index));
    // Nothing left to draw: asked again, the job tells nothing more.
    track->prefetch(20);
    runtime::test::drainEvents();
    EXPECT_EQ(told.size(), soon.size());
}

// Past its budget the cache gives up the pictures used least recently, whichever kind
// they are; a picture larger than the whole budget is not kept.
TEST(CaptionPictureCache, GivesUpTheLeastRecentlyUsedPastItsBudget)
{
    const auto key = [](int side) {
        return CaptionShapeKey{std::nullopt, QSizeF(side, side), 2, QColor(Qt::red)};
    };
    const auto image = [](int side) {
        QImage made(side, side, QImage::Format_ARGB32_Premultiplied);
        made.fill(Qt::red);
        return made;
    };
    const std::size_t budget = std::size_t(image(100).sizeInBytes() + image(101).sizeInBytes() + image(99).sizeInBytes());
    CaptionPictureCache cache(budget);
    for (const int side : {100, 101, 99})
        cache.keep(key(side), image(side));
    ASSERT_TRUE(cache.shape(key(100)));
    cache.keep(key(98), image(98));
    EXPECT_TRUE(cache.shape(key(100)));
    EXPECT_FALSE(cache.shape(key(101)));
    EXPECT_TRUE(cache.shape(key(99)));
    EXPECT_TRUE(cache.shape(key(98)));
    EXPECT_LE(cache.bytes(), budget);

    cache.keep(key(200), image(200));
    EXPECT_FALSE(cache.shape(key(200)));
    EXPECT_TRUE(cache.shape(key(100)));
}

// An export's track of a long edit holds the words of a window of lines, not of every
// line (whose copies of the timeline's words cost about what the transcript does), and
// each line it draws, in order, past a window, and back again, is the one the editor's
// track of the whole layout draws; it lays the lines out once per window, not per line.
TEST(CaptionTrack, AnExportsTrackHoldsAWindowOfLinesAndDrawsEachAsTheWholeLayoutDoes)
{
    const EditProject project = trackedEdit(4 * 3600);
    const auto whole = CaptionTrack::make(project, kTrackRender, std::make_shared<CaptionPictureCache>(), nullptr);
    const std::size_t count = whole->lineCount();
    ASSERT_GT(count, 3 * CaptionTrack::windowLines);

#if !defined(TOVO_UNDER_ASAN)
    const double before = runtime::test::heldMegabytes();
#endif
    const auto track = CaptionTrack::forExport(project, kTrackRender, nullptr);
#if !defined(TOVO_UNDER_ASAN)
    // The transcript's 32,000 words take about 9 MB; every line's words as many again.
    EXPECT_LT(runtime::test::heldMegabytes() - before, 3.0);
#endif
    ASSERT_EQ(track->lineCount(), count);
    EXPECT_EQ(track->layouts(), 1u);

    const auto picture = [&](CaptionTrack& from, std::size_t index, double time) {
        const auto line = from.line(int(index));
        return line ? trackPicture(layers::visibleElements(line->elements, time)) : QImage();
    };
    const std::size_t window = CaptionTrack::windowLines;
    const std::vector<std::size_t> asked = {0, 1, window - 1, window, window + 1, 2 * window, count - 2, count - 1,
                                            count - 1 - CaptionTrack::windowLinesBefore, 3, 2};
    for (const std::size_t index : asked) {
        SCOPED_TRACE(index);
        const double time = (whole->lines()[index].start + whole->lines()[index].end) / 2;
        const QImage expected = picture(*whole, index, time);
        ASSERT_FALSE(expected.isNull());
        EXPECT_TRUE(picture(*track, index, time) == expected);
    }
    // The first window, then one from the window's end, one from twice it, the last
    // lines (the line before them still held), and the first again.
    EXPECT_EQ(track->layouts(), 5u);
}

TEST(CaptionTrack, NoCaptionsNoLines)
{
    EditProject project = trackedEdit(10);
    project.captions.enabled = false;
    const auto track = CaptionTrack::make(project, kTrackRender, std::make_shared<CaptionPictureCache>(), nullptr);
    EXPECT_EQ(track->lineCount(), 0u);
    EXPECT_TRUE(track->linesAt(1).empty());
    track->prefetch(1);
    const auto exported = CaptionTrack::forExport(project, kTrackRender, nullptr);
    EXPECT_EQ(exported->lineCount(), 0u);
    EXPECT_EQ(exported->line(0), nullptr);
}

} // namespace
} // namespace YDVideoEditorCore
