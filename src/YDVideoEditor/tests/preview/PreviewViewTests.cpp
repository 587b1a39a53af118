#include "YDVideoEditor/preview/EditorPreviewView.h"
#include "YDVideoEditor/store/look/EditorStatusViews.h"
#include "YDVideoEditor/captions/InlineCaptionViews.h"
#include "YDVideoEditor/preview/PreviewCaptionViews.h"
#include "platform/player/Player.h"
#include "platform/ui/parts/FrameClock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QWheelEvent>

#include <cmath>

using namespace YDVideoEditor;

namespace {

// A hidden widget gets its resize event only when shown.
void resizeShown(EditorPreviewView& view, QSize size)
{
    view.resize(size);
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.show();
}

EditorTheme theme() { return EditorTheme{VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)), nullptr}; }

struct RecordingDelegate : EditorPreviewViewDelegate {
    bool admits = true;
    std::vector<std::pair<PreviewGestureState, double>> pinches;
    void previewTapped(QPointF) override {}
    bool previewGestureMayBegin(QPointF) override { return admits; }
    void previewPanned(PreviewGestureState, QPointF) override {}
    void previewDraggedKnob(PreviewGestureState, QPointF, QPointF) override {}
    void previewPinched(PreviewGestureState state, double scale) override { pinches.emplace_back(state, scale); }
    bool previewActivatedCaption() override { return false; }
};

struct PreviewFixture : ::testing::Test {
    double now = 10;
    EditorPreviewView view{theme()};
    void SetUp() override
    {
        view.setClock([this] { return now; });
        resizeShown(view, QSize(400, 700));
    }
    void advance(double seconds)
    {
        now += seconds;
        view.fireDueDeadlines();
    }
};

TEST(PreviewCanvas, FitsTheEditsAspectCentredInThePreview)
{
    struct Case {
        QSize preview;
        double aspect;
        QRectF canvas;
    };
    const Case cases[] = {
        {{400, 700}, 16.0 / 9, {0, 237.5, 400, 225}},         // wide edit in a tall preview
        {{800, 400}, 0.5625, {287.5, 0, 225, 400}},           // tall edit in a wide preview
        {{400, 700}, 0.5625, {3.125, 0, 393.75, 700}},                // height-bound by a hair
        {{500, 500}, 1.0, {0, 0, 500, 500}},
        {{500, 300}, 0.8, {130, 0, 240, 300}},
    };
    for (const auto& c : cases) {
        EditorPreviewView view(theme());
        view.setAspect(c.aspect);
        resizeShown(view, c.preview);
        ASSERT_EQ(view.size(), c.preview);
        const QRectF got = view.canvasFrame();
        EXPECT_NEAR(got.x(), c.canvas.x(), 1e-9) << c.aspect;
        EXPECT_NEAR(got.y(), c.canvas.y(), 1e-9) << c.aspect;
        EXPECT_NEAR(got.width(), c.canvas.width(), 1e-9) << c.aspect;
        EXPECT_NEAR(got.height(), c.canvas.height(), 1e-9) << c.aspect;
    }
}

TEST(PreviewCanvas, ZeroSizeLaysNothingOut)
{
    EditorPreviewView view(theme());
    resizeShown(view, QSize(0, 500));
    EXPECT_TRUE(view.canvasFrame().isEmpty());
}

TEST_F(PreviewFixture, KnobsTakePressesWithinTheirReach)
{
    view.setAspect(1);
    resizeShown(view, QSize(400, 400));
    // A 40 × 24 box once grown by 4: inside it only the corner quarter (6 pt) counts.
    view.setSelectionRect(QRectF(104 / 400.0, 104 / 400.0, 32 / 400.0, 16 / 400.0));
    view.setShowsKnobs(true);
    const QPointF topLeft(100, 100);
    ASSERT_EQ(view.selectionBoxFrame(), QRectF(100, 100, 40, 24));
    EXPECT_EQ(view.knobAt(QPointF(106, 106)), topLeft);
    EXPECT_EQ(view.knobAt(QPointF(107, 105)), std::nullopt);
    EXPECT_EQ(view.knobAt(QPointF(120, 112)), std::nullopt); // the middle moves the box
    EXPECT_EQ(view.knobAt(QPointF(78, 80)), topLeft);          // outside: 22 pt
    EXPECT_EQ(view.knobAt(QPointF(77, 100)), std::nullopt);
    view.setShowsKnobs(false);
    EXPECT_EQ(view.knobAt(QPointF(100, 100)), std::nullopt);
}

TEST_F(PreviewFixture, MarksStayInsideTheCanvasAtItsEdges)
{
    view.setAspect(400.0 / 700);
    view.setShowsKnobs(true);
    view.setSizePillText(QStringLiteral("48%"));
    view.setCanvasHintText(QStringLiteral("Drag to move · pinch or a corner to resize"));
    // A box as large as the canvas: knobs 6 pt inside the corners.
    view.setSelectionRect(QRectF(0, 0, 1, 1));
    const auto knobs = view.visibleKnobFrames();
    ASSERT_EQ(knobs.size(), 4u);
    EXPECT_EQ(knobs[0].center(), QPointF(6, 6));
    EXPECT_EQ(knobs[3].center(), QPointF(394, 694));
    // Touching the bottom: the size pill goes inside, 30 above the box's bottom.
    view.setSelectionRect(QRectF(0.25, 0.9, 0.5, 0.1));
    EXPECT_DOUBLE_EQ(view.sizePillFrame()->top(), view.selectionBoxFrame().bottom() - 30);
    // Touching the top: the hint goes 10 below the box's top, the diamond 7 below the canvas top.
    view.setKeyframes(PreviewKeyframes{{QPointF(0.5, 0.05)}, std::nullopt, true, false, std::nullopt});
    view.setSelectionRect(QRectF(0.25, 0, 0.5, 0.1));
    EXPECT_DOUBLE_EQ(view.canvasHintFrame()->top(), view.selectionBoxFrame().top() + 10);
    EXPECT_DOUBLE_EQ(view.keyframeDiamondCenter()->y(), 7);
    // Just below the play badge (a 60 pt circle at the centre): the hint would cover it
    // above the box, so it goes 6 below the box instead.
    view.setKeyframes(std::nullopt);
    view.setSelectionRect(QRectF(0.25, 392 / 700.0, 0.5, 0.1));
    EXPECT_DOUBLE_EQ(view.canvasHintFrame()->top(), view.selectionBoxFrame().bottom() + 6);
    // Framing the canvas drops the 4 pt margin.
    view.setKeyframes(PreviewKeyframes{{QPointF(0.5, 0.5)}, std::nullopt, true, true, std::nullopt});
    EXPECT_EQ(view.selectionBoxFrame(), QRectF(0, 0, 400, 700));
}

TEST_F(PreviewFixture, HudFadesAfterAQuietTimeOnTheViewsClock)
{
    for (const bool reduceMotion : {false, true}) {
        view.setReduceMotion(reduceMotion);
        const double fade = reduceMotion ? 0.15 : 0.25;
        view.showHud(QStringLiteral("120%"));
        advance(0.5);
        view.showHud(QStringLiteral("130%"));
        view.scheduleHudHide();
        advance(0.69);
        EXPECT_EQ(view.hudAlpha(), 1) << reduceMotion;
        advance(0.01 + fade / 2);
        EXPECT_NEAR(view.hudAlpha(), 0.5, 1e-6) << reduceMotion;
        advance(fade / 2);
        EXPECT_EQ(view.hudAlpha(), 0) << reduceMotion;
        EXPECT_EQ(view.hudText(), QStringLiteral("130%"));
    }
}

// A panel closing asks the hud to fade whether or not it shows: a hud that is gone stays
// gone, and so does one that has faded already.
TEST_F(PreviewFixture, AHudThatIsGoneStaysGoneWhenAskedToFade)
{
    view.scheduleHudHide();
    for (const double step : {0.7, 0.125, 0.125}) {
        advance(step);
        EXPECT_EQ(view.hudAlpha(), 0) << step;
    }
    view.showHud(QStringLiteral("120%"));
    view.scheduleHudHide();
    advance(2);
    ASSERT_EQ(view.hudAlpha(), 0);
    view.scheduleHudHide();
    advance(0.8);
    EXPECT_EQ(view.hudAlpha(), 0);
}

TEST_F(PreviewFixture, ShowingTheHudAgainCancelsItsHideAndHideNowIsImmediate)
{
    view.showHud(QStringLiteral("Zoom 1.5×"));
    view.scheduleHudHide();
    advance(0.6);
    view.showHud(QStringLiteral("Zoom 1.6×"));
    advance(2);
    EXPECT_EQ(view.hudAlpha(), 1);
    view.scheduleHudHide();
    view.hideHudNow();
    EXPECT_EQ(view.hudAlpha(), 0);
    view.showHud(QStringLiteral("Zoom 1.7×"));
    advance(2); // the cancelled hide does not come back
    EXPECT_EQ(view.hudAlpha(), 1);
}

// Playing fades the play badge out over 0.18 s (0.15 s with Reduce Motion) and pausing
// fades it back; what it shows follows at once.
TEST_F(PreviewFixture, ThePlayBadgeFadesWithPlayback)
{
    view.setHasPlayerItem(true);
    for (const bool reduceMotion : {false, true}) {
        view.setReduceMotion(reduceMotion);
        const double fade = reduceMotion ? 0.15 : 0.18;
        view.setPlaying(true);
        EXPECT_FALSE(view.isPlayBadgeShown());
        advance(fade / 2);
        EXPECT_NEAR(view.playBadgeAlpha(), 0.5, 1e-6) << reduceMotion;
        advance(fade / 2);
        EXPECT_EQ(view.playBadgeAlpha(), 0) << reduceMotion;
        view.setPlaying(false);
        EXPECT_TRUE(view.isPlayBadgeShown());
        advance(fade / 2);
        EXPECT_NEAR(view.playBadgeAlpha(), 0.5, 1e-6) << reduceMotion;
        advance(fade);
        EXPECT_EQ(view.playBadgeAlpha(), 1) << reduceMotion;
    }
}

// The inline caption field types at the caption's size on screen: its scale follows the
// canvas (points per render pixel) as the preview resizes, and it keeps at least 60 pt of
// width unless the canvas is narrower than 76 pt.
TEST_F(PreviewFixture, TheInlineCaptionFieldFollowsTheCanvasScale)
{
    view.installOverlayRoot(layers::Layer::make(QRectF(0, 0, 720, 1280)), QSizeF(720, 1280));
    auto* field = new InlineCaptionTextView(theme(), YDVideoEditModel::CaptionLook{}, 60);
    field->setUp(QStringLiteral("Hi"));
    view.showInlineCaption(field, {});
    const auto scale = [&] { return view.canvasFrame().width() / 720; };
    EXPECT_DOUBLE_EQ(field->pointsPerPixel, scale());
    EXPECT_GE(field->width(), 60);
    resizeShown(view, QSize(200, 350));
    EXPECT_DOUBLE_EQ(field->pointsPerPixel, scale());
    resizeShown(view, QSize(70, 700)); // a 70 pt canvas leaves 54 pt
    EXPECT_EQ(field->width(), 54);
    view.hideInlineCaption();
    delete field;
}

// The work pill gives way to the hud: a title that arrives under the hud stays faded,
// and comes back 0.25 s after the hud starts fading, over 0.15 s.
TEST_F(PreviewFixture, TheWorkPillWaitsForTheHudToFade)
{
    view.showHud(QStringLiteral("Zoom 2×"));
    view.showWork(QStringLiteral("Removing background"), false);
    advance(0.5);
    EXPECT_EQ(view.workPillAlpha(), 0);
    view.scheduleHudHide();
    advance(0.7); // the hud starts fading now
    advance(0.25);
    EXPECT_EQ(view.workPillAlpha(), 0);
    advance(0.075);
    EXPECT_NEAR(view.workPillAlpha(), 0.5, 1e-6);
    advance(0.075);
    EXPECT_EQ(view.workPillAlpha(), 1);
}

// A fade-out overtaken by a new title within its 0.22 s keeps the pill, with that title.
TEST_F(PreviewFixture, ATitleDuringTheWorkPillsFadeOutKeepsIt)
{
    view.showWork(QStringLiteral("Cleaning audio"), false);
    advance(0.3);
    EXPECT_EQ(view.workPillAlpha(), 1);
    view.showWork(std::nullopt, false);
    advance(0.11);
    EXPECT_NEAR(view.workPillAlpha(), 0.5, 1e-6);
    view.showWork(QStringLiteral("Removing background"), false);
    advance(0.5);
    EXPECT_EQ(view.workPillAlpha(), 1);
    EXPECT_EQ(view.shownWork(), std::optional(QStringLiteral("Removing background")));
    view.showWork(std::nullopt, true);
    advance(0.15);
    EXPECT_EQ(view.workPillAlpha(), 0);
}

// The accessory row starts 8 pt in from the canvas's top-left corner, its views 6 pt
// apart and at least 28 pt high.
TEST_F(PreviewFixture, AccessoriesLineUpFromTheCanvasCorner)
{
    view.setAspect(1.0); // a 400 × 400 canvas, 150 pt from the top
    struct Sized : QWidget {
        QSize hint;
        explicit Sized(QSize size) : hint(size) {}
        QSize sizeHint() const override { return hint; }
    };
    auto* first = new Sized(QSize(50, 20));
    auto* second = new Sized(QSize(70, 32));
    view.setAccessories({first, second});
    const QRectF canvas = view.canvasFrame();
    EXPECT_EQ(QRectF(first->geometry()), QRectF(canvas.left() + 8, canvas.top() + 8, 50, 28));
    EXPECT_EQ(QRectF(second->geometry()), QRectF(canvas.left() + 64, canvas.top() + 8, 70, 32));
    view.setAccessories({});
}

// The work pill comes in from 8 pt above its place as it fades in, both over 0.22 s;
// with Reduce Motion it only fades, over 0.15 s.
TEST_F(PreviewFixture, TheWorkPillRisesIntoPlaceAsItAppears)
{
    view.configure(nullptr); // starts the view's frame link, with no picture to show
    view.showWork(QStringLiteral("Removing background"), false);
    const QRectF place = [&] {
        advance(1);
        return ui::frame(view.workPill());
    }();
    view.showWork(std::nullopt, false);
    advance(1);
    ASSERT_TRUE(view.workPill()->isHidden());
    EXPECT_TRUE(view.workPill()->runningActivity().isEmpty()); // no spinning out of sight

    view.showWork(QStringLiteral("Removing background"), false);
    EXPECT_EQ(view.workPill()->runningActivity(), QByteArray("editor.workPill.spin"));
    EXPECT_EQ(view.workPillRise(), -8);
    EXPECT_EQ(ui::frame(view.workPill()), place.translated(0, -8));
    advance(0.11);
    EXPECT_NEAR(view.workPillRise(), -4, 1e-6);
    EXPECT_NEAR(view.workPillAlpha(), 0.5, 1e-6);
    advance(0.11);
    EXPECT_EQ(view.workPillRise(), 0);
    EXPECT_EQ(ui::frame(view.workPill()), place);

    // A new title while it rises: the rise goes on as before, counted once.
    view.showWork(std::nullopt, false);
    advance(1);
    view.showWork(QStringLiteral("Removing background"), false);
    advance(0.05);
    view.showWork(QStringLiteral("Cleaning audio"), false);
    advance(0.17);
    view.fireDueDeadlines();
    EXPECT_EQ(view.workPillRise(), 0);
    ui::FrameClock::shared().fireFrame();
    EXPECT_EQ(ui::frame(view.workPill()).top(), place.top());

    view.showWork(std::nullopt, true);
    advance(1);
    view.showWork(QStringLiteral("Removing background"), true);
    EXPECT_EQ(view.workPillRise(), 0);
    EXPECT_EQ(ui::frame(view.workPill()), place);
    advance(0.075);
    EXPECT_NEAR(view.workPillAlpha(), 0.5, 1e-6);
}

// The top pill makes room for a work title and takes it back, moving with the work
// pill's fade (0.22 s) rather than jumping.
TEST_F(PreviewFixture, TheTopPillMovesWithTheWorkPill)
{
    view.setPill(QStringLiteral("Background 40%"));
    ASSERT_TRUE(view.pillFrame());
    const double top = view.pillFrame()->top();
    EXPECT_EQ(top, 8);
    view.showWork(QStringLiteral("Removing background"), false);
    EXPECT_EQ(view.pillFrame()->top(), top);
    advance(0.11);
    EXPECT_NEAR(view.pillFrame()->top(), top + 18, 1e-6);
    advance(0.11);
    EXPECT_EQ(view.pillFrame()->top(), top + 36);
    view.showWork(std::nullopt, true);
    advance(0.075);
    EXPECT_NEAR(view.pillFrame()->top(), top + 18, 1e-6);
    advance(0.075);
    EXPECT_EQ(view.pillFrame()->top(), top);
    // A resize mid-move puts the pill in its place at once.
    view.showWork(QStringLiteral("Removing background"), false);
    advance(0.05);
    resizeShown(view, QSize(300, 600));
    EXPECT_EQ(view.pillFrame()->top(), top + 36);
}

// A new title cross-dissolves over the old one in 0.2 s (0.15 s with Reduce Motion)
// while the pill takes its new width; the painted state follows the frame clock.
TEST_F(PreviewFixture, ANewWorkTitleDissolvesOverTheOldOne)
{
    double frameTime = 0;
    ui::FrameClock::shared().setTimeSource([&] { return frameTime; });
    view.configure(nullptr); // starts the view's frame link, with no picture to show
    for (const bool reduceMotion : {false, true}) {
        const double dissolve = reduceMotion ? 0.15 : 0.2;
        view.showWork(QStringLiteral("Cleaning audio"), reduceMotion);
        advance(1);
        const QRectF shortFrame = ui::frame(view.workPill());
        EditorWorkPill* pill = view.workPill();

        view.showWork(QStringLiteral("Removing the background of every clip"), reduceMotion);
        EXPECT_EQ(view.workTitleDissolve(), 0) << reduceMotion;
        EXPECT_EQ(pill->label()->text(), QStringLiteral("Removing the background of every clip"));
        EXPECT_EQ(pill->outgoingLabel()->text(), QStringLiteral("Cleaning audio"));
        EXPECT_EQ(pill->accessibilityLabel(), QStringLiteral("Removing the background of every clip"));
        advance(dissolve / 2);
        ui::FrameClock::shared().fireFrame();
        EXPECT_NEAR(view.workTitleDissolve(), 0.5, 1e-6) << reduceMotion;
        EXPECT_NEAR(pill->label()->alpha(), 0.5, 1e-6) << reduceMotion;
        EXPECT_NEAR(pill->outgoingLabel()->alpha(), 0.5, 1e-6) << reduceMotion;
        EXPECT_FALSE(pill->outgoingLabel()->isHidden());
        const double midWidth = ui::frame(pill).width();
        EXPECT_GT(midWidth, shortFrame.width()) << reduceMotion;
        advance(dissolve / 2);
        EXPECT_EQ(view.workTitleDissolve(), 1) << reduceMotion;
        EXPECT_EQ(pill->label()->alpha(), 1);
        EXPECT_TRUE(pill->outgoingLabel()->isHidden());
        EXPECT_GT(ui::frame(pill).width(), midWidth) << reduceMotion;
        EXPECT_EQ(view.workPillAlpha(), 1); // a new title never fades the pill
        view.showWork(std::nullopt, reduceMotion);
        advance(1);
    }
    ui::FrameClock::shared().setTimeSource({});
}

// The box casts its shadow from its border, so the picture inside stays as it was; each
// knob casts its own, a point lower.
TEST_F(PreviewFixture, TheSelectionBoxAndItsKnobsCastShadows)
{
    view.setAspect(400.0 / 700);
    auto root = layers::Layer::make(QRectF(0, 0, 720, 1280));
    auto white = layers::Layer::make(QRectF(0, 0, 720, 1280));
    QImage picture(72, 128, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    white->contents = picture;
    root->addSublayer(white);
    view.installOverlayRoot(root, QSizeF(720, 1280));
    const auto shot = [&] { return view.grab().toImage(); };
    const auto lightness = [](const QImage& image, QPointF at) { return image.pixelColor(at.toPoint()).lightness(); };

    const QImage bare = shot();
    // A box as small as a sticker casts the same shadow as a large one.
    for (const QRectF& rect : {QRectF(0.45, 0.48, 0.02, 0.01), QRectF(0.25, 0.25, 0.5, 0.5)}) {
        view.setSelectionRect(rect);
        const QImage boxed = shot();
        const QRectF box = view.selectionBoxFrame();
        // The pixels whose centres lie 1.5 pt out from each edge.
        const QPointF left(box.left() - 2, box.center().y());
        for (const QPointF& beside : {left, QPointF(box.right() + 1, box.center().y()),
                                      QPointF(box.center().x(), box.top() - 2), QPointF(box.center().x(), box.bottom() + 1)}) {
            EXPECT_EQ(lightness(bare, beside), 255);
            EXPECT_LT(lightness(boxed, beside), 245) << box.width();
            EXPECT_NEAR(lightness(boxed, beside), lightness(boxed, left), 3) << box.width();
        }
        EXPECT_EQ(lightness(boxed, box.center()), 255);
    }
    const QImage boxed = shot();
    const QRectF box = view.selectionBoxFrame();
    EXPECT_EQ(lightness(boxed, box.center() + QPointF(0, -box.height() / 2 + 6)), 255);

    view.setShowsKnobs(true);
    const QImage knobbed = shot();
    // Just left of the box, under the top-left knob's lower edge.
    const QPointF underKnob = box.topLeft() + QPointF(-2, 7);
    EXPECT_LT(lightness(knobbed, underKnob), lightness(boxed, underKnob) - 10);
    // The shadow falls a point lower than the knob: more of it below than above.
    const QPointF aboveKnob = box.topLeft() + QPointF(-2, -7);
    EXPECT_LT(lightness(knobbed, underKnob), lightness(knobbed, aboveKnob));

    // White marks over the white picture show only by their shadows: the hint's letters
    // and the motion path's dots.
    const auto darkest = [](const QImage& image, QRectF area) {
        int least = 255;
        const QRect r = area.toAlignedRect() & image.rect();
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                least = std::min(least, image.pixelColor(x, y).lightness());
        return least;
    };
    view.setCanvasHintText(QStringLiteral("Drag to move · pinch or a corner to resize"));
    view.setKeyframes(PreviewKeyframes{{QPointF(0.1, 0.9), QPointF(0.9, 0.9)}, std::nullopt, false, false, std::nullopt});
    const QImage marked = shot();
    ASSERT_TRUE(view.canvasHintFrame());
    EXPECT_LT(darkest(marked, *view.canvasHintFrame()), 235);
    const QRectF betweenDiamonds(190, 0.9 * 700 - 4, 20, 8);
    EXPECT_EQ(darkest(knobbed, betweenDiamonds), 255);
    EXPECT_LT(darkest(marked, betweenDiamonds), 250); // small dots, a faint shadow
}

// The bar of caption tools is placed on every caption layout, but laid out inside only
// when where its arrow points changed.
TEST_F(PreviewFixture, TheSelectionBarLaysItselfOutOnlyWhenItsArrowMoves)
{
    PreviewSelectionBar* bar = view.selectionBar();
    bar->setTools({{QStringLiteral("edit_caption"), QStringLiteral("Edit"), EditorIcon::editWords,
                    EditorTool::Look::plain(), {}},
                   {QStringLiteral("delete"), QStringLiteral("Delete"), EditorIcon::delete_,
                    EditorTool::Look::destructive(), {}}});
    view.setSelectionRect(QRectF(0.2, 0.6, 0.6, 0.06));
    QCoreApplication::processEvents();
    ASSERT_FALSE(bar->isHidden());
    ASSERT_TRUE(bar->pointsDown);

    struct Counter : QObject {
        int layouts = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize)
                ++layouts;
            return false;
        }
    } counter;
    bar->installEventFilter(&counter);
    const auto settle = [] { QCoreApplication::processEvents(); };

    for (int pass = 0; pass < 3; ++pass) {
        view.layoutCaptionParts();
        view.layoutSelection();
        view.setSelectionRect(QRectF(0.2, 0.6, 0.6, 0.06));
        view.setShownCaption(PreviewCaption{QRectF(0.2, 0.6, 0.6, 0.06), QStringLiteral("Hi")});
        settle();
    }
    EXPECT_EQ(counter.layouts, 0);

    // Moved straight sideways, the arrow keeps its place on the bar.
    view.setSelectionRect(QRectF(0.25, 0.6, 0.5, 0.06));
    settle();
    EXPECT_EQ(counter.layouts, 0);

    // Near the top, the bar goes below and points up: laid out once.
    view.setSelectionRect(QRectF(0.2, 0.01, 0.6, 0.06));
    settle();
    EXPECT_FALSE(bar->pointsDown);
    EXPECT_EQ(counter.layouts, 1);
    bar->removeEventFilter(&counter);
}

TEST(PreviewBubble, GoesAboveOrBelowItsAnchor)
{
    const QSizeF area(400, 700);
    const QSizeF bubble(200, 50);
    const QRectF badge(170, 320, 60, 60);
    const QRectF noBadge;
    struct Case {
        const char* name;
        QRectF anchor;
        QRectF badge;
        bool pointsDown;
        double y;
    };
    const Case cases[] = {
        {"room above", {100, 400, 200, 40}, noBadge, true, 346},
        {"near the top goes below", {100, 20, 200, 40}, noBadge, false, 64},
        {"above covers the badge", {100, 420, 200, 40}, badge, false, 464},
        {"both cover the badge stays above", {100, 360, 200, 10}, QRectF(150, 300, 100, 150), true, 306},
        {"below runs off the bottom", {100, 10, 200, 660}, noBadge, true, 0},
    };
    for (const auto& c : cases) {
        const auto placed = EditorPreviewView::placeBubble(c.anchor, bubble, area, c.badge);
        EXPECT_EQ(placed.pointsDown, c.pointsDown) << c.name;
        EXPECT_DOUBLE_EQ(placed.frame.y(), c.y) << c.name;
        EXPECT_DOUBLE_EQ(placed.pointX, c.anchor.center().x() - placed.frame.x()) << c.name;
    }
}

TEST_F(PreviewFixture, CtrlWheelPinchesAsOneGestureEndingAfterQuiet)
{
    auto delegate = std::make_shared<RecordingDelegate>();
    view.setDelegate(delegate);
    auto wheel = [&](int pixels, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(QPointF(200, 350), QPointF(200, 350), QPoint(0, pixels), QPoint(0, pixels * 4),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&view, &event);
    };
    wheel(10, Qt::ControlModifier);
    advance(0.1);
    wheel(10, Qt::ControlModifier);
    advance(0.149);
    ASSERT_EQ(delegate->pinches.size(), 3u);
    EXPECT_EQ(delegate->pinches[0].first, PreviewGestureState::began);
    EXPECT_NEAR(delegate->pinches[1].second, 1.1, 1e-9);
    EXPECT_NEAR(delegate->pinches[2].second, 1.21, 1e-9);
    advance(0.002);
    ASSERT_EQ(delegate->pinches.size(), 4u);
    EXPECT_EQ(delegate->pinches[3].first, PreviewGestureState::ended);
    // Downwards shrinks; a refused start sends nothing.
    wheel(-10, Qt::ControlModifier);
    EXPECT_NEAR(delegate->pinches.back().second, 1 / 1.1, 1e-9);
    advance(0.2);
    delegate->pinches.clear();
    delegate->admits = false;
    wheel(10, Qt::ControlModifier);
    EXPECT_TRUE(delegate->pinches.empty());
}

// The players compose no larger than the canvas shows their pictures: its size in device
// pixels, rounded up, told again as the preview grows or shrinks.
TEST(PreviewCanvas, ThePlayersAreToldTheCanvasSizeInDevicePixelsAgainOnEachResize)
{
    EditorPreviewView view(theme());
    view.setAspect(0.5625);
    const auto edit = std::make_shared<player::Player>();
    const auto take = std::make_shared<player::Player>();
    view.configure(edit);
    EXPECT_EQ(edit->shownSize(), QSize()); // not laid out yet: not known
    resizeShown(view, QSize(400, 700));
    const double ratio = view.devicePixelRatioF();
    const auto pixels = [&](QSizeF points) {
        return QSize(static_cast<int>(std::ceil(points.width() * ratio - 1e-6)),
                     static_cast<int>(std::ceil(points.height() * ratio - 1e-6)));
    };
    EXPECT_EQ(edit->shownSize(), pixels({393.75, 700}));
    view.playTake(take);
    EXPECT_EQ(take->shownSize(), pixels({393.75, 700}));
    view.resize(800, 1400);
    EXPECT_EQ(edit->shownSize(), pixels({787.5, 1400}));
    EXPECT_EQ(take->shownSize(), pixels({787.5, 1400}));
    view.stopTake();
    view.resize(300, 400);
    EXPECT_EQ(edit->shownSize(), pixels({225, 400}));
    EXPECT_EQ(take->shownSize(), pixels({787.5, 1400})); // no longer shown here
}

TEST_F(PreviewFixture, EmptyLabelAndPlayBadgeFollowTheItemAndTheTake)
{
    view.setHasPlayerItem(false);
    EXPECT_TRUE(view.isEmptyLabelShown());
    EXPECT_FALSE(view.isPlayBadgeShown());
    view.setHasPlayerItem(true);
    EXPECT_FALSE(view.isEmptyLabelShown());
    EXPECT_TRUE(view.isPlayBadgeShown());
    view.playTake(nullptr);
    view.setPlaying(true);
    view.stopTake();
    EXPECT_FALSE(view.isPlayBadgeShown()); // playing: the badge stays faded
    view.setPlaying(false);
    EXPECT_TRUE(view.isPlayBadgeShown());
}

} // namespace
