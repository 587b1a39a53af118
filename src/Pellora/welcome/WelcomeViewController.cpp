/*
 * Runs the sign-in screen behind a looping intro: a display clock advances a player, the player's
 * loop, beat and elapsed time become a frame, and draw hands that frame to the showcase and
 * updates the views around the phone. Draw keeps the last frame and the number of posts stacked so
 * far, so words, bursts, claps, banners and posts change only when the new frame differs. Geometry
 * is set by hand in layOut, which works from the bottom edge upwards. The sign-in model feeds a
 * separate path, through render, that touches only the button and the error line.
 */
#include "Pellora/welcome/WelcomeViewController.h"

#include "Pellora/welcome/WelcomeDissolve.h"
#include "Pellora/welcome/WelcomeSamples.h"
#include "Pellora/welcome/WelcomeShowcase.h"
#include "PelloraUI/controls/PelloraGradientView.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/forms/PelloraAppleButton.h"
#include "PelloraUI/intro/PelloraBeatBar.h"
#include "PelloraUI/intro/PelloraPhoneView.h"
#include "PelloraUI/intro/PelloraScrimView.h"
#include "PelloraUI/intro/PelloraVideoFrameView.h"
#include "PelloraUI/lists/PelloraEarningsBadge.h"
#include "PelloraUI/lists/PelloraPayoutBanner.h"
#include "PelloraUI/mascot/PelloraBurstView.h"
#include "PelloraUI/mascot/PelloraMascotView.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Animator.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/Traits.h"
#include "platform/ui/parts/FrameClock.h"

#include <QObject>
#include <QPainter>

#include <cmath>

namespace Pellora {

namespace {

using PelloraUI::PelloraPhoneView;

constexpr double springSeconds = 0.45;
constexpr double springDamping = 0.75;
// A banner that is going away ends this far above its place in the column, at zero alpha.
constexpr double bannerRise = 32; // the double spacing
constexpr double mascotSize = 72;
// The action stack and the words above it, in from the sides; the error line under the
// button; the headline under the beat bar and the line under the headline.
constexpr double actionSideInset = 20;
constexpr double errorGap = 12;
constexpr double wordsSideInset = 24;
constexpr double barToHeadline = 16;
constexpr double headlineToLine = 8;
// The scrim fades in over this height above the words.
constexpr double scrimFade = 120;
// The phone is never wider than this share of the screen.
constexpr double phoneWidthShare = 0.72;
// Between two payout banners, placed and moving.
constexpr double bannerGap = 8;
// Under Reduce Motion the clock asks for 10 frames a second, else for every frame.
constexpr double reducedInterval = 1.0 / 10;

// Only the branch of draw without Reduce Motion uses this, to turn elapsed seconds into the bar's
// share of the beat.
double normalLength(WelcomeBeat beat, WelcomeEntry entry) { return WelcomeScript::length(beat, entry, false); }

// A post earned in an earlier loop, turned about its centre: widgets cannot turn, so the
// post is drawn once into a picture that this view paints turned and scaled.
class WelcomeStackedPost : public ui::View {
public:
    // The post is decoration: it takes no touches, and the stage's single label speaks for it.
    WelcomeStackedPost(QImage picture, QSizeF size) : picture_(std::move(picture)), size_(size)
    {
        setUserInteractionEnabled(false);
        setAccessibilityElementsHidden(true);
    }
    // In degrees, as QPainter::rotate takes it; placeStacked turns it into radians for its own
    // sums. Neither field repaints when set, so whoever changes one must call update().
    double angle = 0;
    double scale = 1;
    QSizeF postSize() const { return size_; }

protected:
    // The origin moves to the view's centre before the turn and the scale, and the picture is
    // drawn from minus half its size, so both act about the middle of the post and not about a
    // corner.
    void draw(QPainter& painter) override
    {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(QRectF(rect()).center());
        painter.rotate(angle);
        painter.scale(scale, scale);
        painter.drawImage(QRectF(-size_.width() / 2, -size_.height() / 2, size_.width(), size_.height()), picture_);
    }

private:
    QImage picture_;
    QSizeF size_;
};

} // namespace

// The root view lays the screen out by hand, as the constraints describe.
class WelcomeScreenView : public ui::View {
public:
    // The owner is held weakly: a layout pass that comes after the controller is gone does
    // nothing.
    explicit WelcomeScreenView(WelcomeViewController* owner) : owner_(owner) {}

protected:
    void layoutSubviews() override
    {
        if (owner_)
            owner_->layOut();
    }

private:
    QPointer<WelcomeViewController> owner_;
};

// The views are made here without a parent and join the tree only in buildViews, which is why the
// destructor has to look for parentless ones.
WelcomeViewController::WelcomeViewController(std::shared_ptr<SignInViewModel> viewModel,
                                             std::unique_ptr<WelcomeShowcase> showcase, YDDesignSystem::ComponentTheme theme)
    : viewModel_(std::move(viewModel)), showcase_(std::move(showcase)), theme_(std::move(theme))
{
    // The button's closure holds the model weakly, so the button does not keep it alive, and a tap
    // after the model is gone is ignored.
    std::weak_ptr<SignInViewModel> weak = viewModel_;
    appleButton_ = new PelloraUI::PelloraAppleButton(theme_, [weak] {
        if (auto model = weak.lock())
            model->signIn();
    });
    appleButton_->setObjectName(QStringLiteral("welcome.signIn"));
    error_ = new PelloraUI::PelloraLabel(theme_, PelloraUI::PelloraType::Style::footnote,
                                         &YDDesignSystem::ColorTokens::destructive);
    error_->setObjectName(QStringLiteral("welcome.error"));
    // Five segments, one for each beat that stillElapsed lists; draw passes the beat's number as
    // the index.
    beatBar_ = new PelloraUI::PelloraBeatBar(theme_, 5);
    headline_ = new PelloraUI::PelloraLabel(theme_, PelloraUI::PelloraType::Style::largeTitle,
                                            &YDDesignSystem::ColorTokens::textOnDark);
    line_ = new PelloraUI::PelloraLabel(theme_, PelloraUI::PelloraType::Style::bodyLarge,
                                        &YDDesignSystem::ColorTokens::textOnDark);
    mascot_ = new PelloraUI::PelloraMascotView(PelloraUI::PelloraMascotView::Mood::idle,
                                               PelloraUI::PelloraMascotView::Play::loop, mascotSize);
    burst_ = new PelloraUI::PelloraBurstView(theme_, QObject::tr("Nice!"));
    // The order matters: a frame carries only a count of payouts, and draw shows that many from
    // the front of this list.
    payouts_.push_back(new PelloraUI::PelloraPayoutBanner(theme_, QObject::tr("Payout on the way"), QObject::tr("Friday"),
                                                          QObject::tr("Your $210 lands in 2 days."), QObject::tr("$210")));
    payouts_.push_back(new PelloraUI::PelloraPayoutBanner(theme_, QObject::tr("Brand deal paid"), QObject::tr("Now"),
                                                          QObject::tr("$340 from Glow Co. is yours."), QObject::tr("$340")));
}

// The clock stops first, so no tick can draw into views that are being deleted below. The members
// are weak pointers, so a widget already deleted elsewhere reads as null and is skipped.
WelcomeViewController::~WelcomeViewController()
{
    if (displayLink_)
        displayLink_->invalidate();
    // Widgets never placed in the view are ours to delete.
    for (QWidget* widget : {static_cast<QWidget*>(appleButton_.data()), static_cast<QWidget*>(error_.data()),
                            static_cast<QWidget*>(beatBar_.data()), static_cast<QWidget*>(headline_.data()),
                            static_cast<QWidget*>(line_.data()), static_cast<QWidget*>(mascot_.data()),
                            static_cast<QWidget*>(burst_.data())})
        if (widget && !widget->parent())
            delete widget;
    for (const auto& banner : payouts_)
        if (banner && !banner->parent())
            delete banner.data();
    // The showcase's child screens belong to this controller and go with it; the
    // showcase itself goes after them.
    qDeleteAll(findChildren<ui::ViewController*>(QString(), Qt::FindDirectChildrenOnly));
    showcase_.reset();
}

// Under Reduce Motion each beat is shown as one fixed picture, taken this many seconds into it.
// The start beat depends on the entry, since picking clips and filming them are different scenes.
double WelcomeViewController::stillElapsed(WelcomeBeat beat, WelcomeEntry entry)
{
    switch (beat) {
    case WelcomeBeat::start:
        return entry == WelcomeEntry::pick ? 2.2 : 1.0;
    case WelcomeBeat::autoEdit:
        return 1.0;
    case WelcomeBeat::cut:
        return 2.8;
    case WelcomeBeat::exportPack:
        return 1.0;
    case WelcomeBeat::paid:
        return 1.2;
    }
    return 0;
}

QString WelcomeViewController::stageLabel()
{
    return QObject::tr("Tovo AI in five steps: pick your clips or film them, tap Auto Edit, the ums and pauses are cut "
                       "and captions added, export and post, and get paid.");
}

// Slots repeat every four posts: index 5 gives slot 1. The extra add and second remainder keep a
// negative index in range too, as C++ gives -1 % 4 = -1, which becomes 3.
WelcomeViewController::Slot WelcomeViewController::slot(int index)
{
    // The first two numbers are shares of the phone's width and height, measured from its centre,
    // and the third is a turn in degrees. The sides alternate, left then right.
    static const std::array<Slot, 4> slots{{{-0.5, -0.04, -11}, {0.5, 0.06, 10}, {-0.52, 0.22, -18}, {0.52, -0.18, 16}}};
    return slots[std::size_t(((index % 4) + 4) % 4)];
}

void WelcomeViewController::loadView() { setView(new WelcomeScreenView(this)); }

// The order matters: render and draw both write to views that buildViews has placed, and draw also
// needs the showcase attached.
void WelcomeViewController::viewDidLoad()
{
    buildViews();
    showcase_->attach(this);
    // Equal states in a row are dropped, so a repeated state does not announce the same error
    // again through this path.
    subscriptions_.add(viewModel_->statePublisher().receiveOnMain().removeDuplicates().sink(
        [this](const SignInViewModel::State& state) {
            render(state);
        }));
    // Draws the present state at once, without waiting for a delivery from the publisher.
    render(viewModel_->state());
    draw(currentMoment(), false);
}

// Siblings stack in the order they get their parent, later ones on top: gradient, scrim, stage,
// words, actions. Moving a block here changes what covers what.
void WelcomeViewController::buildViews()
{
    auto* root = static_cast<ui::View*>(view());
    gradient_ = new PelloraUI::PelloraGradientView(theme_, PelloraUI::PelloraCorners::radius(0));
    gradient_->setParent(root);
    scrim_ = new PelloraUI::PelloraScrimView(theme_, scrimFade);
    scrim_->setParent(root);

    stage_ = new ui::View(root);
    // Made before the phone joins the stage, so the earned posts lie behind the phone and stick
    // out at its sides.
    stack_ = new ui::View(stage_);
    showcase_->phone()->setParent(stage_);
    mascot_->setParent(stage_);
    burst_->setParent(stage_);
    auto* banners = new ui::View(stage_);
    banners->setObjectName(QStringLiteral("welcome.payouts"));
    banners->setAccessibilityElementsHidden(true);
    // The stage keeps the default text size, whatever the user's: the showcase holds its
    // phone to it, and the banners and the burst's word beside the phone are held here.
    for (const auto& banner : payouts_) {
        banner->setParent(banners);
        // Banners are shown as widgets from the start and kept out of sight by alpha alone; draw
        // raises it when a payout arrives.
        banner->setAlpha(0);
        ui::setMaximumContentSizeCategory(banner.data(), ui::ContentSizeCategory::large);
    }
    burst_->word()->setMaximumContentSizeCategory(ui::ContentSizeCategory::large);
    // The whole stage reads as one image with a fixed label, so a screen reader meets one
    // description of the story and not a scene that keeps changing.
    stage_->setIsAccessibilityElement(true);
    stage_->setAccessibilityLabel(stageLabel());
    stage_->setAccessibilityTraits(ui::AccessibilityTrait::image);
    stage_->setAccessibilityIdentifier(QStringLiteral("welcome.stage"));

    headline_->setNumberOfLines(0);
    line_->setNumberOfLines(0);
    headline_->setMaximumContentSizeCategory(ui::ContentSizeCategory::accessibilityMedium);
    line_->setMaximumContentSizeCategory(ui::ContentSizeCategory::accessibilityMedium);
    words_ = new ui::View(root);
    // These words change with the beat, and the stage's label already tells all five steps.
    words_->setAccessibilityElementsHidden(true);
    for (QWidget* widget : {static_cast<QWidget*>(beatBar_.data()), static_cast<QWidget*>(headline_.data()),
                            static_cast<QWidget*>(line_.data())})
        widget->setParent(words_);

    error_->setTextAlignment(Qt::AlignHCenter);
    error_->setNumberOfLines(0);
    // The hidden flag is also the record of whether there is an error: layOut reserves room by it
    // and render compares it. That is why the error line is left out of the widgets shown below.
    error_->hide();
    actions_ = new ui::View(root);
    appleButton_->setParent(actions_);
    error_->setParent(actions_);
    // Only what was placed here: the phone keeps its own screen hidden.
    for (QWidget* widget : {static_cast<QWidget*>(gradient_), static_cast<QWidget*>(scrim_), static_cast<QWidget*>(stage_),
                            static_cast<QWidget*>(stack_), static_cast<QWidget*>(showcase_->phone()),
                            static_cast<QWidget*>(mascot_.data()), static_cast<QWidget*>(burst_.data()),
                            static_cast<QWidget*>(banners), static_cast<QWidget*>(words_), static_cast<QWidget*>(beatBar_.data()),
                            static_cast<QWidget*>(headline_.data()), static_cast<QWidget*>(line_.data()),
                            static_cast<QWidget*>(actions_), static_cast<QWidget*>(appleButton_.data())})
        widget->show();
    // Qt hides a widget when it gets a new parent, so each one has to be shown again after being
    // placed.
    for (const auto& banner : payouts_)
        banner->show();
    subscriptions_.add(theme_.bindToView<ui::View>(
        root, [](ui::View* view, const YDDesignSystem::ThemeState& state) { view->setBackgroundColor(state.colors.background); }));
}

// Each block's top depends on the height of the one below it, so the order is actions, words,
// scrim, stage. A taller headline or a new error line pushes the words up and shrinks the stage,
// and the phone with it.
void WelcomeViewController::layOut()
{
    // Uses the view only if it is already loaded, and a pass before buildViews has made the stage
    // is ignored.
    auto* root = static_cast<ui::View*>(viewIfLoaded());
    if (!root || !stage_)
        return;
    const double w = root->width(), h = root->height();
    ui::setFrame(gradient_, QRectF(0, 0, w, h));

    // The action stack from the bottom: the button, then the error line.
    const double actionWidth = std::max(0.0, w - 2 * actionSideInset);
    const double buttonHeight = appleButton_->sizeThatFits(QSizeF(actionWidth, 100)).height();
    const double errorHeight = error_->isHidden() ? 0 : std::ceil(error_->sizeThatFits(QSizeF(actionWidth, 10000)).height());
    const double actionHeight = buttonHeight + (error_->isHidden() ? 0 : errorGap + errorHeight);
    // For example, on a screen 874 high with a button of 50 and no error, the top is 874 - 8 - 50
    // = 816. An error line of 18 adds 12 + 18, so the top becomes 786 and all above it moves up by
    // 30.
    const double actionTop = h - 8 - actionHeight;
    ui::setFrame(actions_, QRectF(actionSideInset, actionTop, actionWidth, actionHeight));
    ui::setFrame(appleButton_, QRectF(0, 0, actionWidth, buttonHeight));
    if (!error_->isHidden())
        ui::setFrame(error_, QRectF(0, buttonHeight + errorGap, actionWidth, errorHeight));

    // The words above it: the beat bar, the headline, the line.
    const double wordsWidth = std::max(0.0, w - 2 * wordsSideInset);
    const double headlineHeight = std::ceil(headline_->sizeThatFits(QSizeF(wordsWidth, 10000)).height());
    const double lineHeight = std::ceil(line_->sizeThatFits(QSizeF(wordsWidth, 10000)).height());
    const double headlineTop = PelloraUI::PelloraBeatBar::barHeight + barToHeadline;
    const double wordsHeight = headlineTop + headlineHeight + headlineToLine + lineHeight;
    const double wordsTop = actionTop - 20 - wordsHeight;
    ui::setFrame(words_, QRectF(wordsSideInset, wordsTop, wordsWidth, wordsHeight));
    ui::setFrame(beatBar_, QRectF(0, 0, wordsWidth, PelloraUI::PelloraBeatBar::barHeight));
    ui::setFrame(headline_, QRectF(0, headlineTop, wordsWidth, headlineHeight));
    ui::setFrame(line_, QRectF(0, headlineTop + headlineHeight + headlineToLine, wordsWidth, lineHeight));
    // The scrim starts above the words, so its fade is complete where they begin, and runs to the
    // bottom edge behind the button.
    const double scrimTop = wordsTop - scrimFade;
    ui::setFrame(scrim_, QRectF(0, scrimTop, w, h - scrimTop));

    // The stage above the words, the phone centred in it.
    const double stageTop = 8;
    // On a very short screen the words may leave no room; the stage then gets height zero, not a
    // negative one.
    const double stageHeight = std::max(0.0, wordsTop - 16 - stageTop);
    ui::setFrame(stage_, QRectF(0, stageTop, w, stageHeight));
    ui::setFrame(stack_, QRectF(0, 0, w, stageHeight));
    const double aspect = PelloraPhoneView::aspectRatio;
    double phoneHeight = stageHeight;
    double phoneWidth = phoneHeight * aspect;
    // The phone takes the stage's full height unless that makes it too wide. On a screen 400 wide
    // the cap is 288, so with an aspect of 0.5 a stage of 600 would give 300, and the phone
    // becomes 288 by 576 instead.
    if (phoneWidth > phoneWidthShare * w) {
        phoneWidth = phoneWidthShare * w;
        phoneHeight = phoneWidth / aspect;
    }
    const QRectF phone((w - phoneWidth) / 2, (stageHeight - phoneHeight) / 2, phoneWidth, phoneHeight);
    ui::setFrame(showcase_->phone(), phone);
    // The mascot's centre lies 4 outside the phone's left edge and 96 below its middle, so it
    // overlaps the edge.
    const QRectF mascot(phone.left() - 4 - mascotSize / 2, phone.center().y() + 96 - mascotSize / 2, mascotSize, mascotSize);
    ui::setFrame(mascot_, mascot);
    const QSizeF burst = QSizeF(burst_->sizeHint());
    // Hangs from the mascot: the burst's bottom edge is 16 below the mascot's top, so the two
    // overlap a little.
    ui::setFrame(burst_, QRectF(phone.left() + 48 - burst.width() / 2, mascot.top() + 16 - burst.height(), burst.width(),
                                burst.height()));
    // Wider than the phone by 28 on each side, but at least 16 from the screen's edges.
    const double bannerWidth = std::min(phone.width() + 56, w - 32);
    if (QWidget* banners = stage_->findChild<QWidget*>(QStringLiteral("welcome.payouts"))) {
        double y = 0;
        for (const auto& banner : payouts_) {
            const double bh = std::ceil(banner->sizeThatFits(QSizeF(bannerWidth, 1000)).height());
            ui::setFrame(banner, QRectF(0, y, bannerWidth, bh));
            // Draw adds up the same heights and gaps to find a banner's resting place, so a change
            // to this column must be made there too.
            y += bh + bannerGap;
        }
        // Takes off the gap after the last banner; the floor at zero covers an empty list, where y
        // - bannerGap would be -8.
        ui::setFrame(banners, QRectF(phone.center().x() - bannerWidth / 2, phone.top() + 56, bannerWidth,
                                     std::max(0.0, y - bannerGap)));
    }
    // The list holds only the newest posts, so a post's slot comes from its number in the whole
    // run. With 7 stacked and 4 kept, the front one is 7 - 4 + 0 = 3. The scale of -1 leaves a
    // running spring's scale alone.
    for (std::size_t i = 0; i < stacked_.size(); ++i)
        if (stacked_[i])
            placeStacked(stacked_[i], stackedTotal_ - int(stacked_.size()) + int(i), -1);
}

bool WelcomeViewController::isTicking() const { return displayLink_ && displayLink_->isStarted(); }

// Under Reduce Motion the elapsed time is replaced by the beat's still moment, so the picture
// holds until the player moves to another beat. Even loops pick clips and odd ones record.
WelcomeFrame WelcomeViewController::currentMoment() const
{
    if (PelloraUI::PelloraMotion::isReduced()) {
        const WelcomeEntry entry = player_.loop % 2 == 0 ? WelcomeEntry::pick : WelcomeEntry::record;
        return WelcomeScript::frame(player_.loop, player_.beat, stillElapsed(player_.beat, entry));
    }
    return WelcomeScript::frame(player_.loop, player_.beat, player_.elapsed);
}

void WelcomeViewController::viewDidAppear(bool)
{
    draw(currentMoment(), false);
    // When held, the screen keeps the picture just drawn and no clock is started.
    if (isHeld_)
        return;
    // An earlier clock is stopped before it is replaced; two running at once would both advance
    // the player.
    if (displayLink_)
        displayLink_->invalidate();
    displayLink_ = new ui::DisplayLink(view(), ui::guarded(this, [this](const ui::FrameTick& tick) {
        this->tick(tick.timestamp);
    }));
    displayLink_->start();
}

void WelcomeViewController::viewDidDisappear(bool)
{
    if (displayLink_) {
        displayLink_->invalidate();
        displayLink_->deleteLater();
    }
    displayLink_ = nullptr;
    // Forgetting the last tick makes the first step after a return zero, so time spent away does
    // not move the story. The player itself keeps its place.
    lastTick_.reset();
}

// Turns clock times into steps for the player and then draws. A skipped tick leaves lastTick_ as
// it was, so the next accepted one covers the whole time since the last draw.
void WelcomeViewController::tick(double timestamp)
{
    const bool reduced = PelloraUI::PelloraMotion::isReduced();
    // The small tolerance absorbs rounding: at 60 ticks a second the sixth comes after about 0.1
    // s, and without it one a hair short would be put off to the seventh.
    if (reduced && lastTick_ && timestamp - *lastTick_ < reducedInterval - 1e-6)
        return;
    // After a stall the story goes on from where it was, by at most maximumStep, and does not leap
    // over beats.
    const double step = lastTick_ ? std::min(timestamp - *lastTick_, maximumStep) : 0;
    lastTick_ = timestamp;
    player_.advance(step, reduced);
    draw(currentMoment(), true);
}

// With no previous frame, everything is set from scratch. Bursts and claps are events, so they
// need an animated draw and an earlier frame to compare with.
void WelcomeViewController::draw(const WelcomeFrame& frame, bool animated)
{
    const std::optional<WelcomeFrame> previous = drawn_;
    drawn_ = frame;
    showcase_->show(frame, animated);

    const bool reduced = PelloraUI::PelloraMotion::isReduced();
    // Under Reduce Motion the current segment is simply full. Otherwise it fills with the player's
    // time and stops at 1.
    const double progress
        = reduced ? 1 : std::min(1.0, player_.elapsed / normalLength(player_.beat, frame.entry));
    beatBar_->set(int(frame.beat), progress);

    // The check keeps a dissolve from starting again on every tick of the same beat.
    if (!previous || previous->beat != frame.beat || previous->entry != frame.entry)
        setWords(WelcomeWords::beat(frame.beat, frame.entry), animated);

    // The counts are compared only within one loop, so a change of loop never sets off a pop or a
    // clap by itself.
    if (animated && previous && previous->loop == frame.loop) {
        if (frame.bursts > previous->bursts) {
            burst_->pop();
            ++bursts_;
        }
        if (frame.claps > previous->claps) {
            mascot_->clap();
            ++claps_;
        }
    }

    for (int i = 0; i < int(payouts_.size()); ++i) {
        const bool shown = i < frame.payouts;
        // Acts only when this banner crosses between shown and hidden. Going from 0 payouts to 1
        // moves the first and leaves the second alone, and later ticks do not restart its spring.
        if (previous && (i < previous->payouts) == shown)
            continue;
        PelloraUI::PelloraPayoutBanner* banner = payouts_[std::size_t(i)];
        QWidget* holder = banner->parentWidget();
        const QRectF rest(0, 0, banner->width(), banner->height());
        double y = 0;
        for (int j = 0; j < i; ++j)
            y += payouts_[std::size_t(j)]->height() + bannerGap;
        const QRectF at = rest.translated(0, y), raised = at.translated(0, -bannerRise);
        // Starts from where the banner is now, so one caught in mid-flight turns round without a
        // jump.
        const QRectF from = QRectF(banner->geometry());
        const double fromAlpha = banner->alpha();
        const double toAlpha = shown ? 1 : 0;
        const QRectF to = shown ? at : raised;
        if (!animated || !holder) {
            banner->setAlpha(toAlpha);
            ui::setFrame(banner, to);
            continue;
        }
        QPointer<PelloraUI::PelloraPayoutBanner> weak = banner;
        ui::animate(banner, "payout", ui::Animation::spring(springSeconds, springDamping, 0, QStringLiteral("payout")),
                    [weak, from, to, fromAlpha, toAlpha](double t) {
                        if (!weak)
                            return;
                        // A spring with damping below 1 overshoots, so t can pass 1. The alpha is
                        // clamped, while the frame follows t freely and gets its bounce.
                        weak->setAlpha(ui::lerp(fromAlpha, toAlpha, std::clamp(t, 0.0, 1.0)));
                        ui::setFrame(weak, ui::lerp(from, to, t));
                    });
    }

    if (frame.stacked != stackedTotal_)
        stack(frame.stacked, animated);
}

void WelcomeViewController::setWords(const WelcomeWords::Beat& words, bool animated)
{
    const PelloraUI::PelloraText headline(
        words.headline, words.marked ? PelloraUI::PelloraText::ranges(*words.marked, words.headline)
                                     : std::vector<PelloraUI::TextRange>{});
    // The change owns copies of the texts, so it does not depend on the caller's words. It asks
    // for a layout because a headline with another number of lines moves the words and the stage.
    auto change = [this, headline, line = words.line] {
        headline_->setValue(headline);
        line_->setText(line);
        if (auto* root = dynamic_cast<ui::View*>(viewIfLoaded()))
            root->setNeedsLayout();
    };
    if (animated && !PelloraUI::PelloraMotion::isReduced()) {
        // The dissolve covers the common parent, so the headline and the line change together as
        // one picture.
        QWidget* host = headline_->parentWidget() ? headline_->parentWidget() : headline_.data();
        welcomeDissolve(host, 0.25, change);
    } else {
        change();
    }
}

void WelcomeViewController::render(const SignInViewModel::State& state)
{
    appleButton_->setLoading(state.phase == SignInViewModel::Phase::signingIn);
    // Only the idle phase accepts taps, so a second sign-in cannot be started from the button
    // while one is running.
    appleButton_->setEnabled(state.phase == SignInViewModel::Phase::idle);
    // Read before the error line changes, so the check at the end can tell whether it appeared or
    // went away and the room for it must be worked out again.
    const bool had = !error_->isHidden();
    if (state.error) {
        error_->setText(*state.error);
        error_->show();
        ui::postAccessibilityAnnouncement(*state.error);
    } else {
        error_->hide();
    }
    if (had != !error_->isHidden())
        if (auto* root = dynamic_cast<ui::View*>(viewIfLoaded()))
            root->setNeedsLayout();
}

// Builds a real video frame off screen, renders it once and keeps only the picture; the frame
// itself is destroyed on return. The phone must have its final size first, since the post is sized
// from it. A phone 300 wide gives a post 132 wide and 235 high.
ui::View* WelcomeViewController::makeStackedPost()
{
    const QSizeF phone = QSizeF(showcase_->phone()->size());
    const double width = std::round(phone.width() * 0.44);
    const QSizeF size(width, std::round(width * 16 / 9));
    PelloraUI::PelloraVideoFrameView frame(theme_, 8);
    if (const auto picture = WelcomeSample::image(WelcomeStill::hook))
        frame.setImage(*picture);
    frame.setCaption(WelcomeSample::hookCaption());
    frame.setMade(QStringLiteral("+") + PelloraUI::PelloraEarningsBadge::amountText(210));
    frame.setHasRim(true);
    frame.resize(size.toSize());
    // The frame is never shown, so its children must be laid out by hand before they are rendered.
    frame.layoutIfNeeded();
    // Twice the pixels with a ratio of 2 keeps the picture sharp when it is turned and scaled,
    // while painting still uses the logical size.
    QImage picture(size.toSize() * 2, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(2);
    // A new QImage holds undefined pixels, so it is cleared first. Rendering only the children,
    // without a window background, then leaves the area around the rounded corners transparent.
    picture.fill(Qt::transparent);
    frame.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    auto* post = new WelcomeStackedPost(picture, size);
    post->setParent(stack_);
    // Starts invisible; stack places it and then brings the alpha up.
    post->setAlpha(0);
    post->show();
    return post;
}

// The view must be one made by makeStackedPost, as the cast is unchecked. A negative scale means
// keep the present one, which lets layOut move a post while its spring still runs.
void WelcomeViewController::placeStacked(ui::View* view, int slotIndex, double scale)
{
    auto* post = static_cast<WelcomeStackedPost*>(view);
    const Slot place = slot(slotIndex);
    if (scale >= 0)
        post->scale = scale;
    post->angle = place.angle;
    const QRectF phone = QRectF(showcase_->phone()->geometry());
    const QPointF centre = phone.center() + QPointF(place.x * phone.width(), place.y * phone.height());
    // The turned post's bounding box.
    const double a = place.angle * M_PI / 180;
    const QSizeF size = post->postSize();
    // A turned rectangle needs a larger frame or its corners are cut off. A post of 132 by 235
    // turned by 11 degrees needs about 174 by 256.
    const double bw = std::abs(size.width() * std::cos(a)) + std::abs(size.height() * std::sin(a));
    const double bh = std::abs(size.width() * std::sin(a)) + std::abs(size.height() * std::cos(a));
    ui::setFrame(post, QRectF(centre.x() - bw / 2, centre.y() - bh / 2, bw, bh));
    // A new angle or scale may leave the frame unchanged, so the repaint is asked for outright.
    post->update();
}

// Brings the stack to the given count by adding posts one at a time, keeping the newest
// stackedLimit of them. It leaves stackedTotal_ equal to the count, which is what draw compares
// against.
void WelcomeViewController::stack(int count, bool animated)
{
    // A lower count means starting over. The total jumps to just below the posts that will be
    // kept: with a limit of 4 and a count of 6 it starts at 2 and builds numbers 2 to 5, so each
    // lands in the slot it would have had.
    if (count < stackedTotal_) {
        for (auto& post : stacked_)
            if (post)
                post->deleteLater();
        stacked_.clear();
        stackedTotal_ = std::max(0, count - stackedLimit);
    }
    // Brings the phone's frame up to date first, because both the size and the place of a new post
    // are read from it.
    if (auto* root = dynamic_cast<ui::View*>(viewIfLoaded())) {
        root->setNeedsLayout();
        root->layoutIfNeeded();
    }
    const bool animate = animated && !PelloraUI::PelloraMotion::isReduced();
    while (stackedTotal_ < count) {
        ui::View* post = makeStackedPost();
        const int slotIndex = stackedTotal_;
        ++stackedTotal_;
        stacked_.emplace_back(post);
        if (stacked_.size() > std::size_t(stackedLimit)) {
            QPointer<ui::View> oldest = stacked_.front();
            // Leaves the list before it fades, so layOut no longer places it and the numbering of
            // the remaining posts stays right. The widget lives on until the fade's completion
            // deletes it.
            stacked_.erase(stacked_.begin());
            if (oldest) {
                if (animate) {
                    const double from = oldest->alpha();
                    ui::animate(
                        oldest, "stacked", ui::Animation::spring(springSeconds, springDamping, 0, QStringLiteral("stacked")),
                        [oldest, from](double t) {
                            if (oldest)
                                oldest->setAlpha(ui::lerp(from, 0.0, std::clamp(t, 0.0, 1.0)));
                        },
                        [oldest](bool) {
                            if (oldest)
                                oldest->deleteLater();
                        });
                } else {
                    oldest->setAlpha(0);
                    oldest->deleteLater();
                }
            }
        }
        if (animate) {
            // The first frame is set here, small and still transparent, so the spring has a right
            // starting picture.
            placeStacked(post, slotIndex, 0.6);
            QPointer<ui::View> weak = post;
            ui::animate(post, "stacked", ui::Animation::spring(springSeconds, springDamping, 0, QStringLiteral("stacked")),
                        [weak](double t) {
                            if (!weak)
                                return;
                            weak->setAlpha(std::clamp(t, 0.0, 1.0));
                            auto* p = static_cast<WelcomeStackedPost*>(weak.data());
                            // The scale is not clamped, so the post swells slightly past full size
                            // and settles; the alpha above stays within 0 and 1.
                            p->scale = ui::lerp(0.6, 1.0, t);
                            p->update();
                        });
        } else {
            placeStacked(post, slotIndex, 1);
            post->setAlpha(1);
        }
    }
}

} // namespace Pellora
