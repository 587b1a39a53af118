// Pictures of the canvas over a real player frame, for a person to look at: a selected
// text with its knobs and size pill, a keyframed image with its motion path, the hud,
// captions drawn line by line.
#include "YDVideoEditor/captions/InlineCaptionViews.h"
#include "YDVideoEditor/preview/EditorPreviewView.h"
#include "YDVideoEditor/preview-gestures/PreviewGestures.h"
#include "YDVideoEditor/store/VideoEditorConfiguration.h"
#include "YDVideoEditorCore/drawing/CaptionTrack.h"
#include "YDVideoEditorCore/drawing/OverlayLayerBuilder.h"
#include "platform/ui/parts/FrameClock.h"
#include "platform/ui/testing/WidgetTesting.h"
#include "platform/media/Asset.h"
#include "platform/media/Composition.h"
#include "platform/media/PlayerItem.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/player/Player.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrl>

namespace YDVideoEditor {
namespace {

std::shared_ptr<media::PlayerItem> itemOf(const QString& path)
{
    auto asset = media::Asset::make(QUrl::fromLocalFile(path));
    auto tracks = runtime::test::runTask([asset] { return asset->loadTracks(media::MediaType::video); });
    if (tracks.empty())
        return nullptr;
    auto composition = std::make_shared<media::Composition>();
    composition->addMutableTrack(media::MediaType::video)
        ->insertTimeRange({media::MediaTime::zero(), tracks.front()->timeRange.duration}, tracks.front(),
                          media::MediaTime::zero());
    return std::make_shared<media::PlayerItem>(composition);
}

layers::LayerPtr pictureLayer(const QString& name, QRectF frame, const std::function<void(QPainter&, QRectF)>& draw)
{
    auto layer = layers::Layer::make(frame);
    layer->name = name;
    QImage image(frame.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter, QRectF(QPointF(), frame.size()));
    painter.end();
    layer->contents = image;
    return layer;
}

// A tree of the render size over `layers`, as a rebuild makes one.
layers::LayerPtr treeOf(std::vector<layers::LayerPtr> layers)
{
    auto root = layers::Layer::make(QRectF(0, 0, 720, 1280));
    for (auto& layer : layers)
        root->addSublayer(std::move(layer));
    return root;
}

using ui::test::PaintCount;

struct ScreenshotFixture : ::testing::Test {
    QTemporaryDir dir;
    std::shared_ptr<player::Player> player = std::make_shared<player::Player>();
    EditorPreviewView view{EditorTheme{VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)), nullptr}};

    void SetUp() override
    {
        const QString path = dir.filePath("pattern.mp4");
        media::testing::writeTestMedia(path, {.width = 360, .height = 640, .frameCount = 6});
        view.resize(720, 1280);
        view.setAttribute(Qt::WA_DontShowOnScreen);
        view.show();
        view.configure(player);
        bool shown = false;
        auto subscription = player->videoOutput()->frameChanges().sink([&](media::MediaTime) { shown = true; });
        player->replaceCurrentItem(itemOf(path));
        ASSERT_TRUE(runtime::test::runUntil([&] {
            player->videoOutput()->tick();
            return shown;
        }));
        view.setHasPlayerItem(true);

        auto root = layers::Layer::make(QRectF(0, 0, 720, 1280));
        root->addSublayer(pictureLayer("title", QRectF(160, 540, 400, 120), [](QPainter& p, QRectF r) {
            QFont font;
            font.setPixelSize(72);
            font.setBold(true);
            p.setFont(font);
            p.setPen(Qt::white);
            p.drawText(r, Qt::AlignCenter, QStringLiteral("Hello!"));
        }));
        root->addSublayer(pictureLayer("sticker", QRectF(420, 220, 200, 200), [](QPainter& p, QRectF r) {
            p.setBrush(QColor(255, 170, 40));
            p.setPen(Qt::NoPen);
            p.drawRoundedRect(r.adjusted(10, 10, -10, -10), 30, 30);
        }));
        view.installOverlayRoot(root, QSizeF(720, 1280));
    }

    void save(const QString& name)
    {
        const QImage picture = view.grab().toImage();
        ASSERT_FALSE(picture.isNull());
        ui::test::saveScreenshot(picture, QStringLiteral("preview-%1").arg(name));
        // The player's frame shows through: the canvas centre is not the canvas colour.
        const QColor centre = picture.pixelColor(picture.width() / 2, picture.height() * 3 / 4);
        EXPECT_NE(centre, QColor(0, 0, 0));
    }
};

TEST_F(ScreenshotFixture, SelectedTextWithKnobsAndSizePill)
{
    view.setSelectionRect(QRectF(160 / 720.0, 540 / 1280.0, 400 / 720.0, 120 / 1280.0));
    view.setShowsKnobs(true);
    view.setSizePillText(QStringLiteral("120%"));
    view.setCanvasHintText(QStringLiteral("Drag to move · pinch or a corner to resize"));
    save("text");
}

TEST_F(ScreenshotFixture, KeyframedImageWithMotionPath)
{
    view.setSelectionRect(QRectF(420 / 720.0, 220 / 1280.0, 200 / 720.0, 200 / 1280.0));
    view.setKeyframes(PreviewKeyframes{{QPointF(0.2, 0.7), QPointF(0.45, 0.45), QPointF(0.72, 0.25)},
                                       2,
                                       true,
                                       false,
                                       QStringLiteral("Drag or pinch to change this keyframe")});
    save("keyframes");
}

TEST_F(ScreenshotFixture, WorkPillAndStatus)
{
    view.showWork(QStringLiteral("Removing background"), true);
    view.setStatus(QStringLiteral("Cleaning audio…"));
    view.setPill(QStringLiteral("Background 40%"));
    runtime::test::runUntil([&] { return view.workPillAlpha() == 1; });
    save("work");
}

// Halfway through a new work title: the old one fading out over the new one, the pill
// halfway to its new width.
TEST_F(ScreenshotFixture, WorkPillMidDissolve)
{
    double now = 100;
    view.setClock([&] { return now; });
    ui::FrameClock::shared().setTimeSource([&] { return now; });
    view.showWork(QStringLiteral("Cleaning audio"), false);
    now += 1;
    view.fireDueDeadlines();
    view.showWork(QStringLiteral("Removing background"), false);
    now += 0.1;
    view.fireDueDeadlines();
    ui::FrameClock::shared().fireFrame();
    EXPECT_NEAR(view.workTitleDissolve(), 0.5, 1e-6);
    save("work-dissolve");
    ui::FrameClock::shared().setTimeSource({});
}

TEST_F(ScreenshotFixture, Hud)
{
    view.showHud(QStringLiteral("Zoom 1.5×"));
    save("hud");
}

// A text held mid-drag over the player's frame: its own layer follows the pointer and the
// selection box follows the layer, before anything reaches the store.
TEST_F(ScreenshotFixture, TextMidDrag)
{
    const QUuid clip(QStringLiteral("00000000-0000-4000-8000-000000000001"));
    const QUuid source(QStringLiteral("00000000-0000-4000-8000-000000000011"));
    const QUuid textID(QStringLiteral("00000000-0000-4000-8000-000000000021"));
    YDVideoEditModel::EditProject project;
    project.clips = {YDVideoEditModel::EditClip{.id = clip, .source = source, .inPoint = 0, .outPoint = 2}};
    YDVideoEditModel::EditText text;
    text.id = textID;
    text.text = QStringLiteral("Hello!");
    text.end = 2;
    text.x = 0.35;
    text.y = 0.3;
    project.texts = {text};
    const std::vector<YDVideoEditModel::EditorSource> sources{{source, QStringLiteral("A"), 2, {}}};
    auto store = std::make_shared<EditorStore>(project, sources, YDVideoEditModel::VideoEditorFeatures::all);

    const auto picture = YDVideoEditorCore::OverlayLayerBuilder::textPicture(text, QSizeF(720, 1280), 1);
    ASSERT_TRUE(picture.image);
    auto root = layers::Layer::make(QRectF(0, 0, 720, 1280));
    auto layer = layers::Layer::make(QRectF(720 * text.x - picture.width / 2, 1280 * text.y - picture.height / 2,
                                            picture.width, picture.height));
    layer->name = textID.toString(QUuid::WithoutBraces).toLower();
    layer->contents = *picture.image;
    root->addSublayer(layer);
    view.installOverlayRoot(root, QSizeF(720, 1280));

    const EditorTheme theme{VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)), nullptr};
    const VideoEditorConfiguration configuration(
        QStringLiteral("Intro"), project, sources, nullptr, nullptr, theme.appearance,
        YDVideoEditModel::VideoEditorFeatures::all, {}, std::nullopt, {}, nullptr, nullptr, nullptr, nullptr, nullptr,
        std::nullopt, nullptr, nullptr);
    auto gestures = std::make_shared<PreviewGestures>(
        EditorContext{configuration, theme, store, nullptr, nullptr, {}, &view, {}, {}, {}, {}},
        std::weak_ptr<PreviewGesturesHost>());
    gestures->playheadTime = [] { return 0.5; };
    view.setDelegate(gestures);
    store->onChange = [&gestures](const EditorStoreChange&) { gestures->refreshSelection(); };

    const QPointF start(720 * 0.35, 1280 * 0.3);
    ui::test::tap(&view, start);
    ASSERT_EQ(store->selection(), EditorSelection::text(textID));
    ui::test::press(&view, start);
    ui::test::move(&view, start + QPointF(40, 60));
    ui::test::move(&view, start + QPointF(150, 330));
    ASSERT_TRUE(view.selectionRect());
    EXPECT_NEAR(view.selectionRect()->center().x(), 0.35 + 150 / 720.0, 1e-9);
    EXPECT_EQ(store->project().texts[0].x, 0.35); // held until the release
    const QImage shot = view.grab().toImage();
    ui::test::saveScreenshot(shot, QStringLiteral("preview-text-mid-drag"));
    ui::test::release(&view, start + QPointF(150, 330));
    EXPECT_NEAR(store->project().texts[0].x, 0.35 + 150 / 720.0, 1e-9);
    store->onChange = nullptr;
}

// The captions the canvas shows at a time, drawn by a caption track line by line off the
// main thread, are, once the line lands, the picture the whole tree with every line in
// it gave; the track's line layers stand where the tree's did, for the caption gestures.
// With TOVO_SCREENSHOT_DIR set the pictures are saved there.
TEST_F(ScreenshotFixture, CaptionsDrawnLineByLineShowTheWholeTreesPicture)
{
    const QUuid source(QStringLiteral("00000000-0000-4000-8000-000000000011"));
    YDVideoEditModel::EditProject project;
    project.clips = {YDVideoEditModel::EditClip{.id = QUuid::createUuid(), .source = source, .inPoint = 0,
                                                .outPoint = 12}};
    const QStringList spoken = QStringLiteral("So here is the thing nobody tells you about editing a long take "
                                              "it is the captions that take the time")
                                   .split(QLatin1Char(' '));
    std::vector<YDVideoEditModel::EditWord> words;
    for (qsizetype i = 0; i < spoken.size(); ++i)
        words.emplace_back(spoken[i], i * 0.45, i * 0.45 + 0.35);
    project.transcripts.set(source, YDVideoEditModel::TranscriptWords(words));
    YDVideoEditModel::EditText title;
    title.id = QUuid::createUuid();
    title.text = QStringLiteral("Day 12");
    title.start = 1;
    title.end = 6;
    title.y = 0.2;
    project.texts = {title};
    project.captions.enabled = true;

    const QSizeF size(720, 1280);
    YDVideoEditorCore::OverlayLayerBuilder whole;
    const layers::LayerPtr tree = whole.build(project, {}, size);
    YDVideoEditorCore::OverlayLayerBuilder items;
    const layers::LayerPtr rest = items.build(project, {}, size, YDVideoEditorCore::CaptionsIn::track);
    const auto track =
        YDVideoEditorCore::CaptionTrack::make(project, size, std::make_shared<YDVideoEditorCore::CaptionPictureCache>());
    view.detachOverlayClock();
    const auto shotAt = [&](double time) {
        view.overlayClock().sync(OverlayClock::ItemReading{time, 0});
        return view.grab().toImage();
    };
    const QString folder = qEnvironmentVariable("TOVO_SCREENSHOT_DIR");
    for (const double time : {0.2, 1.5, 4.1, 7.3}) {
        SCOPED_TRACE(time);
        view.installOverlayRoot(layers::Layer::make(QRectF(QPointF(), size)), size);
        const QImage bare = shotAt(time);
        view.installOverlayRoot(tree, size);
        const QImage before = shotAt(time);
        const auto lines = track->linesAt(time);
        ASSERT_EQ(lines.size(), 1u);
        const QString name = QStringLiteral("caption-%1").arg(lines.front());
        const QRectF treeFrame = view.overlayLayer(name)->frame;
        view.installOverlayRoot(rest, size, track);
        shotAt(time);
        ASSERT_TRUE(runtime::test::runUntil([&] { return track->isKept(lines.front()); }));
        runtime::test::drainEvents();
        const QImage after = shotAt(time);
        EXPECT_NE(before, bare) << "a caption shows";
        EXPECT_EQ(before, after);
        ASSERT_TRUE(view.overlayLayer(name));
        EXPECT_EQ(view.overlayLayer(name)->frame, treeFrame);
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            after.save(folder + QStringLiteral("/preview-captions-%1.png").arg(time));
        }
    }
}

// A rebuild's new caption track replaces the one shown, which is let go (on a worker: a
// long edit's kept lines took milliseconds of the main thread to free), while the new one
// draws its lines and the canvas shows them.
TEST_F(ScreenshotFixture, AReplacedCaptionTrackIsLetGoAndTheNewOneShows)
{
    const QUuid source(QStringLiteral("00000000-0000-4000-8000-000000000012"));
    YDVideoEditModel::EditProject project;
    project.clips = {YDVideoEditModel::EditClip{.id = QUuid::createUuid(), .source = source, .inPoint = 0,
                                                .outPoint = 6}};
    std::vector<YDVideoEditModel::EditWord> words;
    for (int i = 0; i < 8; ++i)
        words.emplace_back(QStringLiteral("word%1").arg(i), i * 0.5, i * 0.5 + 0.4);
    project.transcripts.set(source, YDVideoEditModel::TranscriptWords(words));
    project.captions.enabled = true;
    const QSizeF size(720, 1280);
    YDVideoEditorCore::OverlayLayerBuilder items;
    const layers::LayerPtr rest = items.build(project, {}, size, YDVideoEditorCore::CaptionsIn::track);
    const auto pictures = std::make_shared<YDVideoEditorCore::CaptionPictureCache>();
    view.detachOverlayClock();
    view.overlayClock().sync(OverlayClock::ItemReading{1.2, 0});

    view.installOverlayRoot(rest, size);
    const QImage bare = view.grab().toImage();

    auto first = YDVideoEditorCore::CaptionTrack::make(project, size, pictures);
    const std::weak_ptr<YDVideoEditorCore::CaptionTrack> firstLeft = first;
    const auto lines = first->linesAt(1.2);
    ASSERT_EQ(lines.size(), 1u);
    view.installOverlayRoot(rest, size, first);
    // A line is kept on the drawing worker before the word that it was drawn reaches the
    // view: the canvas shows it a turn of the main thread later.
    ASSERT_TRUE(runtime::test::runUntil([&] { return view.grab().toImage() != bare; }))
        << "the first track's line never showed";
    const QImage shownFirst = view.grab().toImage();
    first.reset();

    const auto second = YDVideoEditorCore::CaptionTrack::make(project, size, pictures);
    view.installOverlayRoot(rest, size, second);
    EXPECT_TRUE(runtime::test::runUntil([&] { return firstLeft.expired(); })) << "the replaced track was kept";
    ASSERT_TRUE(runtime::test::runUntil([&] { return second->isKept(lines.front()); }));
    EXPECT_TRUE(runtime::test::runUntil([&] { return view.grab().toImage() == shownFirst; }))
        << "the new track's line does not show as the first one did";
}

// Typing a caption in place shows one text: while the field is open over a line, drawn
// by a caption track or held in the tree (as the partial trees of an edit in progress
// hold them), the canvas leaves that line out (it shows what it shows without the line,
// whose layer is left as it was) and the field stands over where the line was; closing
// the field brings the line back. With TOVO_SCREENSHOT_DIR set the pictures are saved.
TEST_F(ScreenshotFixture, TheInlineFieldStandsInForTheCaptionLineItTypes)
{
    const QUuid source(QStringLiteral("00000000-0000-4000-8000-000000000012"));
    YDVideoEditModel::EditProject project;
    project.clips = {YDVideoEditModel::EditClip{.id = QUuid::createUuid(), .source = source, .inPoint = 0,
                                                .outPoint = 6}};
    project.transcripts.set(source, YDVideoEditModel::TranscriptWords{
                                        YDVideoEditModel::EditWord(QStringLiteral("Typing"), 0.2, 0.6),
                                        YDVideoEditModel::EditWord(QStringLiteral("fixes"), 0.65, 1.0),
                                        YDVideoEditModel::EditWord(QStringLiteral("words."), 1.05, 1.5),
                                        YDVideoEditModel::EditWord(QStringLiteral("Later"), 4.0, 4.5)});
    project.captions.enabled = true;
    const QSizeF size(720, 1280);
    YDVideoEditorCore::OverlayLayerBuilder whole;
    const layers::LayerPtr tree = whole.build(project, {}, size);
    YDVideoEditorCore::OverlayLayerBuilder items;
    const layers::LayerPtr rest = items.build(project, {}, size, YDVideoEditorCore::CaptionsIn::track);
    const auto track =
        YDVideoEditorCore::CaptionTrack::make(project, size, std::make_shared<YDVideoEditorCore::CaptionPictureCache>());
    ASSERT_EQ(track->linesAt(0.8), std::vector<int>{0});
    view.detachOverlayClock();
    const auto shot = [&] {
        view.overlayClock().sync(OverlayClock::ItemReading{0.8, 0});
        return view.grab().toImage();
    };
    view.installOverlayRoot(rest, size);
    const QImage withoutCaptions = shot();
    const QString folder = qEnvironmentVariable("TOVO_SCREENSHOT_DIR");
    QImage withTreeCaption;
    for (const bool inTree : {false, true}) {
        SCOPED_TRACE(inTree ? "a line in the tree" : "a line of the track");
        if (inTree)
            view.installOverlayRoot(tree, size);
        else
            view.installOverlayRoot(rest, size, track);
        const layers::LayerPtr line = view.overlayLayer(QStringLiteral("caption-0"));
        ASSERT_TRUE(line);
        const double opacity = line->opacity;
        runtime::test::drainEvents();
        const QImage withCaption = shot();
        ASSERT_NE(withCaption, withoutCaptions) << "the caption shows";
        if (inTree)
            withTreeCaption = withCaption;

        InlineCaptionTextView field(EditorTheme{VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)), nullptr},
                                    project.captions.look, 720 * 0.065 * project.captions.size);
        field.setUp(YDVideoEditModel::TimelineWord::joinedText(track->lines()[0].words));
        view.showInlineCaption(&field, {0});
        runtime::test::drainEvents();
        const QImage typing = shot();
        field.hide();
        EXPECT_EQ(shot(), withoutCaptions) << "nothing of the caption under the field";
        field.show();
        const double scale = view.canvasFrame().width() / size.width();
        const QPointF centre = view.canvasFrame().topLeft() + line->frame.center() * scale;
        EXPECT_NEAR(QRectF(field.geometry()).center().x(), centre.x(), 1);
        EXPECT_NEAR(QRectF(field.geometry()).center().y(), centre.y(), 1);

        view.hideInlineCaption();
        runtime::test::drainEvents();
        EXPECT_EQ(shot(), withCaption);
        EXPECT_EQ(line->opacity, opacity) << "the line's layer is not changed";
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            typing.save(folder + QStringLiteral("/preview-inline-caption-%1.png").arg(inTree ? "tree" : "track"));
            withCaption.save(folder + QStringLiteral("/preview-inline-caption-closed.png"));
        }
    }

    // A tree made while the field is open holds the line by its frame alone: the field
    // stands where the drawn line would, and as it lets the line go the line is drawn
    // before anything shows.
    YDVideoEditorCore::OverlayLayerBuilder framing;
    framing.framedLines = {0};
    const layers::LayerPtr framedTree = framing.build(project, {}, size);
    ASSERT_EQ(framing.framedOnly.size(), 1u);
    InlineCaptionTextView field(EditorTheme{VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)), nullptr},
                                project.captions.look, 720 * 0.065 * project.captions.size);
    field.setUp(YDVideoEditModel::TimelineWord::joinedText(track->lines()[0].words));
    view.showInlineCaption(&field, {0});
    view.installOverlayRoot(framedTree, size);
    view.layoutInlineCaption();
    runtime::test::drainEvents();
    const double scale = view.canvasFrame().width() / size.width();
    const QPointF centre =
        view.canvasFrame().topLeft() + view.overlayLayer(QStringLiteral("caption-0"))->frame.center() * scale;
    EXPECT_NEAR(QRectF(field.geometry()).center().x(), centre.x(), 1);
    EXPECT_NEAR(QRectF(field.geometry()).center().y(), centre.y(), 1);
    EXPECT_EQ(view.captionsUnderField(), std::vector<int>{0});
    int calls = 0;
    view.onCaptionsLeaveField = [&] {
        ++calls;
        const auto& line = framing.framedOnly.front();
        framedTree->replaceSublayer(QStringLiteral("caption-0"),
                                    YDVideoEditorCore::OverlayLayerBuilder().captionLineLayer(
                                        line.line, line.index, project.captions, size, 6));
    };
    view.hideInlineCaption();
    runtime::test::drainEvents();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(view.captionsUnderField().empty());
    EXPECT_EQ(shot(), withTreeCaption) << "the line drawn, as the whole tree draws it";
    view.onCaptionsLeaveField = nullptr;
}

// A seek that lands while paused (as after every rebuild of the edit) brings a new
// picture that the player itself reports: the canvas is painted again with it, without
// waiting for anything else on the screen to change.
TEST_F(ScreenshotFixture, APausedSeekThatLandsRepaintsTheCanvas)
{
    PaintCount count;
    runtime::test::drainEvents();
    view.installEventFilter(&count);
    count.paints = 0;
    bool landed = false;
    player->seek(media::MediaTime(4, 30), media::MediaTime::zero(), media::MediaTime::zero(),
                 [&](bool) { landed = true; });
    ASSERT_TRUE(runtime::test::runUntil([&] { return landed; }));
    EXPECT_TRUE(runtime::test::runUntil([&] { return count.paints > 0; }))
        << "the landed picture reaches the screen";
    view.removeEventFilter(&count);
}

// A rebuilt overlay tree that shows what the canvas shows (as after each key typed in the
// inline field, whose lines the field covers) paints nothing again, neither the canvas nor
// the field over it; one that shows anything else repaints the canvas.
TEST_F(ScreenshotFixture, AnOverlayTreeThatShowsTheSameRepaintsNothing)
{
    InlineCaptionTextView field(EditorTheme{VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)), nullptr},
                                YDVideoEditModel::CaptionLook{}, 60);
    field.setUp(QStringLiteral("Typed"));
    view.showInlineCaption(&field, {});
    const layers::LayerPtr title = view.overlayLayer(QStringLiteral("title"));
    const layers::LayerPtr sticker = view.overlayLayer(QStringLiteral("sticker"));
    ASSERT_TRUE(title && sticker);
    view.installOverlayRoot(treeOf({title, sticker}), QSizeF(720, 1280));
    runtime::test::drainEvents();
    PaintCount canvas, typed;
    view.installEventFilter(&canvas);
    field.installEventFilter(&typed);

    view.installOverlayRoot(treeOf({title, sticker}), QSizeF(720, 1280));
    runtime::test::drainEvents();
    EXPECT_EQ(canvas.paints, 0) << "the same overlays";
    EXPECT_EQ(typed.paints, 0) << "the same overlays";

    view.installOverlayRoot(treeOf({title}), QSizeF(720, 1280));
    EXPECT_TRUE(runtime::test::runUntil([&] { return canvas.paints > 0; })) << "the sticker taken out";
    view.removeEventFilter(&canvas);
    field.removeEventFilter(&typed);
    view.hideInlineCaption();
}

// Marks of the selection that follow it while the inline field stands in for its box
// (the box is hidden meanwhile) paint nothing over the field as they move.
TEST_F(ScreenshotFixture, TheHiddenSelectionBoxMovesWithoutRepaintingTheField)
{
    InlineCaptionTextView field(EditorTheme{VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)), nullptr},
                                YDVideoEditModel::CaptionLook{}, 60);
    field.setUp(QStringLiteral("Typed"));
    view.showInlineCaption(&field, {});
    // The caption's box about the field, growing by a letter's width a key.
    const QRectF canvas = view.canvasFrame();
    const QRectF over = QRectF(field.geometry()).translated(-canvas.topLeft());
    const auto unit = [&](double grown) {
        return QRectF((over.x() - grown / 2) / canvas.width(), over.y() / canvas.height(),
                      (over.width() + grown) / canvas.width(), over.height() / canvas.height());
    };
    view.setSelectionRect(unit(0));
    runtime::test::drainEvents();
    PaintCount typed;
    field.installEventFilter(&typed);
    for (const double grown : {12, 24, 0}) {
        view.setSelectionRect(unit(grown));
        runtime::test::drainEvents();
    }
    EXPECT_EQ(typed.paints, 0);
    field.removeEventFilter(&typed);
    view.hideInlineCaption();
}

// A key that joins two lines the field stood for into one leaves the second one under the
// field until an overlay tree made for the typed text lands: the tree shown until then
// still holds that line's old words, where the field is. A tree that lands holds only
// the lines the field stands for now.
TEST_F(ScreenshotFixture, TheFieldStandsForTheLinesItCoveredUntilTheirTreeLands)
{
    const QSizeF size(720, 1280);
    const auto captionLayer = [](int index, QRectF frame, QColor colour) {
        return pictureLayer(QStringLiteral("caption-%1").arg(index), frame,
                            [colour](QPainter& p, QRectF r) { p.fillRect(r, colour); });
    };
    const layers::LayerPtr first = captionLayer(0, QRectF(100, 900, 250, 90), Qt::yellow);
    const layers::LayerPtr second = captionLayer(1, QRectF(370, 900, 250, 90), Qt::cyan);
    InlineCaptionTextView field(EditorTheme{VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)), nullptr},
                                YDVideoEditModel::CaptionLook{}, 60);
    field.setUp(QStringLiteral("Typed"));
    const auto shot = [&] {
        field.hide();
        const QImage picture = view.grab().toImage();
        field.show();
        return picture;
    };
    view.installOverlayRoot(treeOf({}), size);
    const QImage none = shot();
    view.installOverlayRoot(treeOf({first, second}), size);
    ASSERT_NE(shot(), none);

    view.showInlineCaption(&field, {0, 1});
    EXPECT_EQ(shot(), none) << "both lines under the field";
    view.showInlineCaption(&field, {0});
    EXPECT_EQ(shot(), none) << "the joined line's old half stays under the field";
    view.installOverlayRoot(treeOf({first}), size);
    EXPECT_EQ(shot(), none) << "the tree for the typed text";
    view.installOverlayRoot(treeOf({first, second}), size);
    EXPECT_NE(shot(), none) << "a line after the typed one shows";
    view.hideInlineCaption();
}

// The field stands over its caption's centre, but a caption picture placed less than a
// pixel aside (as each key's new picture lands, placed to whole pixels) leaves it where it
// is; a caption that moves further takes it along.
TEST_F(ScreenshotFixture, TheFieldStaysPutForACaptionLessThanAPixelAside)
{
    const auto caption = [](double x) {
        return pictureLayer(QStringLiteral("caption-0"), QRectF(x, 900, 250, 90),
                            [](QPainter& p, QRectF r) { p.fillRect(r, Qt::yellow); });
    };
    InlineCaptionTextView field(EditorTheme{VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)), nullptr},
                                YDVideoEditModel::CaptionLook{}, 60);
    field.setUp(QStringLiteral("Typed"));
    view.installOverlayRoot(treeOf({caption(100)}), QSizeF(720, 1280));
    view.showInlineCaption(&field, {0});
    const QRect placed = field.geometry();
    for (const double x : {100.3, 100.6, 100.9, 99.4}) {
        view.installOverlayRoot(treeOf({caption(x)}), QSizeF(720, 1280));
        EXPECT_EQ(field.geometry(), placed) << x;
    }
    view.installOverlayRoot(treeOf({caption(130)}), QSizeF(720, 1280));
    EXPECT_NEAR(QRectF(field.geometry()).center().x(), QRectF(130, 900, 250, 90).center().x() * view.canvasFrame().width() / 720 + view.canvasFrame().x(), 1);
    view.hideInlineCaption();
}

// An edit left without clips: the player keeps its last picture, but the canvas shows only
// itself and its empty label, as a preview that never had an item does.
TEST_F(ScreenshotFixture, APreviewWhoseItemWentShowsNoPicture)
{
    EditorPreviewView bare{EditorTheme{VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)), nullptr}};
    bare.resize(view.size());
    bare.setAttribute(Qt::WA_DontShowOnScreen);
    bare.show();
    bare.setHasPlayerItem(false);
    const QPoint below = QPoint(view.width() / 2, view.height() * 3 / 4);
    const QColor canvas = bare.grab().toImage().pixelColor(below);
    view.installOverlayRoot(treeOf({}), QSizeF(720, 1280));
    ASSERT_NE(view.grab().toImage().pixelColor(below), canvas);

    player->replaceCurrentItem(nullptr);
    view.setHasPlayerItem(false);
    const QImage empty = view.grab().toImage();
    EXPECT_TRUE(view.isEmptyLabelShown());
    EXPECT_EQ(empty.pixelColor(below), canvas);
    EXPECT_EQ(empty.pixelColor(QPoint(view.width() / 4, view.height() / 4)), canvas);
}

} // namespace
} // namespace YDVideoEditor
