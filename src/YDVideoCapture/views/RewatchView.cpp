#include "YDVideoCapture/views/RewatchView.h"

#include "YDVideoCapture/views/Motion.h"
#include "YDVideoCapture/views/RecordingTexts.h"
#include "platform/ui/Accessibility.h"

#include <QDateTime>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace YDVideoCapture {

namespace {
constexpr double kKeepDistance = 120;
constexpr double kKeepVelocity = 900;
constexpr double kSmallestSwipeScale = 0.75;
} // namespace

RewatchView::RewatchView(QWidget* parent)
    : ui::View(parent),
      player_(new ReviewPlayerView(this)),
      close_(new LookButton(this)),
      pill_(new PillLabel(this)),
      playMark_(new IconView(this)),
      scrubber_(new ScrubberView(this)),
      now_(new ui::Label({}, this)),
      length_(new ui::Label({}, this)),
      discard_(new LookButton(this)),
      keep_(new LookButton(this)),
      hint_(new ui::Label(QStringLiteral("Tap to pause · Swipe down to keep"), this)),
      topShade_(new ui::View(this)),
      bottomShade_(new ui::View(this))
{
    close_->setPrimaryAction([this] { onKeep.send(); });
    keep_->setPrimaryAction([this] { onKeep.send(); });
    discard_->setPrimaryAction([this] { onDiscard.send(); });
    scrubber_->addAction(ui::ControlEvent::touchDown, [this] { beginScrub(); });
    scrubber_->addAction(ui::ControlEvent::valueChanged, [this] { scrubbed(); });
    for (auto event : {ui::ControlEvent::touchUpInside, ui::ControlEvent::touchUpOutside, ui::ControlEvent::touchCancel})
        scrubber_->addAction(event, [this] { endScrub(); });
    player_->onTime = [this](double seconds) { showTime(seconds); };
    setAccessibilityIdentifier(QStringLiteral("recording.rewatch"));
    keep_->setAccessibilityIdentifier(QStringLiteral("recording.rewatch.keep"));
    discard_->setAccessibilityIdentifier(QStringLiteral("recording.rewatch.discard"));
    close_->setAccessibilityIdentifier(QStringLiteral("recording.rewatch.close"));
}

void RewatchView::setUp(const RecordingTheme& theme)
{
    theme_ = theme;
    setBackgroundColor(Qt::black);
    setContinuousCorners(true);
    player_->setBackgroundColor(Qt::black);
    player_->setUserInteractionEnabled(false);
    // The shade, darker at the top and darkest at the bottom.
    topShade_->setUserInteractionEnabled(false);
    bottomShade_->setUserInteractionEnabled(false);
    close_->setLook({.image = theme.icon(RecordingIcon::collapse, 22, ui::SymbolWeight::semibold), .foreground = Qt::white});
    close_->setAccessibilityLabel(QStringLiteral("Back to the camera"));
    QFont mono = ui::systemFont(14, QFont::DemiBold);
    mono.setStyleHint(QFont::Monospace);
    pill_->setFont(mono);
    pill_->setTextColor(Qt::white);
    pill_->setBackgroundColor(QColor::fromRgbF(0, 0, 0, 0.35f));
    playMark_->setImage(theme.icon(RecordingIcon::play, 32, ui::SymbolWeight::bold), true);
    playMark_->setTint(Qt::white);
    playMark_->setBackgroundColor(QColor::fromRgbF(0, 0, 0, 0.35f));
    playMark_->setCornerRadius(38);
    playMark_->setAlpha(0);
    scrubber_->styleScrubber();
    QFont small = ui::systemFont(12, QFont::Medium);
    small.setStyleHint(QFont::Monospace);
    for (ui::Label* label : {now_, length_}) {
        label->setFont(small);
        label->setTextColor(theme.secondaryText);
    }
    length_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    discard_->setLook({.image = theme.icon(RecordingIcon::discard, 15, ui::SymbolWeight::semibold),
                       .title = QStringLiteral("Discard"),
                       .font = ui::systemFont(16, QFont::DemiBold),
                       .foreground = Qt::white,
                       .background = QColor::fromRgbF(0, 0, 0, 0.42f),
                       .cornerRadius = 16,
                       .imagePadding = 8,
                       .stroke = QColor::fromRgbF(1, 1, 1, 0.25f)});
    keep_->setLook({.title = QStringLiteral("Keep"),
                    .font = theme.appearance.displayFont ? theme.appearance.displayFont(17) : ui::systemFont(17, QFont::Bold),
                    .foreground = Qt::black,
                    .background = Qt::white,
                    .cornerRadius = 16});
    hint_->setFont(ui::systemFont(12, QFont::Medium));
    hint_->setTextColor(theme.secondaryText);
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setAccessibilityElementsHidden(true);
    hint_->setIsAccessibilityElement(false);
    setAccessibilityViewIsModal(true);
}

void RewatchView::load(const RecordedTake& take, int number)
{
    take_ = take;
    pill_->setText(QStringLiteral("Take ") + QString::number(number) + QStringLiteral(" · ") + clockText(take.duration));
    pill_->setAccessibilityLabel(QStringLiteral("Take ") + QString::number(number) + QStringLiteral(", ") + spokenLength(take.duration));
    length_->setText(clockText(take.duration));
    showTime(0);
    player_->play(take.url);
    updatePlayMark();
    setNeedsLayout();
}

void RewatchView::showTime(double seconds)
{
    if (!take_)
        return;
    const double duration = std::max(take_->duration, 0.01);
    const double t = std::clamp(seconds, 0.0, duration);
    if (!scrubber_->isTracking())
        scrubber_->setFraction(t / duration);
    now_->setText(clockText(t));
}

void RewatchView::togglePlay()
{
    if (haptics)
        haptics->play(YDVideoEditorCore::VideoFeel::tap);
    if (player_->isPlaying)
        player_->pause();
    else if (take_)
        player_->play(take_->url);
    updatePlayMark();
}

void RewatchView::updatePlayMark()
{
    playMark_->setAlpha(player_->isPlaying ? 0 : 1);
}

void RewatchView::beginScrub()
{
    if (haptics)
        haptics->play(YDVideoEditorCore::VideoFeel::step);
    resumesAfterScrub_ = player_->isPlaying;
    player_->pause();
}

void RewatchView::scrubbed()
{
    if (!take_)
        return;
    const double time = scrubber_->fraction() * take_->duration;
    player_->seek(time);
    now_->setText(clockText(time));
}

void RewatchView::endScrub()
{
    if (resumesAfterScrub_ && take_)
        player_->play(take_->url);
    updatePlayMark();
}

QRectF RewatchView::transformed(const QRectF& frame, double scale, QPointF offset)
{
    QRectF scaled(QPointF(), frame.size() * scale);
    scaled.moveCenter(frame.center() + offset);
    return scaled;
}

void RewatchView::swipeChanged(double y)
{
    y = std::max(0.0, y);
    if ((y > kKeepDistance) != feltKeepSwipe_) {
        feltKeepSwipe_ = y > kKeepDistance;
        if (haptics)
            haptics->play(YDVideoEditorCore::VideoFeel::step);
    }
    const double scale = 1 - std::min(y / 1600, 1 - kSmallestSwipeScale);
    ui::setFrame(this, transformed(restFrame_, scale, QPointF(0, y)));
}

void RewatchView::swipeEnded(double y, double velocity)
{
    y = std::max(0.0, y);
    feltKeepSwipe_ = false;
    if (y > kKeepDistance || velocity > kKeepVelocity) {
        onKeep.send();
        return;
    }
    const QRectF from = ui::frame(this), to = restFrame_;
    ui::animate(this, "swipeBack", springAnimation(0.3, 0.85, QStringLiteral("rewatch.springBack")),
                [this, from, to](double t) { ui::setFrame(this, ui::lerp(from, to, t)); });
}

void RewatchView::present(const QRectF& from, const QRectF& frame)
{
    isShowing_ = true;
    restFrame_ = frame;
    setHidden(false);
    setCornerRadius(22);
    raise();
    ui::postAccessibilityNotification(ui::AccessibilityNotification::screenChanged, pill_);
    if (!animates(this) || from.width() <= 0) {
        ui::setFrame(this, frame);
        setAlpha(1);
        return;
    }
    const double scale = std::max(from.width() / std::max(frame.width(), 1.0), 0.05);
    const QRectF start = transformed(frame, scale, from.center() - frame.center());
    ui::setFrame(this, start);
    setAlpha(0);
    ui::animate(this, "present", springAnimation(0.38, 0.88, QStringLiteral("rewatch.present")), [this, start, frame](double t) {
        ui::setFrame(this, ui::lerp(start, frame, t));
        setAlpha(std::clamp(t, 0.0, 1.0));
    });
}

void RewatchView::dismiss(const QRectF& to)
{
    isShowing_ = false;
    player_->pause();
    ui::postAccessibilityNotification(ui::AccessibilityNotification::screenChanged, nullptr);
    const auto finish = [this] {
        setHidden(true);
        ui::setFrame(this, restFrame_);
        setAlpha(1);
        player_->unload();
        take_.reset();
    };
    if (!animates(this) || to.width() <= 0) {
        finish();
        return;
    }
    const QRectF from = ui::frame(this);
    const double scale = std::max(to.width() / std::max(restFrame_.width(), 1.0), 0.05);
    const QRectF end = transformed(restFrame_, scale, to.center() - restFrame_.center());
    ui::animate(this, "present", curveAnimation(0.3, ui::TimingCurve::easeIn(), QStringLiteral("rewatch.dismiss")),
                [this, from, end](double t) {
                    ui::setFrame(this, ui::lerp(from, end, t));
                    setAlpha(1 - t);
                },
                [this, finish](bool) {
                    if (!isShowing_)
                        finish();
                });
}

bool RewatchView::accessibilityPerformEscape()
{
    onKeep.send();
    return true;
}

void RewatchView::layoutSubviews()
{
    const QRectF b = bounds();
    ui::setFrame(player_, b);
    ui::setFrame(topShade_, QRectF(0, 0, b.width(), b.height() * 0.18));
    ui::setFrame(bottomShade_, QRectF(0, b.height() * 0.62, b.width(), b.height() * 0.38));
    ui::setFrame(close_, QRectF(6, 8, 44, 44));
    const QSizeF pill = pill_->sizeThatFits({b.width() - 120, 100});
    ui::setFrame(pill_, QRectF(b.width() / 2 - pill.width() / 2, 30 - pill.height() / 2, pill.width(), pill.height()));
    ui::setFrame(playMark_, QRectF(b.width() / 2 - 38, b.height() / 2 - 40 - 38, 76, 76));
    const double side = 18, hintHeight = hint_->textSize(-1).height();
    const QRectF hint(side, b.height() - 16 - hintHeight, b.width() - 2 * side, hintHeight);
    ui::setFrame(hint_, hint);
    const double buttonWidth = (hint.width() - 12) / 2;
    const QRectF discard(hint.left(), hint.top() - 12 - 52, buttonWidth, 52);
    ui::setFrame(discard_, discard);
    ui::setFrame(keep_, QRectF(discard.right() + 12, discard.top(), buttonWidth, 52));
    const double timeHeight = now_->textSize(-1).height();
    const QRectF now(hint.left(), discard.top() - 16 - timeHeight, hint.width() / 2, timeHeight);
    ui::setFrame(now_, now);
    ui::setFrame(length_, QRectF(hint.center().x(), now.top(), hint.width() / 2, timeHeight));
    ui::setFrame(scrubber_, QRectF(hint.left(), now.top() - 2 - 44, hint.width(), 44));
}

void RewatchView::mousePressEvent(QMouseEvent* event)
{
    pressAt_ = event->globalPosition();
    panning_ = false;
    lastY_ = 0;
    velocity_ = 0;
    lastMoveAt_ = QDateTime::currentMSecsSinceEpoch();
    event->accept();
}

void RewatchView::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressAt_)
        return;
    const QPointF moved = event->globalPosition() - *pressAt_;
    if (!panning_) {
        // A swipe begins only downwards and more down than sideways.
        if (std::hypot(moved.x(), moved.y()) <= 10)
            return;
        if (!(std::abs(moved.x()) < moved.y())) {
            pressAt_.reset();
            return;
        }
        panning_ = true;
        restFrame_ = ui::frame(this);
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now > lastMoveAt_)
        velocity_ = (moved.y() - lastY_) / (double(now - lastMoveAt_) / 1000.0);
    lastMoveAt_ = now;
    lastY_ = moved.y();
    swipeChanged(moved.y());
}

void RewatchView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!pressAt_)
        return;
    const QPointF moved = event->globalPosition() - *pressAt_;
    pressAt_.reset();
    if (panning_) {
        panning_ = false;
        swipeEnded(moved.y(), velocity_);
        return;
    }
    if (std::hypot(moved.x(), moved.y()) < 10)
        togglePlay();
}

} // namespace YDVideoCapture
