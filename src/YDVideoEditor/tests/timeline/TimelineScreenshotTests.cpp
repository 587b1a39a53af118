// The timeline drawn offscreen in the dark theme: a 1440 × 300 edit with clips,
// filmstrips, waveforms, badges, captions, layer rows and a selected clip, in both
// playhead modes. Saved under TOVO_SCREENSHOT_DIR when set; the checks here are that
// what should be drawn is drawn where the layout put it.
#include "TimelineFixture.h"
#include "YDVideoEditor/timeline/TimelineChipView.h"
#include "YDVideoEditor/timeline/TimelineHeaderView.h"
#include "YDVideoEditor/timeline-gestures/TimelineMagnet.h"
#include "YDVideoEditor/timeline/TrimHandleView.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <cmath>

namespace YDVideoEditor {
namespace {

using namespace test;

// Frames as coloured gradients with a number, waveforms as a slow swell.
class PaintedMedia : public TimelineMediaSource {
public:
    runtime::Task<std::optional<QImage>> thumbnail(QUuid source, double time) override
    {
        QImage image(112, 200, QImage::Format_RGB32);
        // The hue comes from the source's number, so clips of different sources can be told apart
        // in the picture. A number of 1001 gives 1001 × 47 = 47047, and its remainder by 360 is
        // 247.
        const int hue = int(source.data1 * 47 % 360);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 112, 200);
        // The brightness runs from 120 to 199 and starts over, so neighbouring frames of one
        // source differ.
        gradient.setColorAt(0, QColor::fromHsv(hue, 140, 120 + int(time * 7) % 80));
        gradient.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 160, 60));
        painter.fillRect(image.rect(), gradient);
        painter.setPen(QColor(255, 255, 255, 160));
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 28));
        painter.drawText(image.rect(), Qt::AlignCenter, QString::number(int(time)));
        co_return image;
    }
    runtime::Task<std::optional<YDVideoEditorCore::Waveform>> waveform(QUuid source) override
    {
        // Sources 1005 and 1010 meet this, so clips 5 and 10 of the edit below stand without bars.
        if (source.data1 % 5 == 0) // silence draws no bars
            co_return std::nullopt;
        YDVideoEditorCore::Waveform waveform;
        waveform.samplesPerSecond = 50;
        // 50 peaks a second for 60 s are 3000 peaks. The product of the two sines lies between −1
        // and 1, which keeps a peak between 0.05 and 0.65, inside the 0 to 1 range of a waveform.
        for (int i = 0; i < 50 * 60; ++i)
            waveform.peaks.push_back(float(0.35 + 0.3 * std::sin(i * 0.07) * std::sin(i * 0.013)));
        co_return waveform;
    }
    std::optional<QSizeF> sourceSize(const QUuid&) const override { return QSizeF(1080, 1920); }
    std::optional<QString> sourceName(const QUuid& source) const override
    {
        return QStringLiteral("Take %1").arg(source.data1 % 100);
    }
};

// Puts something of each kind the timeline draws into one project, at times early enough to be on
// screen near the playhead. Clip n has the id n and its source 1000 + n, which the test uses to
// attach states to a clip.
YDVideoEditModel::EditProject richEdit()
{
    std::vector<YDVideoEditModel::EditClip> clips;
    for (int n = 1; n <= 12; ++n) {
        // Lengths cycle through 2.3, 3.0, 3.7 and 1.6 s of source, and clip 3 runs at 1.5 times
        // speed.
        auto c = clip(n, 1.6 + (n % 4) * 0.7, n == 3 ? 1.5 : 1);
        if (n == 5)
            c.volume = 0;
        if (n == 7)
            c.audioLead = 0.6;
        // Both keyframes lie inside clip 2's 3 s, so its block has to show two diamonds when
        // selected.
        if (n == 2) {
            c.keyframes.push_back(YDVideoEditModel::EditKeyframe(0.4, 0.5, 0.5, 1, 1, YDVideoEditModel::EditEase{}));
            c.keyframes.push_back(YDVideoEditModel::EditKeyframe(1.6, 0.5, 0.5, 1.3, 1, YDVideoEditModel::EditEase{}));
        }
        clips.push_back(c);
    }
    // The last argument is the layer: positive lies over the video and negative behind it. Texts
    // 40 and 41 share layer 1 and overlap from 2.6 to 3.2.
    auto project = projectOf(clips, {text(40, 0.5, 3.2, 1), text(41, 2.6, 6, 1), text(42, 7, 9.5, 2),
                                     text(43, 4, 8, -1)});
    YDVideoEditModel::EditImage image(id(50), id(51), 10, 13, 0.5, 0.5, 0.6);
    image.track = -1;
    project.images = {image};
    project.videos = {YDVideoEditModel::EditVideoLayer(id(60), id(61), 12.5, 0, 4, 1, 1, 2, 0.5, 0.5, 0.5)};
    project.audio = {YDVideoEditModel::EditAudioItem(id(70), id(71), 1, 0, 12, 1, 0.8)};
    std::vector<YDVideoEditModel::EditWord> words;
    const char* spoken[] = {"so", "today", "we", "try", "the", "new", "timeline", "on", "a", "long", "edit"};
    // A word starts every 0.3 s and lasts 0.25 s, which leaves short pauses; the eleventh runs
    // from 3.1 to 3.35.
    for (int i = 0; i < 11; ++i)
        words.emplace_back(QString::fromLatin1(spoken[i]), 0.1 + i * 0.3, 0.35 + i * 0.3);
    project.transcripts.set(id(1001), words);
    return project;
}

// The loop is drained before rendering, so pending loads and layouts are in the picture.
QImage shoot(TimelineView& view, const QString& name)
{
    ui::test::drainAndDelete();
    QImage image = ui::test::render(&view);
    ui::test::saveScreenshot(image, name);
    return image;
}

TEST(TimelineScreenshotTest, RichEditInBothModes)
{
    ShownTimeline shown(QSize(1440, 300));
    auto& view = shown.view;
    auto media = std::make_shared<PaintedMedia>();
    view.media = media;
    // The states are put straight into the view's fields, which draws nothing by itself. The
    // reload further down reads them, so they have to be set before it.
    view.takeCounts.insert(id(4), 3);
    view.cloudCopySources.insert(id(1009));
    view.pendingCaptionSources.insert(id(1006));
    view.cutoutStates.insert(id(8), ClipCutoutState::working(0.42));
    view.showsLayers = true;
    view.setZoom(56);
    view.reload(richEdit(), EditorSelection::clip(id(2)));
    view.setEmptySpots({{id(90), QStringLiteral("a city skyline"), 16}});
    view.setPlayheadTime(2.2);
    // The first drain lets the frames and waveforms arrive, and the layout after it places what
    // they make possible. Without it the picture could show empty strips.
    ui::test::drainAndDelete();
    view.relayout();
    const QImage centred = shoot(view, QStringLiteral("timeline-layers-centred"));
    EXPECT_FALSE(ui::test::isBlank(centred));
    ASSERT_FALSE(view.leadingHandle()->isHidden());
    ASSERT_TRUE(view.blocks.value(id(2))->diamonds());
    EXPECT_EQ(view.blocks.value(id(2))->diamonds()->marks().size(), 2u);
    ASSERT_EQ(view.pendingCaptionViews.size(), 1);
    // Clip 6 uses source 1006, whose captions were marked as pending, so its placeholder appears,
    // with its top at y 26.
    EXPECT_EQ(view.pendingCaptionViews.value(id(6))->frame().top(), 26);

    view.setPlayheadMode(TimelinePlayheadMode::moving(68));
    view.setPlayheadTime(3);
    shoot(view, QStringLiteral("timeline-layers-moving"));

    // The third picture has no layer rows and a selected text. The same project is loaded again,
    // so the differences come from the mode and the selection.
    view.showsLayers = false;
    view.setPlayheadMode(TimelinePlayheadMode::centred());
    view.reload(richEdit(), EditorSelection::text(id(41)));
    view.setPlayheadTime(6);
    shoot(view, QStringLiteral("timeline-flat-centred"));
}

TEST(TimelineScreenshotTest, ShowCutsWithAHatchedPieceUnderTheHeader)
{
    // The header above a 1440 × 300 timeline, as the editor stacks them.
    ui::View screen;
    // The screen is declared before the header and the timeline that get it as parent, so these
    // two are destroyed before it.
    screen.setBackgroundColor(standardTheme().colors().background);
    TimelineHeaderView header(standardTheme(), &screen);
    header.setUp();
    TimelineView view(standardTheme(), &screen);
    ui::test::showWindow(&screen, QSize(1440, 344));
    header.setGeometry(0, 0, 1440, 44);
    view.setGeometry(0, 44, 1440, 300);
    auto media = std::make_shared<PaintedMedia>();
    view.media = media;
    // Set before setShowsCuts below, which makes the pieces through this callback.
    view.makeCutPiece = [](TimelineContentView& content, const QUuid&) { return content.add<PieceNode>(); };
    auto* snapping = new EditorButton;
    auto* fit = new EditorButton;
    for (auto [button, image] : {std::pair{snapping, TimelineMagnet::glyph(15)},
                                 std::pair{fit, standardTheme().image(EditorIcon::fitTimeline, 15,
                                                                      ui::SymbolWeight::semibold, 2)}}) {
        EditorButton::Configuration look;
        look.image = image;
        look.imagePoints = 15;
        look.foreground = standardTheme().colors().textSecondary;
        button->setConfiguration(look);
    }
    header.place(snapping, nullptr, fit);
    header.onZoom = [&view](double zoom) { view.setZoom(zoom); };
    // Joined before the zoom is set, so the header hears of the 56 and of the new lowest zoom once
    // the edit is loaded.
    view.onZoomChange = [&header](TimelineView& timeline) { header.update(timeline); };
    view.setZoom(56);
    view.reload(richEdit(), EditorSelection::none());
    // The filler stands after the fourth clip and is 2.5 s long, 140 pt at this zoom, which leaves
    // room for frames in its strip.
    auto filler = footageOf(81, 4, {{20, 22.5}});
    filler.removal = YDVideoEditModel::ScriptRow::Removal::automatic(YDVideoEditModel::LineCutReason::filler, {});
    view.setShowsCuts(true, {footageOf(80, 2, {{30, 31.5}}), filler});
    view.selectedCutPiece = id(81);
    view.refreshCutPieceSelection();
    view.setPlayheadTime(5);
    // A layout between two drains: the first finishes the loads under way, the second those the
    // layout itself asked for.
    ui::test::drainAndDelete();
    view.relayout();
    ui::test::drainAndDelete();
    QImage image = ui::test::render(&screen);
    ui::test::saveScreenshot(image, QStringLiteral("timeline-show-cuts-header"));
    ASSERT_EQ(view.cutPieceViews.size(), 2);
    EXPECT_FALSE(view.cutPieceViews.value(id(81))->filmstrip()->children().empty());
    // The slider is worked out again from 56 and the header's own lowest zoom, so a header that
    // missed an update would differ.
    EXPECT_NEAR(header.slider()->value(), TimelineHeaderView::sliderValue(56, header.lowest), 1e-9);
}

} // namespace
} // namespace YDVideoEditor
