/*
 * Measures, builds, lays out and paints one transcript row, and turns its taps and sideways drags
 * into the owner's callbacks. configure() must run once after construction: it makes the optional
 * children and ends by marking the row as not current, so setCurrent(true) has to come later.
 * heightFor() works out the height from the content alone, while layoutSubviews() places the real
 * children with the same margins and gaps, so a spacing number changed in one must change in the
 * other. A drag moves bodyOffset_, which shifts the words, chip and dots while the time and the
 * trailing widget stay put. Taps and swipes leave through callbacks that may destroy the row.
 */
#include "YDVideoEditor/script-panels/ScriptLineRow.h"

#include "YDVideoEditor/host/EditorFormatting.h"
#include "YDVideoEditor/host/EditorImageView.h"
#include "YDVideoEditor/store/look/EditorTextView.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/ScrollView.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace YDVideoEditor {

namespace {

// Lower case without braces, so the accessibility identifier has one fixed spelling for a given
// line.
QString lineIDText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toLower(); }

} // namespace

namespace {

// Whether a text surely fits one line of `width`, from its plain width.
bool fitsOneLine(const QString& text, const ScriptRowLook& look, ScriptRowLook::Font font, double width)
{
    // A negative plain width means no quick answer, so the caller falls back to real measuring.
    // The unsure() margin is added because a wrong "fits" would clip text, while a wrong "does not
    // fit" merely costs a slower measurement.
    const double plain = look.plainWidth(text, font);
    return plain >= 0 && plain + ScriptRowLook::unsure(plain) < width;
}

// Width of the time column. It is at least 42, so the words of short-time rows line up, and it
// grows for a longer clock text: one measured at 47.3 gives 48.
double timeWidth(const ScriptLineContent& content, const ScriptRowLook& look)
{
    // A line that does not play shows no time but keeps the column, so its words start where those
    // of kept lines do.
    if (!content.playing)
        return 42;
    const QString clock = clockText(content.playing->lowerBound);
    if (fitsOneLine(clock, look, ScriptRowLook::Font::time, 42))
        return 42;
    return std::max(42.0, std::ceil(QFontMetricsF(look.time).horizontalAdvance(clock)));
}

// Space the trailing widget takes from the words, including a gap of 10. A row without an action
// gives all of it back to the words.
double trailingWidth(ScriptRowAction action, const ScriptRowLook& look)
{
    switch (action) {
    case ScriptRowAction::cut:
        return look.cutWidth + 10;
    case ScriptRowAction::restore:
        return look.restoreWidth + 10;
    case ScriptRowAction::addOverlay:
        return look.addWidth + 10;
    case ScriptRowAction::noAction:
        break;
    }
    return 0;
}

} // namespace

// Height without creating the row's widgets, which lets a list reserve space for rows it has not
// made. The cheap one-line test runs first, and full text measuring is done just for what may
// wrap.
double ScriptLineRow::heightFor(const ScriptLineContent& content, const ScriptRowLook& look, bool current,
                                double width)
{
    // The 16 is a margin of 8 on both sides and the 10 is the gap after the time. At width 320
    // with a time column of 42 and a cut icon 20 wide, the words get 320 - 16 - 42 - 10 - 30 =
    // 222.
    const double body =
        std::max(0.0, width - 16 - timeWidth(content, look) - 10 - trailingWidth(content.action, look));
    double height = 0;
    if (!content.words.empty()) {
        QStringList texts;
        for (const auto& word : content.words)
            texts << word.text;
        const QString text = texts.join(QLatin1Char(' '));
        // The current line uses another font, so the same words can fit on one line when idle and
        // wrap when current.
        if (fitsOneLine(text, look, current ? ScriptRowLook::Font::currentLine : ScriptRowLook::Font::line, body))
            height = current ? look.currentLineHeight : look.lineHeight;
        else
            height = look.wrappedHeight(content.words, current, body);
    }
    if (content.chip) {
        double chip = look.chipLineHeight;
        // The chip's text is inset by 8 on both sides, hence body - 16, the same width
        // layoutSubviews() gives the label.
        if (!fitsOneLine(*content.chip, look, ScriptRowLook::Font::chip, body - 16)) {
            ui::Label label(*content.chip);
            label.setNumberOfLines(0);
            label.setFont(look.chip);
            chip = label.sizeThatFits({body - 16, 1e6}).height();
        }
        // A gap of 4 above the chip, then its text with 2 of padding above and below, which draw()
        // fills.
        height += 4 + chip + 4;
    }
    // Matches the condition under which configure() makes the dots: a gap of 8 and dots 6 high.
    if (content.takes && content.takeIndex())
        height += 8 + 6;
    return std::max(44.0, height + 18);
}

// Makes just the two labels that exist in any row. Without a shared look the row makes its own
// from theme_, which works because theme_ is declared, and so initialised, before look_.
ScriptLineRow::ScriptLineRow(ScriptLineContent content, EditorTheme theme, QWidget* parent,
                             std::shared_ptr<const ScriptRowLook> look)
    : ui::Control(parent), content_(std::move(content)), theme_(std::move(theme)),
      look_(look ? std::move(look) : ScriptRowLook::make(theme_)), timeLabel_(new ui::Label(QString(), this)),
      lineLabel_(new EditorTextView(this))
{
}

// Call once per row: a second call would add another tap action and more children.
void ScriptLineRow::configure(bool showsDivider)
{
    divider_ = showsDivider;
    const auto& colors = theme_.colors();
    setCornerRadius(theme_.appearance.radii.large);
    setContinuousCorners(true);
    // A touch is passed on as the primary action, the event accessibilityActivate() also sends, so
    // both reach onTap by one route.
    addAction(ui::ControlEvent::touchUpInside, [this] { sendActions(ui::ControlEvent::primaryActionTriggered); });
    setPrimaryAction([this] { callOut(onTap); });

    timeLabel_->setText(content_.playing ? clockText(content_.playing->lowerBound) : QString());
    timeLabel_->setFont(look_->time);
    timeLabel_->setAdjustsFontForContentSizeCategory(true, ui::TextStyle::footnote);
    timeLabel_->setTextColor(colors.accent);
    lineLabel_->setNumberOfLines(0);

    if (content_.chip) {
        chipLabel_ = new ui::Label(*content_.chip, this);
        chipLabel_->setFont(look_->chip);
        chipLabel_->setAdjustsFontForContentSizeCategory(true, ui::TextStyle::caption1);
        chipLabel_->setNumberOfLines(0);
        ui::Color text = colors.textSecondary;
        if (content_.chipStyle == ScriptChipStyle::overlay)
            text = colors.accent;
        else if (content_.chipStyle == ScriptChipStyle::noOverlay)
            text = colors.warning;
        chipLabel_->setTextColor(text);
    }
    if (content_.takes) {
        // Dots and the swipe gesture need a known position among the takes; without one there is
        // nothing to step from.
        if (const auto index = content_.takeIndex()) {
            dots_ = new TakeDotsView(int(content_.takes->takes.size()), *index, theme_, this);
            pan_ = new ui::PanGestureRecognizer(this);
            pan_->action = [this](ui::GestureRecognizer& recognizer) { handlePan(recognizer); };
        }
    }
    trailing_ = makeTrailing();
    // The children ignore the mouse, so a press on any of them lands on the row itself. The chip,
    // dots and trailing widget may be null here.
    for (QWidget* child : std::initializer_list<QWidget*>{timeLabel_, lineLabel_, chipLabel_, dots_, trailing_})
        if (child)
            child->setAttribute(Qt::WA_TransparentForMouseEvents);

    setIsAccessibilityElement(true);
    ui::AccessibilityTraits traits = content_.action == ScriptRowAction::noAction
                                         ? ui::AccessibilityTraits(ui::AccessibilityTrait::staticText)
                                         : ui::AccessibilityTraits(ui::AccessibilityTrait::button);
    // Adjustable lets assistive technology step through the takes with the increment and decrement
    // calls, in place of a swipe.
    if (content_.takes)
        traits |= ui::AccessibilityTrait::adjustable;
    setAccessibilityTraits(traits);
    setAccessibilityIdentifier(QStringLiteral("script.row.") + lineIDText(content_.id));
    setAccessibilityLabel(content_.accessibilityLabel());
    switch (content_.action) {
    case ScriptRowAction::cut:
        setAccessibilityHint(QStringLiteral("Cuts this line"));
        break;
    case ScriptRowAction::restore:
        setAccessibilityHint(QStringLiteral("Brings this line back"));
        break;
    case ScriptRowAction::addOverlay:
        setAccessibilityHint(QStringLiteral("Add an overlay here"));
        break;
    case ScriptRowAction::noAction:
        break;
    }
    // A row with no action lets mouse events through to whatever lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents, content_.action == ScriptRowAction::noAction);
    // Needed even though isCurrent_ is already false: this fills in the line's text, the
    // background and the accessibility value for the first time.
    setCurrent(false);
}

// The widget is parented to the row, which therefore owns it. Its width must agree with what
// trailingWidth() reserves for the same action.
QWidget* ScriptLineRow::makeTrailing()
{
    const auto& colors = theme_.colors();
    switch (content_.action) {
    case ScriptRowAction::cut: {
        auto* image = new EditorImageView(this);
        image->setImage(look_->cutIcon);
        image->setTintColor(colors.textTertiary);
        return image;
    }
    case ScriptRowAction::restore:
    case ScriptRowAction::addOverlay: {
        auto* label = new ui::Label(
            content_.action == ScriptRowAction::restore ? QStringLiteral("Restore") : QStringLiteral("Add"), this);
        label->setFont(look_->action);
        label->setAdjustsFontForContentSizeCategory(true, ui::TextStyle::subheadline);
        label->setTextColor(colors.accent);
        return label;
    }
    case ScriptRowAction::noAction:
        break;
    }
    return nullptr;
}

// Each run carries its own font and colour, so a change of current state rebuilds all the runs.
// The struck font is copied from the base font to keep the same size and weight.
void ScriptLineRow::setLineFont()
{
    const QFont base = isCurrent_ ? look_->currentLine : look_->line;
    QFont struck = base;
    struck.setStrikeOut(true);
    const auto& colors = theme_.colors();
    std::vector<EditorTextView::Run> runs;
    for (const auto& piece : content_.linePieces())
        runs.push_back({piece.text, piece.struck ? struck : base, piece.struck ? colors.textTertiary : colors.textPrimary});
    lineLabel_->setRuns(std::move(runs));
}

// Does not return early on an unchanged value, because configure() relies on the full pass. The
// spoken value joins the parts that apply, such as "Take 2 of 3, At the playhead".
void ScriptLineRow::setCurrent(bool current)
{
    isCurrent_ = current;
    setBackgroundColor(current ? theme_.colors().raised : ui::Color::clear());
    setLineFont();
    QStringList value;
    if (const auto take = takeText())
        value << *take;
    if (current)
        value << QStringLiteral("At the playhead");
    setAccessibilityValue(value.join(QStringLiteral(", ")));
    setNeedsLayout();
    update();
}

// Positions count from zero inside and from one in the text: index 1 of three takes reads "Take 2
// of 3".
std::optional<QString> ScriptLineRow::takeText() const
{
    const auto index = content_.takeIndex();
    if (!content_.takes || !index)
        return std::nullopt;
    return QStringLiteral("Take %1 of %2").arg(*index + 1).arg(content_.takes->takes.size());
}

// The id of the take `step` places away, or none past either end; it does not wrap round. From
// index 0 a step of -1 gives none.
std::optional<QUuid> ScriptLineRow::neighbourTake(int step) const
{
    const auto index = content_.takeIndex();
    if (!content_.takes || !index)
        return std::nullopt;
    const int next = *index + step;
    if (next < 0 || next >= int(content_.takes->takes.size()))
        return std::nullopt;
    return content_.takes->takes[std::size_t(next)].id();
}

// Dragging left (negative x) asks for the next take. At width 300 a drag of -100 passes the limit
// of 90 and gives +1. A drag of 20 at speed 700 is a fling and gives -1, but at speed -700 the
// finger was moving back, so nothing is committed. The minimum of 12 keeps a quick twitch from
// counting as a fling.
std::optional<int> ScriptLineRow::swipeStep(double x, double v, double width)
{
    const bool far = std::abs(x) > 0.3 * width;
    const bool fling = std::abs(v) > 600 && std::abs(x) > 12 && ((v < 0) == (x < 0));
    if (!far && !fling)
        return std::nullopt;
    return x < 0 ? 1 : -1;
}

// The path without a drag, used by the accessibility steps. Past the first or last take it plays
// the limit haptic, if the theme has haptics, and calls nothing.
void ScriptLineRow::stepTake(int step)
{
    if (const auto take = neighbourTake(step)) {
        // The callback is copied because it may destroy this row, and onSwipe with it, while it is
        // still running.
        std::function<void(const QUuid&)> swipe = onSwipe;
        callOut([swipe, id = *take] {
            if (swipe)
                swipe(id);
        });
    } else if (theme_.haptics) {
        theme_.haptics->play(YDVideoEditorCore::VideoFeel::limit);
    }
}

// Returning false tells the caller that the row did not handle the activation.
bool ScriptLineRow::accessibilityActivate()
{
    if (content_.action == ScriptRowAction::noAction)
        return false;
    sendActions(ui::ControlEvent::primaryActionTriggered);
    return true;
}

void ScriptLineRow::handlePan(ui::GestureRecognizer& recognizer)
{
    // The cast holds because configure() installs this handler on the pan recogniser alone.
    auto& pan = static_cast<ui::PanGestureRecognizer&>(recognizer);
    switch (pan.state()) {
    case ui::GestureRecognizer::State::began:
        // Only a sideways drag swipes; a mostly vertical one belongs to the scroll.
        if (std::abs(pan.velocity().y()) > std::abs(pan.velocity().x())
            && std::abs(pan.translation().y()) > std::abs(pan.translation().x())) {
            panCancelled();
            return;
        }
        panChanged(pan.translation().x());
        break;
    case ui::GestureRecognizer::State::changed:
        panChanged(pan.translation().x());
        break;
    case ui::GestureRecognizer::State::ended:
        panEnded(pan.translation().x(), pan.velocity().x());
        break;
    case ui::GestureRecognizer::State::cancelled:
    case ui::GestureRecognizer::State::failed:
        panCancelled();
        break;
    case ui::GestureRecognizer::State::possible:
        break;
    }
}

// Follows the finger fully when there is a take on that side and at a quarter of the distance when
// there is none. A drag of -40 moves the body by -40, or by -10 on the last take.
void ScriptLineRow::panChanged(double x)
{
    // The press has become a drag, so the row drops its dimmed, pressed look.
    setHighlighted(false);
    const bool hasTarget = neighbourTake(x < 0 ? 1 : -1).has_value();
    bodyOffset_ = hasTarget ? x : x * 0.25;
    setNeedsLayout();
}

// Commits when the drag was far or fast enough and a take exists on that side; otherwise the body
// slides back. After a commit it also slides back if the row survived the callback.
void ScriptLineRow::panEnded(double x, double v)
{
    std::function<void(const QUuid&)> swipe = onSwipe;
    if (const auto step = swipeStep(x, v, width()))
        if (const auto take = neighbourTake(*step))
            // The swap rebuilds the rows: this row may be gone when the callback returns.
            if (!callOut([swipe, id = *take] {
                    if (swipe)
                        swipe(id);
                }))
                return;
    springBack();
}

void ScriptLineRow::panCancelled() { springBack(); }

void ScriptLineRow::springBack()
{
    if (ui::isReduceMotionEnabled()) {
        bodyOffset_ = 0;
        setNeedsLayout();
        return;
    }
    // The start offset is captured once. Reading bodyOffset_ afresh on each tick would ease from
    // an already reduced value and distort the motion.
    ui::animate(this, "script.swipe", ui::Animation{.duration = 0.3}, [this, from = bodyOffset_](double t) {
        bodyOffset_ = ui::lerp(from, 0, t);
        setNeedsLayout();
    });
}

QSizeF ScriptLineRow::sizeThatFits(const QSizeF& size) const
{
    return {size.width(), heightFor(content_, *look_, isCurrent_, size.width())};
}

// Centres the stack of words, chip and dots in the row's height, with the time and trailing widget
// centred on their own. At width 320 with a time column of 42, the words start at 60.
void ScriptLineRow::layoutSubviews()
{
    const double w = width();
    const double h = height();
    const double time = timeWidth(content_, *look_);
    const QSizeF trailingSize = trailing_ ? QSizeF(trailing_->sizeHint()) : QSizeF();
    const double trailing = trailingWidth(content_.action, *look_);
    const double bodyWidth = std::max(0.0, w - 16 - time - 10 - trailing);
    double bodyHeight = lineLabel_->sizeThatFits({bodyWidth, 1e6}).height();
    const double chipHeight = chipLabel_ ? chipLabel_->sizeThatFits({bodyWidth - 16, 1e6}).height() : 0;
    if (chipLabel_)
        bodyHeight += 4 + chipHeight + 4;
    if (dots_)
        bodyHeight += 8 + 6;
    const double alpha = isHighlighted() ? 0.5 : 1;
    const double top = (h - bodyHeight) / 2;
    const double timeHeight = timeLabel_->sizeHint().height();
    ui::setFrame(timeLabel_, QRectF(8, (h - timeHeight) / 2, time, timeHeight));
    // The swipe offset enters here alone, and the chip and dots take their x from it.
    const double x = 8 + time + 10 + bodyOffset_;
    double y = top;
    const double lineHeight = lineLabel_->sizeThatFits({bodyWidth, 1e6}).height();
    ui::setFrame(lineLabel_, QRectF(x, y, bodyWidth, lineHeight));
    y += lineHeight;
    if (chipLabel_) {
        const QSizeF chip = chipLabel_->sizeThatFits({bodyWidth - 16, 1e6});
        // The 4 is the gap below the words and the 2 is the top padding of the painted chip. A
        // short chip hugs its text; a long one stops at the body width less its side padding.
        ui::setFrame(chipLabel_, QRectF(x + 8, y + 4 + 2, std::min(chip.width(), bodyWidth - 16), chipHeight));
        y += 4 + chipHeight + 4;
    }
    if (dots_) {
        const QSizeF dots = dots_->sizeThatFits({bodyWidth, 6});
        ui::setFrame(dots_, QRectF(x, y + 8, dots.width(), 6));
    }
    if (trailing_)
        ui::setFrame(trailing_, QRectF(w - 8 - trailingSize.width(), (h - trailingSize.height()) / 2,
                                       trailingSize.width(), trailingSize.height()));
    // The fade is set per child, so the row's own background and divider keep their full strength.
    for (QWidget* child : std::initializer_list<QWidget*>{timeLabel_, lineLabel_, chipLabel_, dots_, trailing_})
        if (auto* view = dynamic_cast<ui::View*>(child))
            view->setAlpha(alpha);
}

// The chip's background is painted here from the label's frame, so it follows the label during a
// swipe. The growth of 8 and 2 must match the insets used in layoutSubviews().
void ScriptLineRow::draw(QPainter& painter)
{
    ui::Control::draw(painter);
    const auto& colors = theme_.colors();
    if (chipLabel_) {
        ui::Color background = colors.raisedHigh;
        if (content_.chipStyle == ScriptChipStyle::overlay)
            background = colors.accent.withAlphaComponent(0.18);
        else if (content_.chipStyle == ScriptChipStyle::noOverlay)
            background = colors.warning.withAlphaComponent(0.18);
        const QRectF chip = chipLabel_->geometry().adjusted(-8, -2, 8, 2);
        const double radius = theme_.appearance.radii.cutReason;
        painter.setPen(Qt::NoPen);
        painter.setBrush(background.qColor());
        painter.drawRoundedRect(chip, radius, radius);
    }
    // The line sits on the top edge, so the first row is configured without one.
    if (divider_)
        painter.fillRect(QRectF(8, 0, width() - 16, 0.5), colors.hairline.qColor());
}

// The highlight shows through child alpha, which layoutSubviews() sets, so a repaint alone would
// not show it.
void ScriptLineRow::stateDidChange()
{
    setNeedsLayout();
    update();
}

} // namespace YDVideoEditor
