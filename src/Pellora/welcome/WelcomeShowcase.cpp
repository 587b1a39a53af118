/*
 * Plays WelcomeFrame values on real app screens placed inside a drawn phone. attach() comes first:
 * it hangs the camera, cut, export and feed screens in the phone and stores the place of each
 * moving view in resting_; until then addChild() does nothing and place() finds nothing to move.
 * After that show() takes one frame at a time, rebuilds the picker and takes screens when the loop
 * changes, and turns differences from shown_ into layout, sheet movement and fingertip movement.
 * The fingertip finds its target by searching the phone's widgets for an accessibility identifier.
 */
#include "Pellora/welcome/WelcomeShowcase.h"

#include "Pellora/autoedit/CameraRollViewController.h"
#include "Pellora/autoedit/CameraRollViewModel.h"
#include "Pellora/welcome/WelcomeCutView.h"
#include "Pellora/welcome/WelcomeDissolve.h"
#include "Pellora/welcome/WelcomePage.h"
#include "Pellora/welcome/WelcomeSamples.h"
#include "Pellora/project/TakePosters.h"
#include "Pellora/project/TakesDoneViewController.h"
#include "Pellora/versions/ExportPackViewController.h"
#include "Pellora/versions/ExportPackViewModel.h"
#include "Pellora/versions/ExportQualityModel.h"
#include "PelloraCore/values/FailureTexts.h"
#include "PelloraUI/intro/PelloraFeedPostView.h"
#include "PelloraUI/intro/PelloraFingertipView.h"
#include "PelloraUI/presentation/PelloraNavigationController.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "YDVideoCapture/screen/RecordingViewController.h"
#include "platform/runtime/Sources.h"
#include "platform/runtime/Task.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Control.h"
#include "platform/ui/Traits.h"

#include <QObject>

namespace Pellora {

namespace {

using PelloraUI::PelloraPhoneView;
using TargetKind = WelcomeTarget::Kind;

constexpr double sheetRadius = 38;
constexpr double pickerRadius = 22;
constexpr unsigned topCorners = 0x3; // the minimum-x and maximum-x top corners

// The index counts for a roll video alone, so each video gets its own entry in targets_ while any
// other kind has one, whatever its index holds.
std::pair<int, int> targetKey(const WelcomeTarget& target)
{
    return {int(target.kind), target.kind == TargetKind::video ? target.video : 0};
}

// The view comes back without a parent; attach() puts it into the phone's screen. Only the top
// corners are rounded, as the sheets stand on the bottom edge.
ui::View* makeSheet(const QRectF& frame, double radius)
{
    auto* view = new ui::View;
    ui::setFrame(view, frame);
    view->setCornerRadius(radius);
    view->setContinuousCorners(true);
    view->setMaskedCorners(topCorners);
    return view;
}

YDVideoCapture::RecordingConfiguration cameraConfiguration()
{
    YDVideoCapture::RecordingConfiguration configuration;
    configuration.showsFootage = true;
    configuration.exit = YDVideoCapture::RecordingExit::screens;
    return configuration;
}

PelloraUI::PelloraFeedPostView::Post feedPost()
{
    PelloraUI::PelloraFeedPostView::Post post;
    // Without the picture the post keeps its default image and is still shown with its words.
    if (const auto picture = WelcomeSample::image(WelcomeStill::hook))
        post.image = *picture;
    post.caption = WelcomeSample::hookCaption();
    post.handle = QStringLiteral("@tovoer");
    post.label = QObject::tr("Bloated by 3pm? This fixed it for me.");
    post.action = QObject::tr("Shop now");
    post.viewsWord = QObject::tr("views");
    return post;
}

} // namespace

// Members are initialised in the order of their declaration, not of this list. phone_ reads the
// parameter and must come before the move into dependencies_; the screens after it read
// dependencies_ and must follow it. Both sheets end at the same height: 510 + 364 and 72 + 802 are
// both 874.
WelcomeShowcase::WelcomeShowcase(Dependencies dependencies)
    : phone_(new PelloraPhoneView(dependencies.theme, PelloraPhoneView::StatusBar::hidden)),
      dependencies_(std::move(dependencies)),
      camera_(new YDVideoCapture::RecordingViewController(
          cameraConfiguration(), std::make_shared<WelcomeCaptureSession>(WelcomeStill::talk), nullptr)),
      cut_(new WelcomeCutView(dependencies_.theme)),
      feed_(new PelloraUI::PelloraFeedPostView(dependencies_.theme, feedPost())),
      fingertip_(new PelloraUI::PelloraFingertipView(dependencies_.theme)),
      cutPage_(new WelcomePage),
      feedPage_(new WelcomePage),
      pickerCard_(makeSheet(QRectF(0, topInset, screenWidth, screenHeight - topInset), pickerRadius)),
      takesDim_(new ui::View),
      exportDim_(new ui::View),
      takesSheet_(makeSheet(QRectF(0, 510, screenWidth, 364), sheetRadius)),
      exportSheet_(makeSheet(QRectF(0, 72, screenWidth, 802), sheetRadius))
{
    ui::setFrame(takesDim_, QRectF(0, 0, screenWidth, screenHeight));
    ui::setFrame(exportDim_, QRectF(0, 0, screenWidth, screenHeight));
}

WelcomeShowcase::~WelcomeShowcase()
{
    // Screens that never found a parent are ours.
    for (QPointer<ui::ViewController> child :
         {QPointer<ui::ViewController>(camera_.data()), QPointer<ui::ViewController>(cutPage_.data()),
          QPointer<ui::ViewController>(feedPage_.data()), QPointer<ui::ViewController>(pickerScreen_.data()),
          QPointer<ui::ViewController>(takes_.data()), exportNavigation_})
        if (child && !child->parent())
            delete child.data();
    // The same rule for the phone: once it sits in a parent view, that parent deletes it.
    if (phone_ && !phone_->parent())
        delete phone_.data();
}

// These strings must match the object names the real screens give their controls. If one no longer
// matches, findView() returns null and point() hides the fingertip. Video 3 becomes
// "cameraRoll.video.welcome-roll-03".
QString WelcomeShowcase::accessibilityIdentifier(const WelcomeTarget& target)
{
    switch (target.kind) {
    case TargetKind::footage:
        return QStringLiteral("recording.cameraRoll");
    case TargetKind::record:
        return QStringLiteral("recording.record");
    case TargetKind::video:
        return QStringLiteral("cameraRoll.video.") + WelcomeSample::rollIdentifier(target.video);
    case TargetKind::next:
        return QStringLiteral("cameraRoll.next");
    case TargetKind::autoEdit:
        return QStringLiteral("takesDone.autoEdit");
    case TargetKind::exportPack:
        return QStringLiteral("exportPack.export");
    }
    return {};
}

// Searches depth first and returns the first match; the starting view itself is not tested. A
// hidden child is skipped with everything below it, so pages hidden by showCovered() cannot be
// pointed at. A sheet that place() has moved off the screen is not hidden and is still searched.
QWidget* WelcomeShowcase::findView(QWidget* view, const QString& identifier)
{
    if (!view)
        return nullptr;
    for (QObject* object : view->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isHidden())
            continue;
        if (child->objectName() == identifier)
            return child;
        if (QWidget* found = findView(child, identifier))
            return found;
    }
    return nullptr;
}

// Needs parent_, so it has no effect before attach(). The frame is in the container's coordinates,
// and `top` and `bottom` are cut off its height.
void WelcomeShowcase::addChild(ui::ViewController* child, const QRectF& frame, QWidget* container, double top,
                               double bottom)
{
    if (!parent_ || !child)
        return;
    // No safe area here: the child is framed inside the insets it would be given.
    parent_->addChildViewController(child);
    QWidget* view = child->view();
    view->setParent(container);
    ui::setFrame(view, frame.adjusted(0, top, 0, -bottom));
    // Qt hides a widget when its parent changes, so it has to be shown again.
    view->show();
}

// The view leaves its container at once, so a search no longer finds it, while the controller
// itself goes later through the event loop. The caller must clear its own pointer, as rebuild()
// does. viewIfLoaded() is asked so that no view is built merely to be removed.
void WelcomeShowcase::removeChild(ui::ViewController* child)
{
    if (!child)
        return;
    if (QWidget* view = child->viewIfLoaded())
        view->setParent(nullptr);
    child->removeFromParentViewController();
    child->deleteLater();
}

void WelcomeShowcase::attach(ui::ViewController* parent)
{
    // Runs once: a second call would add the same children again and read resting places after the
    // views had moved.
    if (parent_ || !parent)
        return;
    parent_ = parent;
    ui::View* screen = phone_->screen();
    const QRectF full(0, 0, screenWidth, screenHeight);

    addChild(camera_, full, screen, topInset, bottomInset);
    if (camera_) {
        camera_->setFootagePoster(WelcomeSample::image(WelcomeStill::pour));
        // Nothing presents the camera inside the phone, so it is told it is on screen.
        camera_->viewWillAppear(false);
        camera_->viewDidAppear(false);
    }

    pickerCard_->setParent(screen);
    takesDim_->setParent(screen);
    takesSheet_->setParent(screen);
    cutPage_->setContent(cut_);
    cut_->build();
    addChild(cutPage_, full, screen, topInset, bottomInset);
    exportDim_->setParent(screen);
    exportSheet_->setParent(screen);
    // Creates exportNavigation_, so it has to run before the next line; addChild() ignores a null
    // child.
    makeExportPack();
    addChild(exportNavigation_, QRectF(QPointF(0, 0), exportSheet_->size()), exportSheet_, 0, bottomInset);
    feedPage_->setContent(feed_);
    addChild(feedPage_, full, screen, topInset, bottomInset);
    fingertip_->setParent(screen);
    fingertip_->resize(int(PelloraUI::PelloraFingertipView::diameter), int(PelloraUI::PelloraFingertipView::diameter));
    fingertip_->setAlpha(0);
    // setParent() left these hidden. The two pages are not in the list because addChild() has
    // already shown theirs.
    for (QWidget* view : {static_cast<QWidget*>(pickerCard_), static_cast<QWidget*>(takesDim_),
                          static_cast<QWidget*>(takesSheet_), static_cast<QWidget*>(exportDim_),
                          static_cast<QWidget*>(exportSheet_), static_cast<QWidget*>(fingertip_)})
        view->show();
    // The stacking, bottom to top: camera, picker, takes, cut page, export, feed, fingertip.
    pickerCard_->raise();
    takesDim_->raise();
    takesSheet_->raise();
    if (cutPage_)
        cutPage_->view()->raise();
    exportDim_->raise();
    exportSheet_->raise();
    if (feedPage_)
        feedPage_->view()->raise();
    fingertip_->raise();
    // Taken while every view still stands in its open position, before the first layout(). place()
    // measures its offsets from these, so reading them later could record an off-screen place as
    // the resting one. The camera is left out because it never moves.
    for (QWidget* view : {static_cast<QWidget*>(pickerCard_), static_cast<QWidget*>(takesSheet_),
                          static_cast<QWidget*>(exportSheet_)})
        resting_.insert(view, QRectF(view->geometry()));
    if (cutPage_)
        resting_.insert(cutPage_->view(), QRectF(cutPage_->view()->geometry()));
    if (feedPage_)
        resting_.insert(feedPage_->view(), QRectF(feedPage_->view()->geometry()));
    // The phone shows its screens at the default text size, whatever the user's: at a
    // larger one their words would outgrow the drawn screen. Capped once they are in it,
    // so that each view inside that follows the text size reads it again.
    ui::setMaximumContentSizeCategory(phone_, ui::ContentSizeCategory::large);

    subscription_ = dependencies_.theme.bindToView<ui::View>(
        screen, [this](ui::View*, const YDDesignSystem::ThemeState& state) {
            ui::Color dim = PelloraUI::PelloraColors::onWhite(state.colors);
            // Resolved with the phone's own traits. The 0.4 is the strength of a fully shown dim;
            // layout() sets the view's alpha to 0 or 1 on top of it.
            QColor colour = dim.qColor(ui::traitCollection(phone_));
            colour.setAlphaF(0.4f);
            takesDim_->setBackgroundColor(colour);
            exportDim_->setBackgroundColor(colour);
            pickerCard_->setBackgroundColor(state.colors.background);
            takesSheet_->setBackgroundColor(state.colors.background);
            exportSheet_->setBackgroundColor(state.colors.background);
            // A change of colours brings no new frame, so the phone has to be told to draw again.
            phone_->refresh();
        });
}

// Puts the real export pack on sample parts: the edit comes from WelcomeEdits, the router does
// nothing and every clip is reported as having a cloud copy. The exports, the destination and the
// defaults are the ones handed in through dependencies_. Runs once, from attach(), so the pack is
// kept across loops, unlike the picker and takes screens.
void WelcomeShowcase::makeExportPack()
{
    auto quality = ExportQualityModel::create(ExportQuality{dependencies_.defaults});
    quality->setTakesInCloud(0);
    exportModel_ = ExportPackViewModel::create(
        {.editId = QStringLiteral("welcome-edit"),
         .edits = std::make_shared<WelcomeEdits>(),
         .exports = dependencies_.exports,
         .destination = dependencies_.destination,
         .quality = quality,
         .cloudCopies = PelloraCore::CloudCopies{[](const QString&) { return true; }},
         .router = std::make_shared<WelcomeExportRouting>(),
         .describe = [](std::exception_ptr error) { return PelloraCore::message(RUZadedaDUR::APIFailure::from(error)); },
         .appName = QStringLiteral("Tovo AI")});
    // The task holds the model weakly until it runs; from then on `model` keeps it alive until
    // load() has ended.
    runtime::spawnOnMain([weak = std::weak_ptr<ExportPackViewModel>(exportModel_)]() -> runtime::Task<void> {
        if (auto model = weak.lock())
            co_await model->load();
    });
    auto* screen = new ExportPackViewController(exportModel_, dependencies_.theme);
    exportNavigation_ = new PelloraUI::PelloraNavigationController(dependencies_.theme, screen, false, true);
}

void WelcomeShowcase::rebuild(const WelcomeFrame& frame)
{
    // The cached views belong to the screens about to be removed. Forgetting pointed_ as well
    // makes the next point() look its target up again, even if the target equals the last one.
    targets_.clear();
    pointed_.reset();
    removeChild(pickerScreen_);
    removeChild(takes_);
    pickerScreen_ = nullptr;
    takes_ = nullptr;

    auto library = std::make_shared<WelcomeCameraRoll>();
    // A new model each loop starts without picks, which syncPicks() depends on because it only
    // ever adds them.
    pickerModel_ = std::make_shared<CameraRollViewModel>(library, std::make_shared<WelcomeCameraRollRouting>());
    // The last argument is a stream that finishes at once without a value, so the picker hears
    // nothing from it.
    pickerScreen_ = new CameraRollViewController(pickerModel_, library, dependencies_.theme,
                                                 runtime::deferred<std::monostate>([](runtime::Emitter<std::monostate> out) {
                                                     out.finish();
                                                     return runtime::AnyCancellable();
                                                 }));
    addChild(pickerScreen_, QRectF(QPointF(0, 0), pickerCard_->size()), pickerCard_, 0, bottomInset);
    pickerModel_->reload();

    const auto takes = WelcomeSample::takes(frame.entry);
    TakesDone done;
    for (const auto& take : takes)
        done.takes.push_back({take.clipId, double(take.seconds)});
    // Made from the same takes as the list above, so that each clip identifier shown has its
    // still.
    auto posters = std::make_shared<WelcomePosters>(WelcomePosters::forTakes(takes));
    // The three callbacks are empty: whatever the takes screen reports through them leads nowhere
    // in the intro.
    takes_ = new TakesDoneViewController(done, dependencies_.theme, TakePosters::create(posters, dependencies_.uploads),
                                         [] {}, [] {}, [] {});
    takes_->setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::dark);
    addChild(takes_, QRectF(QPointF(0, 0), takesSheet_->size()), takesSheet_, 0, bottomInset);
}

// Brings the picker up to `count` picks and may be called for every frame. A count of 2 makes sure
// that videos 1 and 3 are picked; more than three is treated as three, and a lower count takes
// nothing back.
void WelcomeShowcase::syncPicks(int count)
{
    if (!pickerModel_)
        return;
    // Has to match the videos and the order in WelcomeScript::taps() and WelcomeSample::takes(),
    // or the fingertip would press one video while another is picked.
    const std::array<int, 3> indices{1, 3, 5};
    for (int i = 0; i < std::min(count, 3); ++i) {
        const QString id = WelcomeSample::rollIdentifier(indices[std::size_t(i)]);
        const auto picks = pickerModel_->state().picks;
        // The state is read again for each video, so one picked by an earlier frame is not tapped
        // a second time.
        const bool has = std::any_of(picks.begin(), picks.end(), [&](const RollVideo& video) { return video.id == id; });
        if (!has)
            pickerModel_->tap(id);
    }
}

// Offsets count from the resting frame and not from where the view is now, so repeated calls do
// not add up. A view without a resting frame is left alone.
void WelcomeShowcase::place(QWidget* view, double dx, double dy)
{
    if (!view)
        return;
    const auto found = resting_.constFind(view);
    if (found == resting_.constEnd())
        return;
    ui::setFrame(view, found->translated(dx, dy));
}

// Puts every view at its final place at once; movement is added by show(), which reads the places
// before and after this call.
void WelcomeShowcase::layout(const WelcomeFrame& frame)
{
    ++layouts_;
    // True for the feed as well: the cut page stays in place beneath it while the feed slides up.
    const bool overCut = frame.screen != WelcomeFrame::Screen::camera;
    place(pickerCard_, 0, frame.pickerUp ? 0 : screenHeight);
    // The extra radius takes the sheet clear of the edge: 364 + 38 moves its top from 510 to 912.
    place(takesSheet_, 0, frame.takesUp ? 0 : takesSheet_->height() + sheetRadius);
    takesDim_->setAlpha(frame.takesUp ? 1 : 0);
    if (cutPage_)
        place(cutPage_->view(), overCut ? 0 : -screenWidth, 0);
    place(exportSheet_, 0, frame.exportUp ? 0 : screenHeight);
    exportDim_->setAlpha(frame.exportUp ? 1 : 0);
    if (feedPage_)
        place(feedPage_->view(), 0, frame.screen == WelcomeFrame::Screen::feed ? 0 : screenHeight);
}

// Passing true shows both lower pages for the length of a slide, while the page above does not
// cover them yet. Passing false settles them by shown_, which must therefore already hold the new
// frame.
void WelcomeShowcase::showCovered(bool all)
{
    // A page that fills the screen hides what lies under it, which then need not be drawn.
    const WelcomeFrame::Screen screen = shown_ ? shown_->screen : WelcomeFrame::Screen::camera;
    if (camera_)
        camera_->view()->setVisible(all || screen == WelcomeFrame::Screen::camera);
    if (cutPage_)
        cutPage_->view()->setVisible(all || screen != WelcomeFrame::Screen::feed);
}

void WelcomeShowcase::show(const WelcomeFrame& frame, bool animated)
{
    const bool first = !shown_;
    // A copy, because the next line replaces shown_ and the comparisons below need the old frame.
    const std::optional<WelcomeFrame> previous = shown_;
    shown_ = frame;
    const bool newLoop = first || previous->loop != frame.loop;
    if (newLoop)
        rebuild(frame);
    const bool animate = !first && animated && !PelloraUI::PelloraMotion::isReduced();

    // Has to follow rebuild(), which replaces the picker's model.
    syncPicks(frame.picks);
    cut_->show(frame, animate);
    if (first || previous->climbed != frame.climbed) {
        const double c = frame.climbed;
        // The casts cut off fractions: at c = 0.5 the counts are 24100, 1550, 106 and 270.
        feed_->setCounts({(long long)(c * 48200), (long long)(c * 3100), (long long)(c * 212), (long long)(c * 540), c});
    }

    bool laidOut = false;
    if (newLoop) {
        if (animate) {
            // The layout happens inside the dissolve, and laidOut then keeps the sheet spring from
            // running for the same change.
            welcomeDissolve(phone_, 0.25, [this, frame] {
                layout(frame);
                showCovered(false);
            });
            laidOut = true;
        } else if (first) {
            layout(frame);
            showCovered(false);
            laidOut = true;
        }
    }
    // Also catches a new loop shown without animation, which neither branch above lays out. Only
    // these four fields move a sheet or page, so a frame that differs in picks or strikes alone
    // skips this.
    if (!laidOut && previous
        && (previous->screen != frame.screen || previous->pickerUp != frame.pickerUp || previous->takesUp != frame.takesUp
            || previous->exportUp != frame.exportUp)) {
        if (!animate) {
            layout(frame);
            showCovered(false);
        } else {
            showCovered(true);
            // The spring moves every sheet from where it is now to its place.
            QHash<QWidget*, QRectF> from;
            for (auto it = resting_.constBegin(); it != resting_.constEnd(); ++it)
                from.insert(it.key(), QRectF(it.key()->geometry()));
            const double takesFrom = takesDim_->alpha(), exportFrom = exportDim_->alpha();
            // Moves the views to their ends so that those can be read; the animation then sets
            // each frame between the two.
            layout(frame);
            QHash<QWidget*, QRectF> to;
            for (auto it = from.constBegin(); it != from.constEnd(); ++it)
                to.insert(it.key(), QRectF(it.key()->geometry()));
            const double takesTo = takesDim_->alpha(), exportTo = exportDim_->alpha();
            QPointer<PelloraPhoneView> phone = phone_;
            ui::animate(phone_, "sheets", ui::Animation::spring(0.42, 0.92, 0, QStringLiteral("sheets")),
                        [this, phone, from, to, takesFrom, takesTo, exportFrom, exportTo](double t) {
                            if (!phone)
                                return;
                            for (auto it = from.constBegin(); it != from.constEnd(); ++it)
                                ui::setFrame(it.key(), ui::lerp(it.value(), to.value(it.key()), t));
                            takesDim_->setAlpha(ui::lerp(takesFrom, takesTo, t));
                            exportDim_->setAlpha(ui::lerp(exportFrom, exportTo, t));
                            phone->refresh();
                        },
                        [this, phone](bool finished) {
                            // A slide that was cut short leaves the lower pages visible, since the
                            // movement that replaced it may still uncover them.
                            if (phone && finished)
                                showCovered(false);
                        });
        }
    }

    using StatusBar = PelloraPhoneView::StatusBar;
    switch (frame.screen) {
    case WelcomeFrame::Screen::camera:
        phone_->setStatusBar(frame.pickerUp ? StatusBar::light : StatusBar::hidden);
        break;
    case WelcomeFrame::Screen::cut:
        phone_->setStatusBar(frame.exportUp ? StatusBar::light : StatusBar::dark);
        break;
    case WelcomeFrame::Screen::feed:
        phone_->setStatusBar(StatusBar::light);
        break;
    }

    // Comes after the layout because the fingertip's goal is read from where the target view
    // stands.
    point(frame.fingertip, frame.pressing, animate);
    // The phone draws its screen again only for a new moment; running animations
    // refresh it on each of their steps.
    if (first || *previous != frame)
        phone_->refresh();
}

// Keeps found views in targets_ until the next rebuild(). An entry that has become null is
// searched for again, and a miss is not stored, so a control that appears later is found by a
// later call.
QWidget* WelcomeShowcase::targetView(const WelcomeTarget& target)
{
    const auto key = targetKey(target);
    const auto cached = targets_.find(key);
    if (cached != targets_.end() && cached->second)
        return cached->second;
    QWidget* found = findView(phone_->screen(), accessibilityIdentifier(target));
    if (found)
        targets_[key] = found;
    return found;
}

void WelcomeShowcase::hideFingertip(bool animated)
{
    fingertip_->setPressed(false);
    if (fingertip_->alpha() == 0)
        return;
    if (!animated) {
        // A fade still running would overwrite the alpha on its next step.
        ui::stopAnimation(fingertip_, "fade");
        fingertip_->setAlpha(0);
        return;
    }
    // Starts from the present alpha, so a fingertip only half faded in goes out without a jump.
    const double from = fingertip_->alpha();
    QPointer<PelloraUI::PelloraFingertipView> finger = fingertip_;
    QPointer<PelloraPhoneView> phone = phone_;
    ui::animate(fingertip_, "fade", ui::Animation{0.2, 0, ui::TimingCurve::easeInOut(), QStringLiteral("fingertip")},
                [finger, phone, from](double t) {
                    if (finger)
                        finger->setAlpha(ui::lerp(from, 0.0, t));
                    if (phone)
                        phone->refresh();
                });
}

void WelcomeShowcase::point(const std::optional<WelcomeTarget>& target, bool pressing, bool animated)
{
    // Repeated frames with the same target and press end here, leaving a running glide alone. A
    // call without animation always goes on, so that it can stop movements and place the fingertip
    // directly.
    if (animated && pointed_ && pointed_->target == target && pointed_->pressing == pressing)
        return;
    // Released before anything else, so that no control stays highlighted when the target changes,
    // disappears or is no longer pressed.
    if (pressed_) {
        pressed_->setHighlighted(false);
        pressed_ = nullptr;
    }
    if (!target) {
        pointed_ = Pointed{std::nullopt, false};
        hideFingertip(animated);
        return;
    }
    QWidget* view = targetView(*target);
    if (!view) {
        // Left unset instead of recorded, so that the next frame searches again; a frame with no
        // target at all is recorded and not repeated.
        pointed_.reset();
        hideFingertip(animated);
        return;
    }
    pointed_ = Pointed{target, pressing};
    // In the coordinates of the phone's screen, which is the fingertip's parent. mapTo() needs
    // that screen to be an ancestor of the view, which holds because targetView() searches below
    // it.
    const QPointF centre = QPointF(view->mapTo(phone_->screen(), QPointF(view->rect().center())));
    const QPointF now = QRectF(fingertip_->geometry()).center();
    const QSizeF size = QSizeF(fingertip_->size());
    auto placeAt = [finger = QPointer<PelloraUI::PelloraFingertipView>(fingertip_), size](const QPointF& c) {
        if (finger)
            ui::setFrame(finger, QRectF(c.x() - size.width() / 2, c.y() - size.height() / 2, size.width(), size.height()));
    };
    QPointer<PelloraPhoneView> phone = phone_;
    // An invisible fingertip appears directly on its target instead of gliding in from the last
    // one. One that is still fading out glides.
    if (fingertip_->alpha() == 0 || !animated) {
        ui::stopAnimation(fingertip_, "move");
        placeAt(centre);
    } else if (now != centre) {
        ui::animate(fingertip_, "move", ui::Animation{0.3, 0, ui::TimingCurve::easeInOut(), QStringLiteral("fingertip")},
                    [placeAt, phone, now, centre](double t) {
                        placeAt(ui::lerp(now, centre, t));
                        if (phone)
                            phone->refresh();
                    });
    }
    // Also brings back a fingertip caught halfway through fading out, from the alpha it has
    // reached.
    if (fingertip_->alpha() != 1) {
        if (!animated) {
            ui::stopAnimation(fingertip_, "fade");
            fingertip_->setAlpha(1);
        } else {
            const double from = fingertip_->alpha();
            QPointer<PelloraUI::PelloraFingertipView> finger = fingertip_;
            ui::animate(fingertip_, "fade", ui::Animation{0.2, 0, ui::TimingCurve::easeInOut(), QStringLiteral("fingertip")},
                        [finger, phone, from](double t) {
                            if (finger)
                                finger->setAlpha(ui::lerp(from, 1.0, t));
                            if (phone)
                                phone->refresh();
                        });
        }
    }
    fingertip_->setPressed(pressing);
    // Only the pressed look is set; no tap is sent to the control, and the screens change through
    // the frame's own fields. A view that is not a ui::Control gets no highlight.
    if (pressing)
        if (auto* control = dynamic_cast<ui::Control*>(view)) {
            control->setHighlighted(true);
            pressed_ = control;
        }
}

} // namespace Pellora
