/*
 * Draws the editor's status displays: a progress bar, a loading card that also reports failure, a
 * pill for running work and a note with a mark. The bar separates the progress asked for from the
 * progress drawn and reports each drawn step, from which the card writes its percentage. The card
 * switches between progress and failure by hiding and showing its parts, and its layout stacks
 * whatever is not hidden. The pill runs a timer that advances a phase, and its drawing turns the
 * phase into an arc. Each view needs its setUp() before it is used, except the bar, which has
 * none.
 */
#include "YDVideoEditor/store/look/EditorStatusViews.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/Animator.h"

#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace YDVideoEditor {

EditorProgressBar::EditorProgressBar(QWidget* parent) : ui::View(parent) {}

void EditorProgressBar::setProgress(double progress, bool animated)
{
    // The fill starts from what is drawn now, not from the last target, so a new figure in the
    // middle of a fill continues without a jump.
    const double from = shown_;
    progress_ = std::clamp(progress, 0.0, 1.0);
    if (!animated) {
        // A running fill has to end first, or its next step would draw over the value set here.
        ui::stopAnimation(this, "editor.progress");
        setShown(progress_);
        return;
    }
    // The start is captured, but the target is read from progress_ at each step.
    ui::animate(this, "editor.progress", ui::Animation{.duration = 0.25},
                [this, from](double t) { setShown(ui::lerp(from, progress_, t)); });
}

// Drawn progress changes through here, so the listener hears of each animation step as well as
// direct jumps.
void EditorProgressBar::setShown(double shown)
{
    shown_ = shown;
    update();
    onShownChange.send(shown_);
}

void EditorProgressBar::draw(QPainter& painter)
{
    const auto traits = traitCollection();
    const QRectF track = bounds();
    const double radius = track.height() / 2;
    QPainterPath trackPath;
    trackPath.addRoundedRect(track, radius, radius);
    painter.fillPath(trackPath, trackTint.qColor(traits));
    QPainterPath done;
    // The fill is a rounded bar of its own: at 0.5 in a 256-point track it is 128 wide with round
    // ends.
    done.addRoundedRect(QRectF(track.topLeft(), QSizeF(track.width() * shown_, track.height())), radius, radius);
    painter.fillPath(done, progressTint.qColor(traits));
}

// The parts are children of the card, not of this view, so layoutSubviews() places them in the
// card's coordinates.
EditorLoadingView::EditorLoadingView(EditorTheme theme, QWidget* parent)
    : ui::View(parent),
      theme_(std::move(theme)),
      card_(new ui::View(this)),
      icon_(new EditorImageView(card_)),
      titleLabel_(new EditorTextView(card_)),
      detailLabel_(new EditorTextView(card_)),
      progressView_(new EditorProgressBar(card_)),
      retryButton_(new EditorButton(card_)),
      closeButton_(new EditorButton(card_)),
      spinner_(new EditorSpinner(card_))
{
}

void EditorLoadingView::setUp()
{
    const auto& colors = theme_.colors();
    setBackgroundColor(colors.background.withAlphaComponent(0.88));
    card_->setBackgroundColor(colors.raised);
    card_->setCornerRadius(theme_.appearance.radii.card);
    card_->setContinuousCorners(true);
    icon_->setTintColor(colors.textSecondary);
    spinner_->setColor(colors.textSecondary);
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setCentered(true);
    detailLabel_->setNumberOfLines(0);
    detailLabel_->setCentered(true);
    progressView_->progressTint = colors.accent;
    progressView_->trackTint = colors.raisedHigh;
    // The percentage reads the bar's drawn figure: a busy main thread can hold the bar
    // part way through its fill, and the card must not claim more than it shows.
    progressView_->onShownChange = [this](double shown) { showPercent(shown); };

    EditorButton::Configuration retry;
    retry.title = QStringLiteral("Try again");
    retry.titleFont = theme_.uiFont(16, QFont::DemiBold);
    retry.background = colors.accent;
    retry.foreground = colors.onAccent;
    // Without a pill radius in the theme the button becomes a capsule; otherwise it takes that
    // radius.
    retry.capsule = !theme_.appearance.radii.pill;
    retry.cornerRadius = theme_.appearance.radii.pill.value_or(0);
    retry.insets = {.top = 12, .left = 24, .bottom = 12, .right = 24};
    retryButton_->setConfiguration(retry);
    retryButton_->setPrimaryAction([this] { onRetry.send(); });
    setCloseTitle({});
    closeButton_->setAccessibilityIdentifier(QStringLiteral("editor_loading_close"));
    closeButton_->setPrimaryAction([this] { onClose.send(); });
    icon_->hide();
    retryButton_->hide();
    // The view starts transparent, without input and hidden from accessibility. showProgress() and
    // showFailure() do not change these three settings, so presenting the card takes more than
    // calling them.
    setAlpha(0);
    setUserInteractionEnabled(false);
    setAccessibilityElementsHidden(true);
}

// Replaces the button's whole configuration, so font, colour and insets are given again with each
// title.
void EditorLoadingView::setCloseTitle(const QString& title)
{
    EditorButton::Configuration close;
    close.title = title;
    close.titleFont = theme_.uiFont(16, QFont::Normal);
    close.foreground = theme_.colors().textSecondary;
    close.insets = {.top = 8, .left = 12, .bottom = 8, .right = 12};
    closeButton_->setConfiguration(close);
}

// Rounds to the nearest whole number after clamping: 0.994 gives 99 and 0.996 already gives 100.
int EditorLoadingView::percent(double fraction)
{
    return int(std::round(std::clamp(fraction, 0.0, 1.0) * 100));
}

void EditorLoadingView::showProgress(const QString& title, double fraction)
{
    const auto& colors = theme_.colors();
    const auto traits = traitCollection();
    show();
    icon_->hide();
    spinner_->startAnimating();
    titleLabel_->setText(title, theme_.scaledFont(ui::TextStyle::headline, [&](double p) {
        return theme_.uiFont(p, QFont::DemiBold); }, traits), colors.textPrimary);
    const int number = percent(fraction);
    // The text starts from the bar's drawn value, since an animated fill has yet to move. The
    // accessibility label below uses the target instead: going from 0.4 to 0.7, the card reads 40%
    // at first while the label says 70 percent.
    showPercent(progressView_->shownProgress());
    progressView_->show();
    progressView_->setProgress(fraction, !ui::isReduceMotionEnabled());
    retryButton_->hide();
    setCloseTitle(QStringLiteral("Cancel"));
    closeButton_->show();
    setAccessibilityViewIsModal(true);
    // During loading the card is read as a single element with one label. showFailure() turns this
    // off so that the message and the buttons can be reached one by one.
    card_->setIsAccessibilityElement(true);
    card_->setAccessibilityLabel(title + QStringLiteral(", ") + QString::number(number) + QStringLiteral(" percent"));
    setNeedsLayout();
}

void EditorLoadingView::showPercent(double fraction)
{
    detailLabel_->setText(QString::number(percent(fraction)) + QLatin1Char('%'),
                          theme_.scaledFont(ui::TextStyle::subheadline,
                                            [&](double p) { return theme_.uiFont(p, QFont::Normal); },
                                            traitCollection()),
                          theme_.colors().textSecondary);
}

void EditorLoadingView::showFailure(const QString& message) { showFailure(message, true); }

void EditorLoadingView::showLastingFailure(const QString& message) { showFailure(message, false); }

// Shared by both kinds of failure; they differ only in whether the retry button is offered.
void EditorLoadingView::showFailure(const QString& message, bool offersRetry)
{
    const auto& colors = theme_.colors();
    const auto traits = traitCollection();
    // The fill stops here, so it cannot write a percentage over the message.
    progressView_->setProgress(progressView_->shownProgress(), false);
    show();
    spinner_->stopAnimating();
    icon_->setImage(theme_.image(EditorIcon::warning, 26, QStringLiteral("exclamationmark.triangle"), ui::SymbolWeight::medium));
    icon_->show();
    titleLabel_->setText(QStringLiteral("Couldn't load the footage"), theme_.scaledFont(ui::TextStyle::headline, [&](double p) {
        return theme_.uiFont(p, QFont::DemiBold); }, traits), colors.textPrimary);
    detailLabel_->setText(message, theme_.scaledFont(ui::TextStyle::subheadline, [&](double p) {
        return theme_.uiFont(p, QFont::Normal); }, traits), colors.textSecondary);
    progressView_->hide();
    retryButton_->setHidden(!offersRetry);
    setCloseTitle(QStringLiteral("Close editor"));
    closeButton_->show();
    setAccessibilityViewIsModal(true);
    card_->setIsAccessibilityElement(false);
    setNeedsLayout();
    ui::postAccessibilityNotification(ui::AccessibilityNotification::screenChanged, titleLabel_);
}

void EditorLoadingView::layoutSubviews()
{
    // One centred column in a 300-point card: 26 from its top, 20 from its bottom and 22
    // from its sides; 10 apart, 18 after the detail; buttons at least 44 high.
    const double cardWidth = 300, column = cardWidth - 44;
    // Only parts that are not hidden take up space, in the order they are added. isHidden() asks
    // about the part itself, so the result is the same while the card or the window is not on
    // screen.
    std::vector<std::pair<QWidget*, QSizeF>> items;
    const auto add = [&](ui::View* view, QSizeF size) {
        if (!view->isHidden())
            items.emplace_back(view, size);
    };
    add(icon_, icon_->sizeThatFits({}));
    add(spinner_, spinner_->sizeThatFits({}));
    add(titleLabel_, {column, titleLabel_->sizeThatFits({column, 1e6}).height()});
    add(detailLabel_, {column, detailLabel_->sizeThatFits({column, 1e6}).height()});
    add(progressView_, {column, 4});
    const auto buttonSize = [](EditorButton* button) {
        const QSizeF natural = button->intrinsicContentSize();
        return QSizeF(natural.width(), std::max(44.0, natural.height()));
    };
    add(retryButton_, buttonSize(retryButton_));
    add(closeButton_, buttonSize(closeButton_));
    // The first pass finds the card's height and the second places the parts; both must use the
    // same gaps. With a spinner of 20, a title of 24, a detail of 18, the bar at 4 and a button of
    // 44, the height is 26 + 20 + 10 + 24 + 10 + 18 + 18 + 4 + 10 + 44 + 20 = 204.
    double height = 26;
    for (std::size_t i = 0; i < items.size(); ++i) {
        height += items[i].second.height();
        if (i + 1 < items.size())
            height += items[i].first == detailLabel_ ? 18 : 10;
    }
    height += 20;
    const QRectF card(bounds().center() - QPointF(cardWidth / 2, height / 2), QSizeF(cardWidth, height));
    ui::setFrame(card_, card);
    double y = 26;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const QSizeF size = items[i].second;
        ui::setFrame(items[i].first, QRectF((cardWidth - size.width()) / 2, y, size.width(), size.height()));
        y += size.height() + (items[i].first == detailLabel_ ? 18 : 10);
    }
}

EditorWorkPill::EditorWorkPill(EditorTheme theme, QWidget* parent)
    : ui::View(parent), theme_(std::move(theme)), label_(new EditorTextView(this)), outgoing_(new EditorTextView(this))
{
    outgoing_->hide();
}

void EditorWorkPill::setUp()
{
    setBackgroundColor(theme_.colors().floating.withAlphaComponent(0.86));
    setCornerRadius(theme_.appearance.radii.pill.value_or(15));
    setContinuousCorners(true);
    label_->setText({}, theme_.uiFont(13, QFont::DemiBold), theme_.colors().textPrimary);
    setUserInteractionEnabled(false);
    setIsAccessibilityElement(true);
    setAccessibilityTraits(ui::AccessibilityTrait::updatesFrequently);
    setAccessibilityIdentifier(QStringLiteral("editor.hostWork"));
}

// Starts or switches the ring's movement. Asking again for the one already running returns early,
// so repeated calls do not throw the phase back to 0.
void EditorWorkPill::startActivity(bool pulse)
{
    const QByteArray key = pulse ? QByteArrayLiteral("editor.workPill.pulse") : QByteArrayLiteral("editor.workPill.spin");
    if (activity_ == key)
        return;
    activity_ = key;
    phase_ = 0;
    // The timer is found by type among the direct children, whatever its name, so the pill must
    // not get a second one. It is made on the first start and reused.
    auto* timer = findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
    if (!timer) {
        timer = new QTimer(this);
        timer->setInterval(33);
        QObject::connect(timer, &QTimer::timeout, this, [this] {
            // 1.2 s a cycle.
            phase_ = std::fmod(phase_ + 0.033 / 1.2, 1);
            update();
        });
    }
    timer->start();
}

void EditorWorkPill::stopActivity()
{
    // Clearing the key matters: otherwise the next start of the same kind would be taken for a
    // repeat and the timer would stay stopped.
    activity_.clear();
    phase_ = 0;
    if (auto* timer = findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
        timer->stop();
    update();
}

// A 16-point square centred on x = 15, so it spans 7 to 23 and leaves 6 before the label.
QRectF EditorWorkPill::ringFrame() const { return {15 - 8, bounds().height() / 2 - 8, 16, 16}; }

QRectF EditorWorkPill::labelFrame() const
{
    // A pill 100 wide gives the label 59; at 41 or less the width stays at 0 and does not turn
    // negative.
    return {29, 0, std::max(0.0, bounds().width() - 29 - 12), bounds().height()};
}

void EditorWorkPill::layoutSubviews()
{
    ui::setFrame(label_, labelFrame());
    ui::setFrame(outgoing_, labelFrame());
}

// Call this before setting the new title, then drive setTitleDissolve() up to 1. The copy lies on
// the label's own frame, so at 0 the old title looks unchanged.
void EditorWorkPill::beginTitleDissolve()
{
    // The copy holds the title the label shows now, before the caller sets the new one.
    outgoing_->setRuns(label_->runs());
    outgoing_->raise();
    setTitleDissolve(0);
}

void EditorWorkPill::setTitleDissolve(double progress)
{
    // Clamped, so an overshooting animation still ends cleanly. At 0.25 the old title has opacity
    // 0.75 and the new one 0.25; at 1 the copy is hidden and emptied.
    dissolve_ = std::clamp(progress, 0.0, 1.0);
    const bool running = dissolve_ < 1;
    outgoing_->setVisible(running);
    outgoing_->setAlpha(1 - dissolve_);
    label_->setAlpha(dissolve_);
    if (!running)
        outgoing_->setRuns({});
}

void EditorWorkPill::draw(QPainter& painter)
{
    const auto traits = traitCollection();
    const auto& colors = theme_.colors();
    // The 1-point border.
    painter.setPen(QPen(colors.hairline.qColor(traits), 1));
    painter.drawPath(backgroundShape());
    const QRectF ring = ringFrame();
    // Inset by 1, half the stroke, so the 2-point line stays inside the ring's 16 points.
    const QRectF circle(ring.left() + 1, ring.top() + 1, 14, 14);
    painter.setPen(QPen(colors.raised.qColor(traits), 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawEllipse(circle);
    QColor arc = colors.accent.qColor(traits);
    double start = 90;
    if (activity_ == "editor.workPill.pulse") {
        // Opacity 1 to 0.4 and back, eased.
        const double wave = 0.5 - 0.5 * std::cos(phase_ * 2 * M_PI);
        arc.setAlphaF(float(arc.alphaF() * (1 - 0.6 * wave)));
    } else if (activity_ == "editor.workPill.spin") {
        // Qt counts angles anticlockwise from three o'clock, so subtracting turns the arc
        // clockwise: it starts at the top at phase 0 and at three o'clock at 0.25.
        start = 90 - 360 * phase_;
    }
    painter.setPen(QPen(arc, 2, Qt::SolidLine, Qt::RoundCap));
    // drawArc() takes sixteenths of a degree, and the negative span draws a quarter circle
    // clockwise. With no activity the arc rests at the top in full colour.
    painter.drawArc(circle, int(start * 16), -90 * 16);
}

CloudCopyNoteView::CloudCopyNoteView(EditorTheme theme, QWidget* parent)
    : ui::View(parent), theme_(std::move(theme)), mark_(new EditorImageView(this)), label_(new EditorTextView(this))
{
}

void CloudCopyNoteView::setUp()
{
    // Starts hidden, and setText() does not show it; that is left to the owner.
    hide();
    setBackgroundColor(theme_.colors().warning.withAlphaComponent(0.16));
    setCornerRadius(theme_.appearance.radii.medium);
    setContinuousCorners(true);
    mark_->setImage(theme_.image(EditorIcon::noticeFilled, 13, ui::SymbolWeight::semibold));
    mark_->setTintColor(theme_.colors().warning);
    label_->setNumberOfLines(2);
    setIsAccessibilityElement(true);
    setAccessibilityIdentifier(QStringLiteral("editor_cloud_copies"));
}

void CloudCopyNoteView::setText(const QString& text)
{
    // The font is scaled for the traits in force at this call, so a later change of text size
    // takes another call to show.
    label_->setText(text, theme_.scaledFont(ui::TextStyle::footnote, [&](double p) {
        return theme_.uiFont(p, QFont::Normal); }, traitCollection()), theme_.colors().textPrimary);
    setNeedsLayout();
}

QSizeF CloudCopyNoteView::sizeThatFits(const QSizeF& size) const
{
    // What remains after 12 on each side, the 13-point mark and its gap of 8: a width of 300
    // leaves 255. layoutSubviews() repeats this sum, and the two must match or the text wraps
    // differently from the height measured here.
    const double textWidth = std::max(0.0, size.width() - 24 - 13 - 8);
    // The text counts for at least the mark's 13 points, so the note is never lower than 29.
    return {size.width(), 8 + std::max(13.0, label_->sizeThatFits({textWidth, 1e6}).height()) + 8};
}

void CloudCopyNoteView::layoutSubviews()
{
    const double textWidth = std::max(0.0, bounds().width() - 24 - 13 - 8);
    const double textHeight = label_->sizeThatFits({textWidth, 1e6}).height();
    // The mark sits on the first line.
    ui::setFrame(mark_, QRectF(12, 8 + 1, 13, 13));
    ui::setFrame(label_, QRectF(12 + 13 + 8, 8, textWidth, textHeight));
}

} // namespace YDVideoEditor
