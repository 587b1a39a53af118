/*
 * Turns a take choice into row contents, builds one tappable row widget for each take, and paints
 * the play button with its progress ring. TakesPanelContent compares fresh contents with the ones
 * it holds and builds new rows only on a difference, then hands them to the panel. Taps travel the
 * other way: a row's onTap and onPlay go through a weak reference to the content's onSwap and
 * onPlay with the take's id. Playback state comes from outside through setPlaying, which has to
 * mark a row as playing before setProgress can move its ring.
 */
#include "YDVideoEditor/script-panels/TakesPanelViews.h"

#include "YDVideoEditor/host/EditorIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace YDVideoEditor {

using YDVideoEditModel::LineKeptReason;
using YDVideoEditModel::LineTake;
using YDVideoEditModel::TakeChoice;

namespace {

constexpr double playSize = 40;
// Smallest side of a tappable area; the 40 point play button is drawn smaller and grown to this
// only for hit testing.
constexpr double touchSide = 44;
// Column kept free at the right edge of each row, with or without a check mark, so the words wrap
// the same in all rows.
constexpr double checkWidth = 24;
constexpr double takesSpacing = 12;
constexpr double horizontalInset = 8;
constexpr double verticalInset = 10;
constexpr double rowMinimumHeight = 56;

// Both length texts start from this integer, so they cannot round differently. 3.25 gives 32.5 and
// so 33; a negative length gives 0.
long long tenthsOf(double seconds)
{
    return std::llround(std::max(seconds, 0.0) * 10); // llround: halves away from zero
}

QString reasonLabel(LineKeptReason reason)
{
    switch (reason) {
    case LineKeptReason::mostComplete:
        return QStringLiteral("Most complete");
    case LineKeptReason::latest:
        return QStringLiteral("Latest");
    case LineKeptReason::fewestFillers:
        return QStringLiteral("Fewest ums");
    case LineKeptReason::clearest:
        return QStringLiteral("Clearest");
    }
    // Reached only for a value outside the enum; without a default case the compiler can warn when
    // a new reason has no label.
    return {};
}

QString idText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toLower(); }

// Widens each side that is below touchSide equally around the centre and leaves larger sides
// alone. A 40 by 40 button gains 2 on every edge, so its area starts at -2, -2.
QRectF grownToTouch(const QRectF& bounds)
{
    const double dx = std::max(0.0, touchSide - bounds.width()) / 2;
    const double dy = std::max(0.0, touchSide - bounds.height()) / 2;
    return bounds.adjusted(-dx, -dy, dx, dy);
}

} // namespace

// Drops a zero decimal: 32 tenths read "3.2 s", while 3.96 seconds round to 40 tenths and read "4
// s".
QString TakeRowContent::lengthText(double seconds)
{
    const long long tenths = tenthsOf(seconds);
    const long long whole = tenths / 10, rest = tenths % 10;
    return (rest ? QStringLiteral("%1.%2").arg(whole).arg(rest) : QString::number(whole)) + QStringLiteral(" s");
}

QString TakeRowContent::spokenLengthText(double seconds)
{
    // The rounded tenths, so an exact half is read as the row shows it.
    return QString::asprintf("%.1f seconds", double(tenthsOf(seconds)) / 10);
}

std::vector<TakeRowContent> TakeRowContent::rows(const TakeChoice& choice)
{
    std::vector<TakeRowContent> result;
    result.reserve(choice.takes.size());
    for (const LineTake& take : choice.takes) {
        TakeRowContent row{take.id(), take.words, lengthText(take.length), spokenLengthText(take.length),
                           std::nullopt, take.plays};
        // Only an uncut take carries the pick label, and the reason is added when there is one, as
        // in "AI pick · Latest". Other takes keep an empty pick, which metaText and the
        // accessibility value leave out.
        if (take.isUncut()) {
            QString pick = QStringLiteral("AI pick");
            if (const auto reason = take.keptBecause())
                pick += QStringLiteral(" · ") + reasonLabel(*reason);
            row.pick = pick;
        }
        result.push_back(std::move(row));
    }
    return result;
}

// MARK: - TakePlayButton

TakePlayButton::TakePlayButton(QWidget* parent) : ui::ButtonControl(parent) {}

// Has to run before setPlaying and before the first paint that should show an icon: without a
// theme, setPlaying sets no background and draw stops after the base control.
void TakePlayButton::applyTheme(const EditorTheme& theme)
{
    theme_ = theme;
    setCornerRadius(playSize / 2);
    setProgress(0, true);
}

void TakePlayButton::setProgress(double fraction, bool hidden)
{
    ringHidden_ = hidden;
    // A hidden ring falls back to 0, so it never reappears with an old fraction; a visible one is
    // held to 0...1, so 1.2 draws a full circle.
    ringEnd_ = hidden ? 0 : std::clamp(fraction, 0.0, 1.0);
    update();
}

void TakePlayButton::setPlaying(bool playing)
{
    playing_ = playing;
    if (theme_)
        setBackgroundColor(playing ? theme_->colors().raised : theme_->colors().raisedHigh);
    setAccessibilityLabel(playing ? QStringLiteral("Stop") : QStringLiteral("Play this take"));
    update();
}

// Accepts points just outside the drawn circle, by the same rule TakeRow::hitTest uses to pick the
// button.
bool TakePlayButton::pointInside(const QPointF& point) const
{
    return grownToTouch(QRectF(QPointF(0, 0), QSizeF(size()))).contains(point);
}

void TakePlayButton::draw(QPainter& painter)
{
    ui::ButtonControl::draw(painter);
    if (!theme_)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    const EditorIcon icon = playing_ ? EditorIcon::stop : EditorIcon::play;
    const double points = playing_ ? 13 : 15;
    QImage image = theme_->image(icon, points, ui::SymbolWeight::bold, devicePixelRatioF());
    if (!image.isNull()) {
        // Template image: tinted with the primary text colour.
        QPainter tint(&image);
        // SourceIn keeps the icon's alpha and replaces its colour, so the fill shows only where
        // the icon has pixels.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(image.rect(), theme_->colors().textPrimary.qColor());
        tint.end();
        // Pixels divided by the device pixel ratio give the size in points, which the centring
        // below needs: 30 pixels at ratio 2 are 15 points.
        const QSizeF size = QSizeF(image.size()) / image.devicePixelRatioF();
        painter.drawImage(QRectF(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size), image);
    }
    if (ringHidden_)
        return;
    // Inset by half the 2.5 pen width, so the stroke stays inside the button's bounds.
    const QRectF circle = QRectF(0, 0, width(), height()).adjusted(1.25, 1.25, -1.25, -1.25);
    QPen pen(theme_->colors().textPrimary.withAlphaComponent(0.14).qColor(), 2.5);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
    if (ringEnd_ <= 0)
        return;
    pen.setColor(theme_->colors().accent.qColor());
    painter.setPen(pen);
    // Qt counts angles counter-clockwise from 3 o'clock in sixteenths of a degree.
    painter.drawArc(circle, 90 * 16, -int(std::lround(ringEnd_ * 360 * 16)));
}

// MARK: - TakeRow

TakeRow::TakeRow(TakeRowContent content, EditorTheme theme, QWidget* parent)
    : ui::Control(parent), content_(std::move(content)), theme_(std::move(theme)),
      playButton_(new TakePlayButton(this)), wordsLabel_(new ui::Label(QString(), this)),
      metaLabel_(new ui::Label(QString(), this))
{
}

QString TakeRow::metaText() const
{
    return content_.pick ? content_.length + QStringLiteral(" · ") + *content_.pick : content_.length;
}

// Fills the child views from the content and connects the actions. It adds actions on each call,
// so call it once per row, as TakesPanelContent::update does.
void TakeRow::build(bool divider)
{
    divider_ = divider;
    setCornerRadius(theme_.appearance.radii.large);
    setBackgroundColor(content_.inUse ? theme_.colors().raised : ui::Color::clear());
    // A plain control reports a tap as touch-up-inside; the row's action is its primary one.
    addAction(ui::ControlEvent::touchUpInside, [this] { sendActions(ui::ControlEvent::primaryActionTriggered); });
    setPrimaryAction([this] { callOut(onTap); });

    playButton_->setAccessibilityIdentifier(QStringLiteral("takes.play.") + idText(content_.id));
    playButton_->addAction(ui::ControlEvent::primaryActionTriggered, [this] { callOut(onPlay); });
    playButton_->applyTheme(theme_);

    const ui::TraitCollection traits = ui::TraitCollection::current();
    wordsLabel_->setText(content_.words);
    wordsLabel_->setFont(theme_.weightedScaledFont(ui::TextStyle::body, QFont::Normal, traits));
    wordsLabel_->setAdjustsFontForContentSizeCategory(true, ui::TextStyle::body);
    wordsLabel_->setTextColor(content_.inUse ? theme_.colors().textPrimary
                                             : theme_.colors().textPrimary.withAlphaComponent(0.86));
    wordsLabel_->setNumberOfLines(0);

    // One plain label for the meta line (length and pick), so it wraps as one text.
    metaLabel_->setText(metaText());
    metaLabel_->setFont(theme_.weightedScaledFont(ui::TextStyle::footnote, QFont::Medium, traits));
    metaLabel_->setAdjustsFontForContentSizeCategory(true, ui::TextStyle::footnote);
    metaLabel_->setTextColor(theme_.colors().textSecondary);
    metaLabel_->setNumberOfLines(0);
    // The labels let mouse events through, so a tap on the text reaches the row beneath.
    wordsLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    metaLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Comes after applyTheme, because the button takes its background colour from the theme.
    setPlaying(false);

    setIsAccessibilityElement(true);
    ui::AccessibilityTraits traitsOfRow = ui::AccessibilityTrait::button;
    if (content_.inUse)
        traitsOfRow |= ui::AccessibilityTrait::selected;
    setAccessibilityTraits(traitsOfRow);
    setAccessibilityIdentifier(QStringLiteral("takes.row.") + idText(content_.id));
    // The label holds the words and spoken length; use and pick go into the value, so the state is
    // read apart from the text.
    setAccessibilityLabel(content_.words + QStringLiteral(", ") + content_.spokenLength);
    QStringList value;
    if (content_.inUse)
        value << QStringLiteral("In use");
    if (content_.pick)
        value << *content_.pick;
    setAccessibilityValue(value.join(QStringLiteral(", ")));
    setAccessibilityHint(content_.inUse ? QString() : QStringLiteral("Uses this take"));
    setNeedsLayout();
}

void TakeRow::setPlaying(bool playing)
{
    isPlaying_ = playing;
    playButton_->setPlaying(playing);
    // Both directions reset the ring to 0: a starting take shows an empty ring, a stopped one
    // hides it.
    playButton_->setProgress(0, !playing);
    const QString name = playing ? QStringLiteral("Stop") : QStringLiteral("Play this take");
    // The row is a single accessibility element, so play and stop are offered as a custom action
    // on it. The action is replaced on each change to keep its name in step with the button.
    setAccessibilityCustomActions({ui::AccessibilityCustomAction{name, [this] {
                                                                     callOut(onPlay);
                                                                     return true;
                                                                 }}});
}

// Width left for the text after the insets, button, check column and two gaps, 104 points in all:
// a 360 point row leaves 256. Measuring and layout both use it, so the text wraps in the frame as
// it was measured.
double TakeRow::textWidth(double width) const
{
    return std::max(0.0, width - 2 * horizontalInset - playSize - checkWidth - 2 * takesSpacing);
}

QSizeF TakeRow::sizeThatFits(const QSizeF& size) const
{
    const double text = textWidth(size.width());
    // The 4 is the gap between words and meta line and must match the one in layoutSubviews. Words
    // of 44 and a meta line of 18 make 66, and 86 with the vertical insets.
    const double textHeight = wordsLabel_->textSize(text).height() + 4 + metaLabel_->textSize(text).height();
    return {size.width(), std::max(rowMinimumHeight, std::max(textHeight, playSize) + 2 * verticalInset)};
}

void TakeRow::layoutSubviews()
{
    const double text = textWidth(width());
    const double wordsHeight = wordsLabel_->textSize(text).height();
    const double metaHeight = metaLabel_->textSize(text).height();
    const double stack = wordsHeight + 4 + metaHeight;
    const double textX = horizontalInset + playSize + takesSpacing;
    const double top = (height() - stack) / 2;
    ui::setFrame(playButton_, QRectF(horizontalInset, (height() - playSize) / 2, playSize, playSize));
    ui::setFrame(wordsLabel_, QRectF(textX, top, text, wordsHeight));
    ui::setFrame(metaLabel_, QRectF(textX, top + wordsHeight + 4, text, metaHeight));
}

void TakeRow::draw(QPainter& painter)
{
    ui::Control::draw(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    // The divider lies on the row's top edge, which is why the first row is built without one.
    if (divider_)
        painter.fillRect(QRectF(horizontalInset, 0, width() - 2 * horizontalInset, 0.5),
                         theme_.colors().hairline.qColor());
    if (content_.inUse) {
        QImage check = theme_.image(EditorIcon::done, 17, QStringLiteral("checkmark"), ui::SymbolWeight::bold,
                                    devicePixelRatioF());
        if (!check.isNull()) {
            QPainter tint(&check);
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(check.rect(), theme_.colors().accent.qColor());
            tint.end();
            const QSizeF size = QSizeF(check.size()) / check.devicePixelRatioF();
            // Centres the check in its column at the right edge: a 17 point wide image in a 360
            // point row starts at 331.5.
            const double x = width() - horizontalInset - checkWidth + (checkWidth - size.width()) / 2;
            painter.drawImage(QRectF(QPointF(x, (height() - size.height()) / 2), size), check);
        }
    }
}

// Dims the child views while the row is pressed; the check mark and divider are painted by the row
// itself and keep their strength.
void TakeRow::stateDidChange()
{
    const double alpha = isHighlighted() ? 0.5 : 1;
    for (QWidget* child : {static_cast<QWidget*>(playButton_), static_cast<QWidget*>(wordsLabel_),
                           static_cast<QWidget*>(metaLabel_)})
        if (auto* view = dynamic_cast<ui::View*>(child))
            view->setAlpha(alpha);
    update();
}

QWidget* TakeRow::hitTest(const QPointF& point)
{
    if (!isEnabled() || isHidden() || !rect().contains(point.toPoint()))
        return nullptr;
    // The button is tested before the row, so the margin around it plays the take instead of
    // swapping to it.
    if (grownToTouch(QRectF(playButton_->geometry())).contains(point))
        return playButton_;
    return this;
}

// Sends the same event as a tap, so both end in onTap.
bool TakeRow::accessibilityActivate()
{
    sendActions(ui::ControlEvent::primaryActionTriggered);
    return true;
}

// MARK: - TakesPanelContent

TakesPanelContent::TakesPanelContent(QUuid choiceID, EditorTheme theme)
    : choiceID(choiceID), theme_(std::move(theme))
{
}

bool TakesPanelContent::update(const TakeChoice& choice)
{
    std::vector<TakeRowContent> fresh = TakeRowContent::rows(choice);
    // The comparison covers the take in use as well as the texts, so a swap also rebuilds the
    // rows. Returns false when the existing widgets were kept.
    if (fresh == contents_)
        return false;
    contents_ = std::move(fresh);
    std::vector<QPointer<TakeRow>> rows;
    std::vector<QWidget*> widgets;
    // Rows hold the content weakly: a row that outlives it does nothing on a tap, and the
    // callbacks form no ownership cycle.
    const std::weak_ptr<TakesPanelContent> weak = weak_from_this();
    for (std::size_t index = 0; index < contents_.size(); ++index) {
        auto* row = new TakeRow(contents_[index], theme_);
        // New rows start as not playing, so after a true result the caller has to call setPlaying
        // again for a take that is still playing.
        row->build(index > 0);
        const QUuid id = contents_[index].id;
        row->onTap = [weak, id] {
            if (auto self = weak.lock(); self && self->onSwap)
                self->onSwap(id);
        };
        row->onPlay = [weak, id] {
            if (auto self = weak.lock(); self && self->onPlay)
                self->onPlay(id);
        };
        rows.emplace_back(row);
        widgets.push_back(row);
    }
    rows_ = std::move(rows);
    // Set the panel before the first update. Without one the parentless rows are deleted here and
    // the pointers in rows_ turn null, while contents_ stays, so a later update with equal
    // contents builds nothing.
    if (panel)
        panel->setRows(std::move(widgets));
    else
        qDeleteAll(widgets);
    return true;
}

// An empty take stops all rows. Rows already in the right state are skipped, since
// TakeRow::setPlaying would set a running ring back to 0.
void TakesPanelContent::setPlaying(const std::optional<QUuid>& take)
{
    for (const QPointer<TakeRow>& row : rows_) {
        if (!row)
            continue;
        const bool playing = take && row->content().id == *take;
        if (playing != row->isPlaying())
            row->setPlaying(playing);
    }
}

// Moves the ring of the first playing row and does nothing when none plays, so a late progress
// report cannot bring back a hidden ring.
void TakesPanelContent::setProgress(double fraction)
{
    for (const QPointer<TakeRow>& row : rows_) {
        if (row && row->isPlaying()) {
            row->playButton()->setProgress(fraction, false);
            return;
        }
    }
}

} // namespace YDVideoEditor
