/*
 * Runs the clip-window screen around one value, windowStart_, in seconds of the joined material.
 * load() joins the files, opens the window, makes the player and renders; loadMedia() then fills
 * in the poster, the bars and the tile pictures. A drag or an adjuster step goes through
 * setWindowStart, which clamps and seeks, and playWindow starts the preview once the strip is at
 * rest. render() turns phase_, hasSlid_ and used_ into texts and enabled states and ends in
 * layOut(), which ends in layOutStrip(). total() is 0 until phase_ is ready, so load() sets
 * joined_ and phase_ before it works out the opening start.
 */
#include "YDVideoCapture/clip-window/ClipWindowViewController.h"

#include "YDVideoCapture/clip-window/ClipWindowFormat.h"
#include "YDVideoCapture/clip-window/ClipWindowStrip.h"
#include "YDVideoEditorCore/safezone/SecondsText.h"
#include "platform/media/Asset.h"
#include "platform/media/ImageGenerator.h"
#include "platform/player/SinkAudioOutput.h"
#include "platform/runtime/Continuation.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/LifeToken.h"

#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace YDVideoCapture {

namespace {

using YDVideoEditorCore::secondsText;
// The same 150 pt that pointsPerSecond divides by the clip's length, so for a clip of at least
// 0.05 s the frame spans exactly length_ seconds of strip.
constexpr double kFrameWidth = ClipWindowStrip::windowWidth;
// The column's parts: the close button a touch square, the pill beside it, the Use button
// at the bottom corner with Record More beside it, the hint above them, all in from the
// column's sides; the preview as wide as that room allows, 9:16.
constexpr double kTouchSide = 44;
constexpr double kPillHeight = 30;
constexpr double kUseSide = 58;
constexpr double kWindowSideInset = 24;
constexpr double kPreviewAspect = 9.0 / 16.0;

// A portrait screen in a landscape window: a 9:16 column as tall as the window, centred.
QRectF portraitColumn(const QRectF& bounds)
{
    // Bounds of 1000 x 800 give a column 450 wide, with its left edge at 275; bounds narrower than
    // 9:16 are used at their full width.
    const double width = std::min(bounds.width(), bounds.height() * 9.0 / 16.0);
    return QRectF(bounds.center().x() - width / 2, bounds.top(), width, bounds.height());
}

// The fixed outline of the window, in the accent.
class WindowFrameView : public ui::View {
public:
    // The frame lies over the strip, so it takes no touches of its own.
    WindowFrameView(QWidget* parent, QColor accent) : ui::View(parent), accent_(accent) { setUserInteractionEnabled(false); }

protected:
    void draw(QPainter& painter) override
    {
        // The 3 pt stroke is centred on its path, so the path is drawn 1.5 pt inside the bounds to
        // keep the whole line within the view.
        painter.setPen(QPen(accent_, 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(ui::continuousRoundedRect(bounds().adjusted(1.5, 1.5, -1.5, -1.5), 8));
    }

private:
    QColor accent_;
};

} // namespace

ClipWindowViewController::ClipWindowViewController(Options options)
    : files_(std::move(options.files)),
      length_(options.length),
      source_(options.source),
      theme_(RecordingAppearance(options.accent)),
      haptics_(std::make_shared<CameraHaptics>(std::move(options.haptics))),
      makePlayer_(std::move(options.makePlayer)),
      windowStart_(options.windowStart.value_or(0)),
      startsAtNewest_(!options.windowStart)
{
    // A caller's own factory wins; it is only called in load(), once the files have been joined.
    if (!makePlayer_)
        makePlayer_ = [] {
            return std::make_shared<player::Player>(player::Player::Options{
                .clock = nullptr, .audioOutput = player::SinkAudioOutput::make(), .framesAhead = 4});
        };
}

ClipWindowViewController::~ClipWindowViewController()
{
    // load() is written as a member coroutine, so it checks its watch on the screen after each
    // wait before it touches a member; cancelling here also spares the work still to come.
    if (loading_)
        loading_->cancel();
}

double ClipWindowViewController::total() const
{
    // The phase is tested as well as joined_, so lengths count only once load() has declared the
    // material ready.
    if (phase_ != Phase::ready || !joined_)
        return 0;
    double sum = 0;
    for (const double part : joined_->partLengths())
        sum += part;
    return sum;
}

bool ClipWindowViewController::isTooShort() const
{
    // Without the phase test a screen still loading, whose total() is 0, would count as too short.
    return phase_ == Phase::ready && ClipWindowStrip::isTooShort(length_, total());
}

double ClipWindowViewController::pointsPerSecond() const
{
    return ClipWindowStrip::pointsPerSecond(length_);
}

double ClipWindowViewController::inset() const
{
    // Half the room beside the frame: a 390 pt scroller gives (390 - 150) / 2 = 120. Used as the
    // content inset on both sides, it lets the strip's first and last points reach the frame's
    // edges.
    return scroller_ ? (scroller_->width() - kFrameWidth) * 0.5 : 0;
}

void ClipWindowViewController::loadView()
{
    root_ = new ui::LayoutCallbackView;
    root_->onLayout = [this] { layOut(); };
    setView(root_);
}

void ClipWindowViewController::viewDidLoad()
{
    setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::dark);
    root_->setBackgroundColor(Qt::black);
    root_->setAccessibilityViewIsModal(true);
    root_->setAccessibilityIdentifier(QStringLiteral("clipWindow"));
    buildViews();
    render();
    // The handle is kept so that the destructor and viewDidDisappear can cancel the load. The
    // views are built and rendered before this, since load() renders into them.
    loading_ = runtime::spawnOnMain([this, alive = ui::watch(this)]() -> runtime::Task<void> {
        if (alive)
            co_await load();
    });
}

void ClipWindowViewController::buildViews()
{
    // Sibling widgets stack in the order they are made, so the shades, the window's frame and its
    // tag, made after the scroller, lie above the strip.
    closeButton_ = new LookButton(root_);
    closeButton_->setLook({.image = ui::systemSymbolImage(source_ == Source::recording ? QStringLiteral("xmark")
                                                                                       : QStringLiteral("chevron.left"),
                                                          16, ui::SymbolWeight::bold),
                           .foreground = Qt::white, .background = theme_.raised, .capsule = true});
    closeButton_->setAccessibilityLabel(source_ == Source::recording ? QStringLiteral("Close") : QStringLiteral("Back"));
    closeButton_->setAccessibilityIdentifier(QStringLiteral("clipWindow.close"));
    closeButton_->setPrimaryAction([this] { onClose.send(); });

    pill_ = new ui::Label({}, root_);
    pill_->setFont(ui::systemFont(15, QFont::DemiBold));
    pill_->setTextColor(Qt::white);
    pill_->setAlignment(Qt::AlignCenter);
    pill_->setBackgroundColor(theme_.raised);
    pill_->setCornerRadius(15);

    previewView_ = new WindowPreviewView(root_);
    previewView_->configure(theme_);

    scroller_ = new ui::ScrollView(root_);
    scroller_->setDelegate(this);
    scroller_->setShowsHorizontalScrollIndicator(false);
    scroller_->setShowsVerticalScrollIndicator(false);
    scroller_->setAccessibilityIdentifier(QStringLiteral("clipWindow.strip"));
    // Strip, bars and hatch are children of the scroller's content and move with it, while the
    // shades and the frame hang from root_ and stay put.
    strip_ = new ui::View(scroller_->contentView());
    waveform_ = new WaveformBarsView(scroller_->contentView());
    missing_ = new HatchView(scroller_->contentView());
    missing_->setAccessibilityIdentifier(QStringLiteral("clipWindow.missing"));
    missing_->setHidden(true);

    leftShade_ = new ui::View(root_);
    rightShade_ = new ui::View(root_);
    for (ui::View* shade : {leftShade_, rightShade_}) {
        shade->setUserInteractionEnabled(false);
        shade->setBackgroundColor(theme_.shade);
    }
    windowFrame_ = new WindowFrameView(root_, theme_.appearance.accent);
    windowTag_ = new ui::Label({}, root_);
    QFont tagFont = ui::systemFont(11, QFont::Bold);
    tagFont.setStyleHint(QFont::Monospace);
    windowTag_->setFont(tagFont);
    windowTag_->setTextColor(theme_.accentText());
    windowTag_->setBackgroundColor(theme_.appearance.accent);
    windowTag_->setCornerRadius(5);
    windowTag_->setAlignment(Qt::AlignCenter);
    windowTag_->setUserInteractionEnabled(false);

    adjuster_ = new WindowAdjusterView(root_);
    adjuster_->onStep = [this](double seconds) { step(seconds); };

    hint_ = new ui::Label({}, root_);
    hint_->setFont(ui::systemFont(13, QFont::DemiBold));
    hint_->setTextColor(theme_.secondaryText);
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setNumberOfLines(0);
    hint_->setAccessibilityIdentifier(QStringLiteral("clipWindow.hint"));

    recordMoreButton_ = new LookButton(root_);
    recordMoreButton_->setLook({.image = ui::systemSymbolImage(QStringLiteral("video.badge.plus"), 17, ui::SymbolWeight::semibold),
                                .title = QStringLiteral("Record more"),
                                .font = ui::systemFont(15, QFont::DemiBold),
                                .foreground = Qt::white,
                                .background = theme_.raised,
                                .capsule = true,
                                .contentInsets = {10, 16, 10, 16},
                                .imagePadding = 8});
    recordMoreButton_->setAccessibilityIdentifier(QStringLiteral("clipWindow.recordMore"));
    recordMoreButton_->setPrimaryAction([this] { onRecordMore.send(); });

    useButton_ = new LookButton(root_);
    useButton_->setAccessibilityIdentifier(QStringLiteral("clipWindow.use"));
    useButton_->setPrimaryAction([this] { use(); });
}

void ClipWindowViewController::render()
{
    // setWindowStart and use() are public and may come before the view exists; there is nothing to
    // write to then, and viewDidLoad renders the state later.
    if (!isViewLoaded())
        return;
    pill_->setText(QStringLiteral("  This clip is ") + secondsText(length_) + QStringLiteral("  "));
    windowTag_->setText(QLatin1Char(' ') + secondsText(length_) + QLatin1Char(' '));
    const bool tooShort = isTooShort();
    QString hint;
    QColor colour = theme_.secondaryText;
    if (phase_ == Phase::failed) {
        hint = QStringLiteral("Couldn't play that recording");
        colour = theme_.warning;
    } else if (phase_ == Phase::ready && tooShort) {
        // Footage cannot be extended, so it only gets the verdict; for takes the hint names the
        // gap, for example 2.5 s for a 12.5 s clip and 10 s of material.
        hint = source_ == Source::footage
                   ? QStringLiteral("Too short")
                   : QStringLiteral("Record ") + secondsText(std::max(length_ - total(), 0.0)) + QStringLiteral(" more");
        colour = theme_.warning;
    } else if (phase_ == Phase::ready && !hasSlid_) {
        hint = QStringLiteral("Slide to line up your take");
    }
    // While loading, the hint is empty and hidden, so its colour is left alone.
    if (phase_ != Phase::loading)
        hint_->setTextColor(colour);
    hint_->setText(hint);
    hint_->setHidden(hint.isEmpty());
    // The same three conditions guard use(), so the button's look and what a tap does agree.
    const bool usable = phase_ == Phase::ready && !tooShort && !used_;
    useButton_->setEnabled(usable);
    useButton_->setLook({.image = ui::systemSymbolImage(QStringLiteral("checkmark"), 24, ui::SymbolWeight::bold),
                         .foreground = usable ? theme_.accentText() : theme_.secondaryText,
                         .background = usable ? theme_.appearance.accent : theme_.raised,
                         .capsule = true});
    useButton_->setAccessibilityLabel(QStringLiteral("Use these ") + secondsText(length_));
    recordMoreButton_->setHidden(source_ == Source::footage);
    // With too little material the only start is 0, so there is nothing to slide to.
    scroller_->setUserInteractionEnabled(phase_ == Phase::ready && !tooShort);
    missing_->setHidden(!tooShort);
    adjuster_->setAccessibilityLabel(QStringLiteral("Where the ") + secondsText(length_) + QStringLiteral(" start"));
    adjuster_->setAccessibilityValue(secondsText(windowStart_) + QStringLiteral(" in"));
    // Laid out last, because the pill's width and the hint's height and visibility follow from the
    // texts set above.
    layOut();
}

void ClipWindowViewController::layOut()
{
    if (!root_)
        return;
    // The column is filled from both ends and the preview gets what is left. At 450 x 800 with no
    // hint, the close button ends at 56 and the Use button starts at 730, which puts the scroller
    // at 730 - 14 - 10 - 86 = 620; the preview may then run from 70 to 600, so it is 530 high and
    // about 298 wide.
    const QRectF column = portraitColumn(root_->bounds());
    const double left = column.left(), right = column.right(), width = column.width();
    const double inner = width - 2 * kWindowSideInset;
    const QRectF close(left + 14, column.top() + 12, kTouchSide, kTouchSide);
    ui::setFrame(closeButton_, close);
    // A pill of width - 130, centred, leaves 65 pt on either side; the close button takes 14 + 44
    // = 58 of them, so a long text still keeps clear of it.
    const double pillWidth = std::min(pill_->textSize(-1).width() + 8, width - 130);
    ui::setFrame(pill_, QRectF(column.center().x() - pillWidth / 2, close.center().y() - kPillHeight / 2, pillWidth,
                               kPillHeight));
    const QRectF use(right - kWindowSideInset - kUseSide, column.bottom() - 12 - kUseSide, kUseSide, kUseSide);
    ui::setFrame(useButton_, use);
    const QSizeF more = recordMoreButton_->sizeThatFits({});
    const double moreHeight = std::max(kTouchSide, more.height());
    // Cut to end at least 12 pt before the Use button, however long the title is.
    ui::setFrame(recordMoreButton_, QRectF(left + kWindowSideInset, use.center().y() - moreHeight / 2,
                                           std::min(more.width(), use.left() - 12 - (left + kWindowSideInset)), moreHeight));
    // A hidden hint gives its height back to the preview, so render() sets the visibility before
    // it lays out.
    const double hintHeight = hint_->isHidden() ? 0 : hint_->textSize(inner).height();
    const QRectF hint(left + kWindowSideInset, use.top() - 14 - hintHeight, inner, hintHeight);
    ui::setFrame(hint_, hint);
    const QRectF scroller(left, hint.top() - 10 - ClipWindowStrip::contentHeight, width, ClipWindowStrip::contentHeight);
    ui::setFrame(scroller_, scroller);
    const QRectF frame(column.center().x() - kFrameWidth / 2, scroller.top(), kFrameWidth, ClipWindowStrip::stripHeight);
    ui::setFrame(windowFrame_, frame);
    const QSizeF tag = windowTag_->textSize(-1);
    ui::setFrame(windowTag_, QRectF(frame.center().x() - tag.width() / 2 - 2, frame.top() + 4, tag.width() + 4, tag.height() + 2));
    // The shades are as high as the whole scroller, bars included, while the frame covers only the
    // tiles; between them the stretch in the window stays bright from top to bottom.
    ui::setFrame(leftShade_, QRectF(left, scroller.top(), frame.left() - left, scroller.height()));
    ui::setFrame(rightShade_, QRectF(frame.right(), scroller.top(), right - frame.right(), scroller.height()));
    ui::setFrame(adjuster_, scroller);
    const double previewTop = close.bottom() + 14, previewBottom = scroller.top() - 20;
    // The preview is bounded by the height left over and by the height at which 9:16 would fill
    // the inner width; a negative remainder becomes 0 in a very low window.
    const double previewHeight = std::max(0.0, std::min(previewBottom - previewTop, inner / kPreviewAspect));
    const double previewWidth = previewHeight * kPreviewAspect;
    ui::setFrame(previewView_, QRectF(column.center().x() - previewWidth / 2, previewBottom - previewHeight, previewWidth, previewHeight));
    layOutStrip();
}

void ClipWindowViewController::layOutStrip()
{
    const double in = inset();
    scroller_->setContentInset({0, in, 0, in});
    const double stripWidth = pointsPerSecond() * total();
    // Never narrower than the frame, so that short material leaves room for the hatch: 2 s for a 3
    // s clip is a strip of 100 pt, with the hatch from 100 to 150.
    const double contentWidth = std::max(stripWidth, kFrameWidth);
    // render() comes through here on each change of state. Leaving early when the width is
    // unchanged keeps the tiles with the pictures they already have, and does not move the strip
    // under a finger.
    if (contentWidth == builtWidth_ && scroller_->contentSize().height() == ClipWindowStrip::contentHeight)
        return;
    builtWidth_ = contentWidth;
    scroller_->setContentSize({contentWidth, ClipWindowStrip::contentHeight});
    ui::setFrame(strip_, QRectF(0, 0, stripWidth, ClipWindowStrip::stripHeight));
    ui::setFrame(waveform_, QRectF(0, 62, stripWidth, 24));
    // A take a tenth of a second short leaves a hatch thinner than a point: it must show.
    ui::setMarkFrame(missing_, QRectF(stripWidth, 0, std::max(kFrameWidth - stripWidth, 0.0), ClipWindowStrip::stripHeight));
    // Tiles are made afresh for the new width, without pictures; loadMedia() asks for those from
    // the tiles it finds in tiles_.
    for (IconView* tile : tiles_)
        delete tile;
    tiles_.clear();
    for (const QRectF& frame : ClipWindowStrip::tileFrames(stripWidth)) {
        auto* tile = new IconView(strip_);
        tile->setMode(IconView::Mode::fill);
        tile->setBackgroundColor(theme_.placeholder);
        ui::setFrame(tile, frame);
        tile->show();
        tiles_.push_back(tile);
    }
    for (ui::View* seam : seams_)
        delete seam;
    seams_.clear();
    // Seams are made after the tiles and share their parent, so they are drawn over them.
    if (joined_)
        for (const QRectF& frame : ClipWindowStrip::seamFrames(joined_->joinTimes(), pointsPerSecond())) {
            auto* seam = new ui::View(strip_);
            seam->setBackgroundColor(Qt::black);
            ui::setFrame(seam, frame);
            seam->show();
            seams_.push_back(seam);
        }
    // The offset depends on the inset, the content size and the scale, so it is set once these are
    // in place.
    scrollToWindow();
}

void ClipWindowViewController::scrollToWindow()
{
    // This moves the strip without a drag, so scrollViewDidScroll ignores it and the start does
    // not get written back from a rounded offset.
    scroller_->setContentOffset(
        {ClipWindowFormat::contentOffset(windowStart_, inset(), length_, total(), kFrameWidth), 0});
}

double ClipWindowViewController::setWindowStart(double start)
{
    const double previous = windowStart_;
    // A 3 s clip in 10 s of material stops at 7, so asking for 8 gives 7. When the clamped value
    // equals the present start, nothing is rendered or sought.
    const double clamped = std::clamp(start, 0.0, ClipWindowStrip::largestStart(length_, total()));
    if (clamped == windowStart_)
        return previous;
    windowStart_ = clamped;
    // The first real move retires the sliding hint, which takes a full render; later moves only
    // update the spoken value and the player.
    if (!hasSlid_) {
        hasSlid_ = true;
        render();
    }
    if (adjuster_)
        adjuster_->setAccessibilityValue(secondsText(windowStart_) + QStringLiteral(" in"));
    // Zero tolerance on both sides asks for the exact frame at the start, so the picture follows
    // the strip closely.
    if (player_)
        player_->seek(media::MediaTime::fromSeconds(windowStart_, 600), media::MediaTime::zero(), media::MediaTime::zero());
    return previous;
}

void ClipWindowViewController::step(double seconds)
{
    // The start is moved first, because both the scroll offset and the stretch to play are read
    // from windowStart_. A step past either end is clamped.
    setWindowStart(windowStart_ + seconds);
    scrollToWindow();
    playWindow();
}

void ClipWindowViewController::playWindow()
{
    // The player is tested first: before load() has made it, viewDidAppear may call this and
    // nothing happens, and load() calls it again itself. A strip still moving is left to the
    // scroll callbacks, which call this when it stops.
    if (!player_ || used_ || scroller_->isTracking() || scroller_->isDecelerating())
        return;
    // The end is set before the seek, so play never runs with the last window's end. Material of 2
    // s under a 3 s clip ends at 2, not 3.
    player_->setForwardPlaybackEndTime(media::MediaTime::fromSeconds(windowStart_ + std::min(length_, total()), 600));
    player_->seek(media::MediaTime::fromSeconds(windowStart_, 600), media::MediaTime::zero(), media::MediaTime::zero(),
                  [this, alive = ui::watch(this)](bool finished) {
                      // The seek may finish after the screen has gone, so the watch is tested
                      // before the member; a seek reported as unfinished does not start playback.
                      if (finished && alive && player_)
                          player_->play();
                  });
}

void ClipWindowViewController::use()
{
    if (used_ || phase_ != Phase::ready || isTooShort())
        return;
    // Set before the callback and never cleared, so the window is handed over at most once, even
    // if the receiver or a second tap calls use() again.
    used_ = true;
    haptics_->play(YDVideoEditorCore::VideoFeel::done);
    if (player_)
        player_->pause();
    render();
    // isTooShort allows a shortfall of up to 1/30 s, so the length is cut to what exists: a 3 s
    // clip over 2.98 s of material reports 2.98.
    onUse.send(RecordedWindow{.files = files_, .start = windowStart_, .length = std::min(total() - windowStart_, length_)});
}

runtime::Task<void> ClipWindowViewController::load()
{
    const ui::OwnerWatch alive = ui::watch(this);
    std::optional<JoinedRecording> joined;
    try {
        joined = co_await JoinedRecording::join(files_);
    } catch (const std::exception&) {
    }
    // The screen may have been destroyed during the join, so this comes before any use of a
    // member.
    if (!alive)
        co_return;
    // A join that threw leaves the optional empty; a load cancelled by now ends in the same failed
    // state.
    if (!joined || runtime::isCancelled()) {
        phase_ = Phase::failed;
        render();
        co_return;
    }
    // The order counts: total() needs both joined_ and the ready phase, and openingStart needs
    // total(). With a total of 0 each opening would be clamped to 0.
    joined_ = std::move(joined);
    phase_ = Phase::ready;
    windowStart_ = ClipWindowStrip::openingStart(startsAtNewest_, windowStart_, joined_->joinTimes(), length_, total());
    auto item = std::make_shared<media::PlayerItem>(joined_->composition);
    item->setVideoComposition(
        joined_->videoComposition(media::MediaTimeRange(media::MediaTime::zero(), joined_->composition->duration())));
    player_ = makePlayer_();
    player_->replaceCurrentItem(item);
    player_->setLoops(true);
    previewView_->surface()->setPlayer(player_);
    // The strip was laid out at 150 pt while loading, and material no longer than the clip is 150
    // pt wide too. Clearing the width makes render() rebuild it with tiles and seams all the same.
    builtWidth_ = 0;
    render();
    playWindow();
    // Comes after render(), which has made the tiles that are to be filled, and after
    // playWindow(), so the preview does not wait for the pictures.
    co_await loadMedia();
}

runtime::Task<void> ClipWindowViewController::loadMedia()
{
    const ui::OwnerWatch alive = ui::watch(this);
    if (!joined_)
        co_return;
    // A copy, held by the coroutine, so that the loops below can keep references into its parts
    // across waits.
    const JoinedRecording joined = *joined_;
    const double scale = pointsPerSecond();
    // The poster: the frame at the window's start, from the take it lies in.
    for (const auto& part : joined.parts) {
        // Each take covers its start but not its end, so a window opening exactly on a join takes
        // its poster from the later take.
        const double start = part.range.start.seconds(), end = start + part.range.duration.seconds();
        if (windowStart_ < start || windowStart_ >= end)
            continue;
        auto generator = media::ImageGenerator::make(media::Asset::make(part.file));
        generator->setAppliesPreferredTrackTransform(true);
        generator->setMaximumSize({720, 720});
        // Turns the generator's callback into something to await. The error is not passed on: a
        // failed request is expected to show as a null image, which is skipped below.
        const QImage poster = co_await runtime::withContinuation<QImage>([&](runtime::Continuation<QImage> done) {
            // The time is within the take's own file: a window at 5 s in a take that begins at 4 s
            // asks for 1 s after the part's videoStart.
            generator->generateImage(part.videoStart + media::MediaTime::fromSeconds(windowStart_ - start, 600),
                                     [done](QImage image, media::MediaTime, std::exception_ptr) mutable { done.resume(image); });
        });
        if (!alive)
            co_return;
        if (!poster.isNull())
            previewView_->poster()->setImage(poster);
        break;
    }
    std::vector<YDVideoEditorCore::Waveform> waveforms;
    for (const QUrl& file : files_) {
        if (runtime::isCancelled())
            co_return;
        try {
            // Cancellation is caught ahead of the general handler, so it ends the load and is not
            // taken for an unreadable file.
            waveforms.push_back(co_await YDVideoEditorCore::WaveformSampler::waveform(media::Asset::make(file), 30));
        } catch (const runtime::CancellationError&) {
            co_return;
        } catch (const std::exception&) {
            // An empty waveform holds the file's place, since bars() pairs waveforms with starts
            // by index; leaving it out would draw the later takes' sound in the wrong spot.
            waveforms.push_back({.samplesPerSecond = 30, .peaks = {}});
        }
        if (!alive)
            co_return;
    }
    // joinTimes() lacks the first take's start, so 0 goes in front: takes of 4, 3 and 5 s give 0,
    // 4 and 7.
    std::vector<double> starts{0};
    for (const double t : joined.joinTimes())
        starts.push_back(t);
    waveform_->show(waveforms, starts, total());
    // The tiles' pictures, one request per take.
    const double tolerance = ClipWindowStrip::pictureTolerance(scale);
    for (std::size_t index = 0; index < joined.parts.size(); ++index) {
        const auto& part = joined.parts[index];
        // A tile belongs to the take under its centre: at 50 pt a second, a centre at 105 is 2.1
        // s. The last take also accepts tiles at or beyond its end, so rounding leaves none over,
        // and times are held to 0.05 s before the take's end, such as 2.95 in a take of 3 s.
        const double s = part.range.start.seconds(), d = part.range.duration.seconds();
        const bool last = index + 1 == joined.parts.size();
        std::vector<std::pair<IconView*, double>> asked;
        for (IconView* tile : tiles_) {
            const double t = ui::frame(tile).center().x() / scale;
            if (t >= s && (last || t < s + d))
                asked.emplace_back(tile, std::min(std::max(t - s, 0.0), std::max(d - 0.05, 0.0)));
        }
        if (asked.empty() || runtime::isCancelled())
            continue;
        auto generator = media::ImageGenerator::make(media::Asset::make(part.file));
        generator->setAppliesPreferredTrackTransform(true);
        generator->setMaximumSize({160, 160});
        generator->setRequestedTimeTolerance(media::MediaTime::fromSeconds(tolerance, 600), media::MediaTime::fromSeconds(tolerance, 600));
        // Requests go one at a time, each awaited before the next, so the tiles fill from left to
        // right and a cancel takes effect between two pictures.
        for (const auto& request : asked) {
            QPointer<IconView> target(request.first);
            const double time = request.second;
            const QImage picture = co_await runtime::withContinuation<QImage>([&](runtime::Continuation<QImage> done) {
                generator->generateImage(part.videoStart + media::MediaTime::fromSeconds(time, 600),
                                         [done](QImage image, media::MediaTime, std::exception_ptr) mutable { done.resume(image); });
            });
            if (!alive || runtime::isCancelled())
                co_return;
            if (target && !picture.isNull())
                target->setImage(picture);
        }
    }
}

void ClipWindowViewController::viewDidAppear(bool)
{
    // Starts the preview when loading finished before the screen appeared, and again when the
    // screen comes back.
    playWindow();
}

void ClipWindowViewController::viewWillDisappear(bool)
{
    if (player_)
        player_->pause();
}

void ClipWindowViewController::viewDidDisappear(bool)
{
    // Ends whatever is left of the load, including pictures not yet asked for.
    if (loading_)
        loading_->cancel();
    if (player_)
        player_->setLoops(false);
}

void ClipWindowViewController::scrollViewWillBeginDragging(ui::ScrollView*)
{
    // Paused for the whole drag; the seeks in setWindowStart then show single frames until
    // playWindow() resumes.
    if (player_)
        player_->pause();
}

void ClipWindowViewController::scrollViewDidScroll(ui::ScrollView* scrollView)
{
    // Only the user's own movement, finger or glide, sets the start; scrolls made by
    // scrollToWindow() or a layout came from it.
    if (!scrollView->isTracking() && !scrollView->isDecelerating())
        return;
    // The reverse of ClipWindowFormat::contentOffset: offset 110 with inset 100 at 50 pt a second
    // gives 4.2 s. Pulling past either end gives a start out of range, which setWindowStart
    // clamps.
    setWindowStart((scrollView->contentOffset().x() + inset()) / pointsPerSecond());
}

void ClipWindowViewController::scrollViewDidEndDragging(ui::ScrollView*, bool willDecelerate)
{
    // When the strip glides on, scrollViewDidEndDecelerating starts the preview in its place.
    if (!willDecelerate)
        playWindow();
}

void ClipWindowViewController::scrollViewDidEndDecelerating(ui::ScrollView*)
{
    playWindow();
}

} // namespace YDVideoCapture
