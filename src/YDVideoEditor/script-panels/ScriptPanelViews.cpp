/*
 * Turns an edit project's transcript into a scrolling list of script lines that can be tapped to
 * cut or restore them and swiped to change takes. ScriptPanelContent builds one plain
 * ScriptLineContent per line and hands ScriptRowsView two closures, one that gives a row's height
 * and one that makes its widget. The list measures every row by arithmetic from a shared
 * ScriptRowLook, but creates widgets just around the visible part and drops them again as it
 * scrolls. Heights computed without a widget must therefore equal what ScriptLineRow lays out.
 * Taps and swipes go back through callbacks, and a change in the project comes in through update,
 * which compares before it rebuilds.
 */
#include "YDVideoEditor/script-panels/ScriptPanelViews.h"

#include "YDVideoEditor/screen/EditorFormatting.h"
#include "YDVideoEditor/screen/EditorImageView.h"
#include "YDVideoEditor/panels/EditorPanelController.h"
#include "YDVideoEditor/screen/EditorTextView.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/ScrollView.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace YDVideoEditor {

using YDVideoEditModel::EditProject;
using YDVideoEditModel::LineCutReason;
using YDVideoEditModel::ScriptRow;
using YDVideoEditModel::TakeChoice;

namespace {

// Gives the tail of a row's accessibility identifier: lower case, without braces.
QString lineIDText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toLower(); }

QFont scaled(const EditorTheme& theme, ui::TextStyle style, QFont::Weight weight)
{
    return theme.weightedScaledFont(style, weight, ui::TraitCollection::current());
}

} // namespace

// MARK: - Content

std::optional<int> ScriptLineContent::takeIndex() const
{
    // Empty both when the line has no takes and when the playing take is not in the list. Callers
    // treat either case as no dots, no swipe and no take text.
    if (!takes)
        return std::nullopt;
    for (std::size_t i = 0; i < takes->takes.size(); ++i)
        if (takes->takes[i].id() == takes->playing.id())
            return int(i);
    return std::nullopt;
}

QString ScriptLineContent::spokenText() const
{
    // A kept line reads out just the words that play. A cut line has no playing span, so all of
    // its words are read, or its label would say nothing about what was removed.
    QStringList texts;
    for (const auto& word : words)
        if (!playing || word.plays)
            texts << word.text;
    return texts.join(QLatin1Char(' '));
}

QString ScriptLineContent::accessibilityLabel() const
{
    // A cut line has no time to announce, so its label starts with the words, for example "hello
    // there, Removed: You cut this".
    QStringList parts;
    if (playing)
        parts << clockText(playing->lowerBound);
    parts << spokenText();
    if (chip)
        parts << QStringLiteral("Removed: ") + *chip;
    return parts.join(QStringLiteral(", "));
}

std::vector<ScriptLineContent::Piece> ScriptLineContent::linePieces() const
{
    // Spaces are pieces of their own, so a strike runs unbroken across neighbouring cut words but
    // stops at a playing one. With A playing and B and C cut, the space before B is plain and the
    // one before C is struck. Joined up, the pieces equal the words joined by single spaces, which
    // is the text heightFor measures.
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const bool struck = !playing || !words[i].plays;
        if (i > 0) {
            const bool before = !playing || !words[i - 1].plays;
            pieces.push_back({QStringLiteral(" "), before && struck});
        }
        pieces.push_back({words[i].text, struck});
    }
    return pieces;
}

// MARK: - Take dots

TakeDotsView::TakeDotsView(int count, int current, EditorTheme theme, QWidget* parent)
    : ui::View(parent), count_(count), current_(current), theme_(std::move(theme))
{
    // Presses on the dots fall through to the row, which owns both the tap and the drag.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setIsAccessibilityElement(false);
}

QSizeF TakeDotsView::sizeThatFits(const QSizeF&) const
{
    // The current dot is 16 wide, the others 6, with gaps of 5. Three dots need 2 * 11 + 16 = 38,
    // which is what draw covers with 6 + 5 + 16 + 5 + 6. Change the numbers in both places
    // together.
    const double width = count_ > 0 ? (count_ - 1) * (6 + 5) + 16 : 0;
    return {width, 6};
}

void TakeDotsView::draw(QPainter& painter)
{
    double x = 0;
    for (int i = 0; i < count_; ++i) {
        const double width = i == current_ ? 16 : 6;
        const ui::Color color =
            i == current_ ? theme_.colors().accent : theme_.colors().textPrimary.withAlphaComponent(0.28);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color.qColor());
        painter.drawRoundedRect(QRectF(x, 0, width, 6), 3, 3);
        x += width + 5;
    }
}

// MARK: - Row

std::shared_ptr<const ScriptRowLook> ScriptRowLook::make(const EditorTheme& theme)
{
    // The result is meant to be shared by many rows, since building it creates and measures
    // several views. It holds fonts for the text size in force now, so it does not follow a later
    // change of that size.
    auto look = std::make_shared<ScriptRowLook>();
    look->time = scaled(theme, ui::TextStyle::footnote, QFont::DemiBold);
    look->line = scaled(theme, ui::TextStyle::callout, QFont::Normal);
    look->currentLine = scaled(theme, ui::TextStyle::callout, QFont::DemiBold);
    look->chip = scaled(theme, ui::TextStyle::caption1, QFont::DemiBold);
    look->action = scaled(theme, ui::TextStyle::subheadline, QFont::DemiBold);
    look->cutIcon = theme.image(EditorIcon::split, 16, QStringLiteral("scissors"), ui::SymbolWeight::semibold);
    // Measured once with the very views a row uses, so the rows' heights agree with them.
    EditorTextView text;
    // The huge size offered below leaves the text free of any limit, so "Ag" gives the height of
    // exactly one line.
    text.setNumberOfLines(0);
    text.setText(QStringLiteral("Ag"), look->line, ui::Color::clear());
    look->lineHeight = text.sizeThatFits({1e6, 1e6}).height();
    text.setText(QStringLiteral("Ag"), look->currentLine, ui::Color::clear());
    look->currentLineHeight = text.sizeThatFits({1e6, 1e6}).height();
    ui::Label label(QStringLiteral("Ag"));
    label.setNumberOfLines(0);
    label.setFont(look->chip);
    look->chipLineHeight = label.sizeThatFits({1e6, 1e6}).height();
    label.setFont(look->action);
    // These are the same words and font that makeTrailing uses. A new wording there needs the same
    // change here, or the body would be given the wrong width.
    label.setText(QStringLiteral("Restore"));
    look->restoreWidth = label.sizeHint().width();
    label.setText(QStringLiteral("Add"));
    look->addWidth = label.sizeHint().width();
    EditorImageView icon;
    icon.setImage(look->cutIcon);
    look->cutWidth = icon.sizeHint().width();
    return look;
}

const QFont& ScriptRowLook::font(Font which) const
{
    switch (which) {
    case Font::time:
        return time;
    case Font::line:
        return line;
    case Font::currentLine:
        return currentLine;
    case Font::chip:
        break;
    }
    return chip;
}

double ScriptRowLook::plainWidth(const QString& text, Font which) const
{
    // The tables are filled as characters turn up, even though the method is const. Minus one
    // marks an advance not measured yet, so a character of zero width still counts as measured.
    if (!advancesReady_) {
        for (auto& table : advances_)
            table.fill(-1);
        advancesReady_ = true;
    }
    // The Font value itself is the index, so the enum's order and the number of tables have to
    // stay in step.
    auto& table = advances_[std::size_t(which)];
    double width = 0;
    for (const QChar c : text) {
        // One character beyond the table makes the whole text unknown. Callers must test for the
        // negative result before they use it as a width.
        if (c.unicode() >= table.size())
            return -1;
        double& advance = table[c.unicode()];
        if (advance < 0)
            advance = QFontMetricsF(font(which)).horizontalAdvance(c);
        // Adding up single characters ignores kerning and shaping, so the sum is an estimate. That
        // is why fitsOneLine adds a margin to it.
        width += advance;
    }
    return width;
}

double ScriptRowLook::linesHeight(int lines, bool current) const
{
    // Entry n holds the height of n lines, separately for the normal and the current font. A first
    // call for 3 lines fills entries 0 to 3, and a later call for 2 just reads. Whole blocks are
    // measured rather than one line multiplied, because the label decides how lines stack.
    std::vector<double>& heights = heights_[current ? 1 : 0];
    if (int(heights.size()) <= lines) {
        // "Ag" once per line, each line just too narrow for two: the label's own layout.
        const QFont& lineFont = current ? currentLine : line;
        const double one = QFontMetricsF(lineFont).horizontalAdvance(QStringLiteral("Ag"));
        EditorTextView label;
        label.setNumberOfLines(0);
        for (int n = int(heights.size()); n <= lines; ++n) {
            label.setText(QStringList(n, QStringLiteral("Ag")).join(QLatin1Char(' ')), lineFont, ui::Color::clear());
            // A width of one "Ag" plus 2 holds one but not "Ag Ag", so n words give n lines. Entry
            // 0 is pushed as zero to keep index and line count equal.
            heights.push_back(n == 0 ? 0 : label.sizeThatFits({one + 2, 1e6}).height());
        }
    }
    return heights[std::size_t(lines)];
}

double ScriptRowLook::wrappedHeight(const std::vector<YDVideoEditModel::ScriptWord>& words, bool current,
                                    double width) const
{
    // Words are put on lines one by one as the label breaks them, from each word's own
    // shaped advance (a script says the same words again and again, so each is shaped
    // once). Where that is not sure to agree with the label (a word nearly as wide as the
    // line, a line that ends within 2 points of the edge, text beyond Latin, a word the
    // label might break inside), the label lays the text out itself.
    const auto exact = [&] {
        // The slow path: a real label with the same text, font and width that the row will have.
        QStringList texts;
        for (const auto& word : words)
            texts << word.text;
        EditorTextView label;
        label.setNumberOfLines(0);
        label.setText(texts.join(QLatin1Char(' ')), current ? currentLine : line, ui::Color::clear());
        return label.sizeThatFits({width, 1e6}).height();
    };
    const Font which = current ? Font::currentLine : Font::line;
    // Keyed by the word alone, which works because each weight has its own table and the fonts of
    // a look stay fixed.
    QHash<QString, double>& shaped = words_[current ? 1 : 0];
    const QFontMetricsF metrics(current ? currentLine : line);
    const double space = plainWidth(QStringLiteral(" "), which);
    constexpr double edge = 2;
    // Counting starts at one line, so the method expects at least one word. heightFor does not
    // call it for an empty list.
    int lines = 1;
    // A negative x means that no word has been placed yet, so the first word gets no space in
    // front of it.
    double x = -1;
    // The label may also break inside a word after a hyphen or a slash: only words of
    // letters, digits and the marks that never offer a break are put on lines here.
    const auto unbroken = [](const QString& text) {
        static const QString marks = QStringLiteral("'’.,!?;:\"“”");
        return !text.isEmpty()
               && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber() || marks.contains(c); });
    };
    for (const auto& word : words) {
        // The plain width serves here just to test that each character is in the table. The width
        // used for wrapping is the shaped one fetched below.
        if (plainWidth(word.text, which) < 0 || !unbroken(word.text))
            return exact();
        auto found = shaped.constFind(word.text);
        if (found == shaped.constEnd())
            found = shaped.insert(word.text, metrics.horizontalAdvance(word.text));
        const double w = *found;
        // A word this wide might be broken inside by the label, which counting whole words cannot
        // follow.
        if (w > width - edge)
            return exact();
        const double next = x < 0 ? w : x + space + w;
        // Either side of the edge counts as doubtful: a small rounding difference would put the
        // word on the other line and make the row a whole line too tall or too short.
        if (std::abs(next - width) < edge)
            return exact();
        if (next > width) {
            ++lines;
            x = w;
        } else {
            x = next;
        }
    }
    return linesHeight(lines, current);
}

namespace {

// Whether a text surely fits one line of `width`, from its plain width.
bool fitsOneLine(const QString& text, const ScriptRowLook& look, ScriptRowLook::Font font, double width)
{
    // False does not mean that the text wraps, just that this cheap test cannot promise it fits.
    // Callers then measure properly. A plain width of -1 ends up here too.
    const double plain = look.plainWidth(text, font);
    return plain >= 0 && plain + ScriptRowLook::unsure(plain) < width;
}

double timeWidth(const ScriptLineContent& content, const ScriptRowLook& look)
{
    // A cut line shows no time but keeps the 42 points, so its text lines up with that of the kept
    // lines.
    if (!content.playing)
        return 42;
    const QString clock = clockText(content.playing->lowerBound);
    if (fitsOneLine(clock, look, ScriptRowLook::Font::time, 42))
        return 42;
    // Long clock texts widen the column. Rounding up keeps a fraction of a point from cutting off
    // the last digit.
    return std::max(42.0, std::ceil(QFontMetricsF(look.time).horizontalAdvance(clock)));
}

double trailingWidth(ScriptRowAction action, const ScriptRowLook& look)
{
    // The 10 is the gap between the body and the trailing view. A row without an action gives that
    // room to its text as well.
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

double ScriptLineRow::heightFor(const ScriptLineContent& content, const ScriptRowLook& look, bool current,
                                double width)
{
    // Takes off 8 points of margin on each side, the time column, a 10 point gap and the trailing
    // part. At a width of 320, with a time of 42 and a cut icon of 16, the body gets 320 - 16 - 42
    // - 10 - 26 = 226. layoutSubviews repeats this sum and has to agree with it.
    const double body =
        std::max(0.0, width - 16 - timeWidth(content, look) - 10 - trailingWidth(content.action, look));
    double height = 0;
    if (!content.words.empty()) {
        QStringList texts;
        for (const auto& word : content.words)
            texts << word.text;
        const QString text = texts.join(QLatin1Char(' '));
        // Most of the cost is avoided here: a text that surely fits takes the height measured once
        // in the look.
        if (fitsOneLine(text, look, current ? ScriptRowLook::Font::currentLine : ScriptRowLook::Font::line, body))
            height = current ? look.currentLineHeight : look.lineHeight;
        else
            height = look.wrappedHeight(content.words, current, body);
    }
    if (content.chip) {
        double chip = look.chipLineHeight;
        // The chip text is inset by 8 on both sides of its background, hence 16 less than the
        // body.
        if (!fitsOneLine(*content.chip, look, ScriptRowLook::Font::chip, body - 16)) {
            ui::Label label(*content.chip);
            label.setNumberOfLines(0);
            label.setFont(look.chip);
            chip = label.sizeThatFits({body - 16, 1e6}).height();
        }
        // A gap of 4 above the chip, then its text with 2 points of background above and 2 below.
        height += 4 + chip + 4;
    }
    // The same condition under which configure creates the dots. If the two differed, the row
    // would reserve room for nothing or squeeze its content.
    if (content.takes && content.takeIndex())
        height += 8 + 6;
    // Adds 18 points of vertical padding and keeps a least height of 44. A body of 20 gives 38 and
    // so becomes 44, while a body of 40 gives 58.
    return std::max(44.0, height + 18);
}

ScriptLineRow::ScriptLineRow(ScriptLineContent content, EditorTheme theme, QWidget* parent,
                             std::shared_ptr<const ScriptRowLook> look)
    : ui::Control(parent), content_(std::move(content)), theme_(std::move(theme)),
      look_(look ? std::move(look) : ScriptRowLook::make(theme_)), timeLabel_(new ui::Label(QString(), this)),
      lineLabel_(new EditorTextView(this))
{
}

void ScriptLineRow::configure(bool showsDivider)
{
    // Run this once, after construction: each call creates the chip, dots and trailing view anew
    // and adds another touch action.
    divider_ = showsDivider;
    const auto& colors = theme_.colors();
    setCornerRadius(theme_.appearance.radii.large);
    setContinuousCorners(true);
    // A touch is passed on as the primary action, so a tap and accessibilityActivate reach onTap
    // by the same path.
    addAction(ui::ControlEvent::touchUpInside, [this] { sendActions(ui::ControlEvent::primaryActionTriggered); });
    setPrimaryAction([this] { callOut(onTap); });

    timeLabel_->setText(content_.playing ? clockText(content_.playing->lowerBound) : QString());
    timeLabel_->setFont(look_->time);
    timeLabel_->setAdjustsFontForContentSizeCategory(true, ui::TextStyle::footnote);
    timeLabel_->setTextColor(colors.accent);
    // Zero lifts the limit on lines, which the height calculation counts on.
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
        // Without a known playing take there is no position to show or to step from, so the row
        // gets neither dots nor a drag.
        if (const auto index = content_.takeIndex()) {
            dots_ = new TakeDotsView(int(content_.takes->takes.size()), *index, theme_, this);
            pan_ = new ui::PanGestureRecognizer(this);
            pan_->action = [this](ui::GestureRecognizer& recognizer) { handlePan(recognizer); };
        }
    }
    trailing_ = makeTrailing();
    // The children let the mouse through, so a press anywhere in the row belongs to the row. The
    // chip, dots and trailing view may be null, hence the test.
    for (QWidget* child : std::initializer_list<QWidget*>{timeLabel_, lineLabel_, chipLabel_, dots_, trailing_})
        if (child)
            child->setAttribute(Qt::WA_TransparentForMouseEvents);

    setIsAccessibilityElement(true);
    ui::AccessibilityTraits traits = content_.action == ScriptRowAction::noAction
                                         ? ui::AccessibilityTraits(ui::AccessibilityTrait::staticText)
                                         : ui::AccessibilityTraits(ui::AccessibilityTrait::button);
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
    // A row with nothing to do takes no mouse events itself either. They go to whatever lies
    // beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents, content_.action == ScriptRowAction::noAction);
    // This also puts the text into the line label for the first time, so it has to come after the
    // content is known. A caller that wants the row current must say so after configure.
    setCurrent(false);
}

QWidget* ScriptLineRow::makeTrailing()
{
    // Returns null for a row without an action, which later code tests for. The new view is a
    // child of the row and is destroyed with it.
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

void ScriptLineRow::setLineFont()
{
    // The current line differs in weight, so the same words may wrap differently. Struck pieces
    // keep that weight and add the strike and a paler colour.
    const QFont base = isCurrent_ ? look_->currentLine : look_->line;
    QFont struck = base;
    struck.setStrikeOut(true);
    const auto& colors = theme_.colors();
    std::vector<EditorTextView::Run> runs;
    for (const auto& piece : content_.linePieces())
        runs.push_back({piece.text, piece.struck ? struck : base, piece.struck ? colors.textTertiary : colors.textPrimary});
    lineLabel_->setRuns(std::move(runs));
}

void ScriptLineRow::setCurrent(bool current)
{
    // Sets the flag before building the text, because setLineFont reads it. The row cannot change
    // its own place in the list, so whoever calls this must have the list measure the row again.
    isCurrent_ = current;
    setBackgroundColor(current ? theme_.colors().raised : ui::Color::clear());
    setLineFont();
    // Gives, for example, "Take 2 of 3, At the playhead", or an empty value when neither part
    // applies.
    QStringList value;
    if (const auto take = takeText())
        value << *take;
    if (current)
        value << QStringLiteral("At the playhead");
    setAccessibilityValue(value.join(QStringLiteral(", ")));
    setNeedsLayout();
    update();
}

std::optional<QString> ScriptLineRow::takeText() const
{
    const auto index = content_.takeIndex();
    if (!content_.takes || !index)
        return std::nullopt;
    // The index counts from 0, the spoken text from 1.
    return QStringLiteral("Take %1 of %2").arg(*index + 1).arg(content_.takes->takes.size());
}

std::optional<QUuid> ScriptLineRow::neighbourTake(int step) const
{
    const auto index = content_.takeIndex();
    if (!content_.takes || !index)
        return std::nullopt;
    // The takes do not wrap around. With three takes and the last one playing at index 2, a step
    // of 1 gives 3 and so no neighbour.
    const int next = *index + step;
    if (next < 0 || next >= int(content_.takes->takes.size()))
        return std::nullopt;
    return content_.takes->takes[std::size_t(next)].id();
}

std::optional<int> ScriptLineRow::swipeStep(double x, double v, double width)
{
    // A drag past 30 percent of the width counts whatever its speed. A shorter one needs a fast
    // release in the direction of the drag. At a width of 300, x = 100 passes 90 and steps. With x
    // = -20, a speed of -800 steps and a speed of 800 does not.
    const bool far = std::abs(x) > 0.3 * width;
    const bool fling = std::abs(v) > 600 && std::abs(x) > 12 && ((v < 0) == (x < 0));
    if (!far && !fling)
        return std::nullopt;
    // Dragging to the left brings the next take, dragging to the right the previous one.
    return x < 0 ? 1 : -1;
}

void ScriptLineRow::stepTake(int step)
{
    if (const auto take = neighbourTake(step)) {
        // The callback is copied into the closure so that it does not depend on the row's own
        // member, as the swap may remove the row.
        std::function<void(const QUuid&)> swipe = onSwipe;
        callOut([swipe, id = *take] {
            if (swipe)
                swipe(id);
        });
    } else if (theme_.haptics) {
        // No take lies in that direction, so the end of the list is felt instead, if the theme
        // provides haptics.
        theme_.haptics->play(YDVideoEditorCore::VideoFeel::limit);
    }
}

bool ScriptLineRow::accessibilityActivate()
{
    // False tells the caller that nothing was activated, which matches the static text trait of
    // such a row.
    if (content_.action == ScriptRowAction::noAction)
        return false;
    sendActions(ui::ControlEvent::primaryActionTriggered);
    return true;
}

void ScriptLineRow::handlePan(ui::GestureRecognizer& recognizer)
{
    // The cast relies on this handler being attached to pan_ and to no other kind of recognizer.
    auto& pan = static_cast<ui::PanGestureRecognizer&>(recognizer);
    switch (pan.state()) {
    case ui::GestureRecognizer::State::began:
        // Only a sideways drag swipes; a mostly vertical one belongs to the scroll.
        if (std::abs(pan.velocity().y()) > std::abs(pan.velocity().x())
            && std::abs(pan.translation().y()) > std::abs(pan.translation().x())) {
            // The row goes back to rest without a step, even though nothing was dragged yet.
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

void ScriptLineRow::panChanged(double x)
{
    // A drag is no longer a press, so the pressed look is taken off.
    setHighlighted(false);
    const bool hasTarget = neighbourTake(x < 0 ? 1 : -1).has_value();
    // Without a take on that side the body follows at a quarter of the distance: a drag of 40
    // moves it by 10, which shows that there is nothing further.
    bodyOffset_ = hasTarget ? x : x * 0.25;
    setNeedsLayout();
}

void ScriptLineRow::panEnded(double x, double v)
{
    // Copied before the call for the same reason as in stepTake.
    std::function<void(const QUuid&)> swipe = onSwipe;
    if (const auto step = swipeStep(x, v, width()))
        if (const auto take = neighbourTake(*step))
            // The swap rebuilds the rows: this row may be gone when the callback returns.
            if (!callOut([swipe, id = *take] {
                    if (swipe)
                        swipe(id);
                }))
                return;
    // Reached when the drag was too small, when there was no take on that side, or when the row
    // outlived the callback. In each case the body has to return to its place.
    springBack();
}

void ScriptLineRow::panCancelled() { springBack(); }

void ScriptLineRow::springBack()
{
    if (ui::isReduceMotionEnabled()) {
        // With reduced motion the body jumps back at once.
        bodyOffset_ = 0;
        setNeedsLayout();
        return;
    }
    // The start offset is captured by value, because each step overwrites bodyOffset_. Reading the
    // member instead would shrink the distance again on every step.
    ui::animate(this, "script.swipe", ui::Animation{.duration = 0.3}, [this, from = bodyOffset_](double t) {
        bodyOffset_ = ui::lerp(from, 0, t);
        setNeedsLayout();
    });
}

QSizeF ScriptLineRow::sizeThatFits(const QSizeF& size) const
{
    // Uses the same calculation as the list, so asking the row or the list gives one answer.
    return {size.width(), heightFor(content_, *look_, isCurrent_, size.width())};
}

void ScriptLineRow::layoutSubviews()
{
    const double w = width();
    const double h = height();
    const double time = timeWidth(content_, *look_);
    const QSizeF trailingSize = trailing_ ? QSizeF(trailing_->sizeHint()) : QSizeF();
    const double trailing = trailingWidth(content_.action, *look_);
    const double bodyWidth = std::max(0.0, w - 16 - time - 10 - trailing);
    // The whole body is added up first, because its total is needed to centre it. The second pass
    // below then places the parts from the top down.
    double bodyHeight = lineLabel_->sizeThatFits({bodyWidth, 1e6}).height();
    const double chipHeight = chipLabel_ ? chipLabel_->sizeThatFits({bodyWidth - 16, 1e6}).height() : 0;
    if (chipLabel_)
        bodyHeight += 4 + chipHeight + 4;
    if (dots_)
        bodyHeight += 8 + 6;
    const double alpha = isHighlighted() ? 0.5 : 1;
    // A body of 40 in a row of 60 starts at 10.
    const double top = (h - bodyHeight) / 2;
    const double timeHeight = timeLabel_->sizeHint().height();
    ui::setFrame(timeLabel_, QRectF(8, (h - timeHeight) / 2, time, timeHeight));
    // Just the body carries the swipe offset: the line, the chip and the dots slide while the time
    // and the trailing view stay put.
    const double x = 8 + time + 10 + bodyOffset_;
    double y = top;
    const double lineHeight = lineLabel_->sizeThatFits({bodyWidth, 1e6}).height();
    ui::setFrame(lineLabel_, QRectF(x, y, bodyWidth, lineHeight));
    y += lineHeight;
    if (chipLabel_) {
        const QSizeF chip = chipLabel_->sizeThatFits({bodyWidth - 16, 1e6});
        // The label is set in by 8 across and 2 down within its background, which draw paints
        // around it by the same amounts. The width is limited so that a long chip stays inside the
        // body.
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
    // The fade of a pressed row is applied to its children one by one, which is why a highlight
    // change asks for a new layout. A missing child casts to null and is passed over.
    for (QWidget* child : std::initializer_list<QWidget*>{timeLabel_, lineLabel_, chipLabel_, dots_, trailing_})
        if (auto* view = dynamic_cast<ui::View*>(child))
            view->setAlpha(alpha);
}

void ScriptLineRow::draw(QPainter& painter)
{
    // The base class paints first. The chip background comes after it and still lies behind the
    // chip text, because child widgets are painted over their parent.
    ui::Control::draw(painter);
    const auto& colors = theme_.colors();
    if (chipLabel_) {
        ui::Color background = colors.raisedHigh;
        if (content_.chipStyle == ScriptChipStyle::overlay)
            background = colors.accent.withAlphaComponent(0.18);
        else if (content_.chipStyle == ScriptChipStyle::noOverlay)
            background = colors.warning.withAlphaComponent(0.18);
        // Taken from the label's geometry, so the background follows the text while the row is
        // swiped.
        const QRectF chip = chipLabel_->geometry().adjusted(-8, -2, 8, 2);
        const double radius = theme_.appearance.radii.cutReason;
        painter.setPen(Qt::NoPen);
        painter.setBrush(background.qColor());
        painter.drawRoundedRect(chip, radius, radius);
    }
    // The line sits on the row's top edge, so it separates a row from the one above it.
    if (divider_)
        painter.fillRect(QRectF(8, 0, width() - 16, 0.5), colors.hairline.qColor());
}

void ScriptLineRow::stateDidChange()
{
    // Highlighting takes effect in layoutSubviews, so repainting alone would not show it.
    setNeedsLayout();
    update();
}

// MARK: - Rows

namespace {

// Rows are made within half a screen of the visible part and dropped beyond a screen
// and a half; without a visible part (a panel not on screen) at most this many stay.
constexpr double makeMargin = 0.5;
// Being wider than the make margin gives some slack: scrolling back and forth by a little neither
// drops nor remakes the same rows.
constexpr double dropMargin = 1.5;
constexpr int offscreenRows = 64;

} // namespace

ScriptRowsView::ScriptRowsView(QWidget* parent) : ui::View(parent) {}

ScriptRowsView::~ScriptRowsView()
{
    // Both objects would otherwise keep reporting events to this view for as long as they are
    // watched.
    if (watched_)
        watched_->removeEventFilter(this);
    if (watchedContent_)
        watchedContent_->removeEventFilter(this);
}

void ScriptRowsView::reload(Source source)
{
    // A row may be the one whose tap led here: it goes once its event is over.
    for (const auto& row : rows_)
        if (row) {
            row->hide();
            row->deleteLater();
        }
    source_ = std::move(source);
    // Every slot starts out null. Widgets appear when a layout or a call to row asks for them, and
    // a negative count is treated as an empty list.
    rows_.assign(std::size_t(std::max(0, source_.count)), nullptr);
    heights_.clear();
    tops_.clear();
    // No real width equals -1, so the next measure starts from scratch even if the view kept its
    // size.
    measuredWidth_ = -1;
    updateGeometry();
    setNeedsLayout();
}

void ScriptRowsView::measure(double width) const
{
    // Scrolling lays the rows out again and again at one width, so this early return saves
    // measuring every row each time.
    if (width == measuredWidth_ && tops_.size() == rows_.size() + 1)
        return;
    measuredWidth_ = width;
    heights_.resize(rows_.size());
    // One entry more than there are rows, the last being the total height. Heights of 44, 60 and
    // 44 give tops of 0, 44, 104 and 148.
    tops_.resize(rows_.size() + 1);
    double y = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        heights_[i] = source_.height && width > 0 ? source_.height(int(i), width) : 44;
        tops_[i] = y;
        y += heights_[i];
    }
    tops_[rows_.size()] = y;
}

bool ScriptRowsView::remeasure(int index)
{
    // Before the first measurement there is nothing to correct, and the measurement to come will
    // use the new state anyway.
    if (index < 0 || std::size_t(index) >= rows_.size() || measuredWidth_ <= 0 || !source_.height
        || heights_.size() != rows_.size())
        return false;
    const double height = source_.height(index, measuredWidth_);
    if (height == heights_[std::size_t(index)])
        return false;
    heights_[std::size_t(index)] = height;
    // The row's own top does not move, so the shift starts with the one after it. This costs
    // additions but measures no other row.
    for (std::size_t i = std::size_t(index); i < rows_.size(); ++i)
        tops_[i + 1] = tops_[i] + heights_[i];
    // The total height has changed, so layouts around the view must ask for it again. Placing the
    // rows is left to the caller, who learns from the result that it is needed.
    updateGeometry();
    return true;
}

QSizeF ScriptRowsView::sizeThatFits(const QSizeF& size) const
{
    // A natural size asked for without a width: every row at its least, measuring nothing.
    if (size.width() <= 0)
        return {0, 44.0 * double(rows_.size())};
    measure(size.width());
    return {size.width(), tops_.back()};
}

QRectF ScriptRowsView::rowFrame(int index) const
{
    // The index must be in range, as it is not tested here.
    measure(width());
    const auto i = std::size_t(index);
    return {0, tops_[i], double(width()), heights_[i]};
}

int ScriptRowsView::madeCount() const
{
    // Slots are empty for rows that were never made and for rows that have been dropped.
    return int(std::count_if(rows_.begin(), rows_.end(), [](const auto& row) { return !row.isNull(); }));
}

ScriptLineRow* ScriptRowsView::row(int index)
{
    // Returns the row's widget and makes it if there is none. The result is null for an index out
    // of range or when the source makes nothing, so callers have to test it.
    if (index < 0 || std::size_t(index) >= rows_.size())
        return nullptr;
    auto& slot = rows_[std::size_t(index)];
    if (slot)
        return slot;
    ScriptLineRow* made = source_.make ? source_.make(index) : nullptr;
    if (!made)
        return nullptr;
    // Changing a widget's parent hides it in Qt, so it has to be shown again. That happens after
    // it is placed, to keep it from appearing in the wrong spot.
    made->setParent(this);
    slot = made;
    // Placed now when the rows are measured at this width; otherwise the next layout does.
    if (width() > 0 && width() == measuredWidth_)
        ui::setFrame(made, rowFrame(index));
    made->show();
    // With nothing visible there are no margins to decide what may go. When the 65th row is made,
    // all the others are dropped and just the requested one stays, so do not hold on to rows
    // fetched earlier.
    if (visibleRect().isEmpty() && madeCount() > offscreenRows)
        for (int i = 0; i < int(rows_.size()); ++i)
            if (i != index)
                drop(i);
    return made;
}

void ScriptRowsView::drop(int index)
{
    auto& slot = rows_[std::size_t(index)];
    if (!slot)
        return;
    // Deletion waits for the event loop, since the row may still be handling the event that led
    // here. Clearing the slot lets row make a new one in the meantime.
    slot->hide();
    slot->deleteLater();
    slot = nullptr;
}

// The part of the view inside every view around it, up to the scroll view that shows it
// (or the window): a sheet sliding in moves the scroll view, not what it shows.
QRectF ScriptRowsView::visibleRect() const
{
    QRect visible = rect();
    for (const QWidget* around = parentWidget(); around && !visible.isEmpty(); around = around->parentWidget()) {
        // Puts each surrounding view into this view's own coordinates and keeps the overlap. For a
        // list 2000 tall scrolled by 300 in a scroll view 600 tall, the result runs from 300 to
        // 900.
        visible &= QRect(mapFrom(around, QPoint(0, 0)), around->size());
        if (around->isWindow() || dynamic_cast<const ui::ScrollView*>(around))
            break;
    }
    return QRectF(visible);
}

void ScriptRowsView::watchScrolling()
{
    // Looks for the nearest scroll view on each layout, since the view may have been moved to
    // another parent. If it is the same as before, the filters stay as they are.
    ui::ScrollView* scroll = nullptr;
    for (QWidget* around = parentWidget(); around && !scroll; around = around->parentWidget())
        scroll = dynamic_cast<ui::ScrollView*>(around);
    if (scroll == watched_)
        return;
    if (watched_) {
        watched_->removeEventFilter(this);
        if (watchedContent_)
            watchedContent_->removeEventFilter(this);
    }
    watched_ = scroll;
    watchedContent_ = scroll ? scroll->contentView() : nullptr;
    if (scroll) {
        scroll->installEventFilter(this);
        watchedContent_->installEventFilter(this);
    }
}

bool ScriptRowsView::eventFilter(QObject* watched, QEvent* event)
{
    // The scroll view moves its content view as it scrolls, and may grow taller.
    if ((watched == watchedContent_ && event->type() == QEvent::Move)
        || (watched == watched_ && event->type() == QEvent::Resize))
        layoutRows();
    // The events are merely observed and go on as usual. A Move event arrives after the geometry
    // has changed, so the visible part is already the new one.
    return ui::View::eventFilter(watched, event);
}

void ScriptRowsView::layoutRows()
{
    watchScrolling();
    if (rows_.empty() || width() <= 0)
        return;
    measure(width());
    const QRectF visible = visibleRect();
    // Off screen, the rows made so far are left alone. The limit in row keeps their number down.
    if (visible.isEmpty())
        return;
    const double screen = visible.height();
    const auto indexAt = [this](double y) {
        // Finds the last row that starts at or above y. With tops of 0, 44, 104 and 148, y = 50
        // gives row 1. The total is left out of the search, so y = 500 gives the last row, 2, and
        // a y above the list is raised to 0.
        const auto it = std::upper_bound(tops_.begin(), tops_.end() - 1, y);
        return std::max(0, int(it - tops_.begin()) - 1);
    };
    // For a visible part from 300 to 900 the screen is 600: rows are made between 0 and 1200 and
    // kept between -600 and 1800.
    const int makeFrom = indexAt(visible.top() - makeMargin * screen);
    const int makeTo = indexAt(visible.bottom() + makeMargin * screen);
    const int keepFrom = indexAt(visible.top() - dropMargin * screen);
    const int keepTo = indexAt(visible.bottom() + dropMargin * screen);
    for (int i = 0; i < int(rows_.size()); ++i) {
        if (i < keepFrom || i > keepTo) {
            drop(i);
            continue;
        }
        if (i >= makeFrom && i <= makeTo)
            row(i);
        // Rows between the two margins are not made here, but those that exist are still placed,
        // because a height above them may have changed.
        if (ScriptLineRow* made = rows_[std::size_t(i)])
            ui::setFrame(made, rowFrame(i));
    }
}

// MARK: - Panel state

ScriptPanelContent::ScriptPanelContent(EditorTheme theme, OverlayName overlayName)
    : theme_(std::move(theme)), look_(ScriptRowLook::make(theme_)), overlayName_(std::move(overlayName))
{
}

std::vector<ScriptLineContent> ScriptPanelContent::makeContents(const EditProject& project,
                                                                const OverlayName& overlayName,
                                                                const std::vector<TakeChoice>& choices)
{
    return makeContents(project, YDVideoEditModel::lineReadings(project), overlayName, choices);
}

std::vector<ScriptLineContent>
ScriptPanelContent::makeContents(const EditProject& project, const std::vector<YDVideoEditModel::LineReading>& readings,
                                 const OverlayName& overlayName, const std::vector<TakeChoice>& choices)
{
    QHash<QUuid, TakeChoice> choiceByLine;
    QSet<QUuid> hidden;
    for (const auto& choice : choices) {
        choiceByLine.insert(choice.line, choice);
        // Lines of takes that do not play get no rows of their own. They are represented by the
        // dots on the line that carries the choice.
        for (const auto& take : choice.takes)
            if (!take.plays)
                for (const auto& line : take.lines)
                    hidden.insert(line.id);
    }
    QHash<QUuid, int> order;
    for (int i = 0; i < int(project.lines.size()); ++i)
        if (!order.contains(project.lines[std::size_t(i)].id))
            order.insert(project.lines[std::size_t(i)].id, i);

    std::vector<ScriptLineContent> contents;
    std::vector<ScriptRow> rows = YDVideoEditModel::scriptRows(readings);
    contents.reserve(rows.size());
    for (ScriptRow& row : rows) {
        if (hidden.contains(row.id()))
            continue;
        ScriptLineContent content;
        content.id = row.id();
        // The words are moved out, so nothing below may read them from the row.
        content.words = std::move(row.words);
        if (choiceByLine.contains(row.id()))
            content.takes = choiceByLine.value(row.id());
        if (row.state.isKept()) {
            content.playing = row.state.playing;
            content.action = ScriptRowAction::cut;
        } else {
            // The usual action for a cut line. The spoken overlay cases below replace it, since
            // those lines are not brought back by a tap.
            content.action = ScriptRowAction::restore;
            // A row that is not kept must carry a removal, and one that the user did not make must
            // carry a reason. Both are read without a test.
            const auto& removal = *row.state.removal;
            if (removal.isByYou()) {
                content.chip = QStringLiteral("You cut this");
            } else {
                switch (*removal.reason) {
                case LineCutReason::offScript:
                    content.chip = QStringLiteral("Off script");
                    break;
                case LineCutReason::retake:
                    // If this line is at position 3 and the kept take at 7, the chip speaks of a
                    // later take. When either position is unknown, it leaves out the order.
                    if (removal.keptTake && order.contains(removal.keptTake->id) && order.contains(row.id()))
                        content.chip = order.value(row.id()) < order.value(removal.keptTake->id)
                                           ? QStringLiteral("Retake · a later take is kept")
                                           : QStringLiteral("Retake · an earlier take is kept");
                    else
                        content.chip = QStringLiteral("Retake");
                    break;
                case LineCutReason::unclear:
                    content.chip = QStringLiteral("Unclear");
                    break;
                case LineCutReason::filler:
                    content.chip = QStringLiteral("Warm-up");
                    break;
                case LineCutReason::spokenOverlay: {
                    const auto& spoken = row.line.spokenOverlay;
                    if (!spoken) {
                        content.chip = QStringLiteral("Spoken overlay");
                        content.action = ScriptRowAction::noAction;
                    } else if (!spoken->overlay) {
                        content.chip = QStringLiteral("No overlay matched “") + spoken->asked + QStringLiteral("”");
                        content.chipStyle = ScriptChipStyle::noOverlay;
                        content.action = ScriptRowAction::addOverlay;
                    } else {
                        // The name function may be unset or know no name. The chip then falls back
                        // on the spoken wording.
                        const auto name = overlayName ? overlayName(*spoken->overlay) : std::nullopt;
                        content.chip = QStringLiteral("Spoken overlay · ") + name.value_or(spoken->asked);
                        content.chipStyle = ScriptChipStyle::overlay;
                        content.action = ScriptRowAction::noAction;
                    }
                    break;
                }
                }
            }
        }
        contents.push_back(std::move(content));
    }
    return contents;
}

QString ScriptPanelContent::subtitle(const EditProject& project) { return subtitle(YDVideoEditModel::lineReadings(project)); }

QString ScriptPanelContent::subtitle(const std::vector<YDVideoEditModel::LineReading>& readings)
{
    const QString hint = QStringLiteral("Tap a line to cut it or bring it back.");
    // The summary stands on a line above the hint. Without one the hint stands alone.
    if (const auto summary = YDVideoEditModel::cutSummary(readings))
        return *summary + QStringLiteral(".\n") + hint;
    return hint;
}

std::optional<int> ScriptPanelContent::currentIndex(const std::vector<ScriptLineContent>& contents, double t)
{
    // Three answers in order of preference: a span that contains t, the last one that started
    // before it, the first that plays at all. With spans 0 to 2 and 3 to 5, t = 2.5 falls in the
    // gap and stays with the first. Both bounds count as inside, so where two spans touch the
    // later one wins. The result is empty when no line plays.
    std::optional<int> first;
    std::optional<int> lastStarted;
    std::optional<int> containing;
    for (int i = 0; i < int(contents.size()); ++i) {
        const auto& playing = contents[std::size_t(i)].playing;
        if (!playing)
            continue;
        if (!first)
            first = i;
        if (playing->lowerBound <= t) {
            lastStarted = i;
            if (t <= playing->upperBound)
                containing = i; // later started spans win, as walking backwards would
        }
    }
    if (containing)
        return containing;
    if (lastStarted)
        return lastStarted;
    return first;
}

const std::vector<QPointer<ScriptLineRow>>& ScriptPanelContent::rows() const
{
    // A static empty list lets the method return a reference even before there is a view.
    static const std::vector<QPointer<ScriptLineRow>> none;
    return list_ ? list_->rows() : none;
}

bool ScriptPanelContent::update(const EditProject& project, const std::vector<TakeChoice>& choices, double time)
{
    // One reading of the transcript serves both the rows and the summary.
    const std::vector<YDVideoEditModel::LineReading> readings = YDVideoEditModel::lineReadings(project);
    std::vector<ScriptLineContent> fresh = makeContents(project, readings, overlayName_, choices);
    const QString newSubtitle = subtitle(readings);
    // If nothing that shows has changed, the existing widgets stay and just the current line is
    // moved. The result tells the caller whether the rows were rebuilt. Without a panel this
    // shortcut is not taken.
    if (fresh == contents_ && panel && panel->subtitle() == std::optional(newSubtitle)) {
        setCurrent(time);
        return false;
    }
    contents_ = std::move(fresh);
    // The old position refers to the old contents. Left in place, it could make setCurrent return
    // early and leave the new rows unmarked.
    currentID_.reset();
    currentIndex_.reset();
    if (panel) {
        if (!list_)
            list_ = new ScriptRowsView();
        // The closures live in the list, which may outlast this object. They therefore lock this
        // token before they touch any member, and also check the index against the contents of the
        // moment.
        std::weak_ptr<bool> alive = alive_;
        list_->reload({int(contents_.size()),
                       [this, alive](int index, double width) {
                           if (!alive.lock() || std::size_t(index) >= contents_.size())
                               return 44.0;
                           // The current line is measured in its bolder font, so currentIndex_ has
                           // to be right before any height is asked for.
                           return ScriptLineRow::heightFor(contents_[std::size_t(index)], *look_,
                                                           currentIndex_ == index, width);
                       },
                       [this, alive](int index) -> ScriptLineRow* {
                           if (!alive.lock() || std::size_t(index) >= contents_.size())
                               return nullptr;
                           return makeRow(index, contents_[std::size_t(index)]);
                       }});
        panel->setRows({list_.data()});
        panel->setSubtitle(newSubtitle);
    } else if (list_) {
        // Without a panel to show them, the list lets go of its rows.
        list_->reload({});
    }
    setCurrent(time);
    return true;
}

ScriptLineRow* ScriptPanelContent::setCurrent(double time)
{
    const auto index = currentIndex(contents_, time);
    const std::optional<QUuid> id = index ? std::optional(contents_[std::size_t(*index)].id) : std::nullopt;
    // Compares ids, so playing on within one line costs no more than the search. The method
    // returns a row just when the current line has changed to another that plays, which a caller
    // can use to follow it.
    if (id == currentID_)
        return nullptr;
    const std::optional<int> before = currentIndex_;
    currentID_ = id;
    // Set before the heights are measured again, because the height closure reads it.
    currentIndex_ = index;
    if (!list_)
        return nullptr;
    // Touches just the widgets that exist and whose state is wrong. A row made later gets its
    // state in makeRow.
    for (const auto& row : list_->rows())
        if (row && (row->content().id == id) != row->isCurrent())
            row->setCurrent(row->content().id == id);
    // The current line is set in a bolder font, which may wrap it onto another line.
    bool resized = false;
    // Both the line that lost the bold font and the one that gained it may change height.
    for (const auto& changed : {before, index})
        if (changed)
            resized = list_->remeasure(*changed) || resized;
    if (resized) {
        list_->setNeedsLayout();
        // A taller or shorter list also moves what the panel lays out around it, as far as its
        // view exists.
        if (panel && panel->isViewLoaded())
            static_cast<ui::View*>(panel->view())->setNeedsLayout();
    }
    if (!index)
        return nullptr;
    // Makes the widget if the line is far from the visible part, so the caller has something to
    // scroll to.
    return list_->row(*index);
}

void ScriptPanelContent::scrollToCurrent()
{
    if (!currentID_ || !panel)
        return;
    // rowFor creates the row when needed, so this also works for a line that is well off screen.
    if (ScriptLineRow* row = rowFor(*currentID_))
        panel->scrollToReveal(row);
}

ScriptLineRow* ScriptPanelContent::rowFor(const QUuid& lineID) const
{
    if (!list_)
        return nullptr;
    // The index in contents_ is also the index in the list, because both come from the same
    // update.
    for (std::size_t i = 0; i < contents_.size(); ++i)
        if (contents_[i].id == lineID)
            return list_->row(int(i));
    return nullptr;
}

ScriptLineRow* ScriptPanelContent::makeRow(int position, const ScriptLineContent& content)
{
    // Made without a parent: ScriptRowsView::row takes it over, places it and shows it.
    auto* row = new ScriptLineRow(content, theme_, nullptr, look_);
    // The first row has nothing above it to be divided from.
    row->configure(position > 0);
    // This has to follow configure, which ends by marking the row as not current.
    if (currentID_ == content.id)
        row->setCurrent(true);
    std::weak_ptr<bool> alive = alive_;
    // The content is captured as a copy, so it stays valid even if the handler leads to an update
    // that replaces contents_ while the tap is still being handled.
    row->onTap = [this, alive, content] {
        if (alive.lock())
            rowTapped(content);
    };
    if (content.takes) {
        const QUuid choice = content.takes->id;
        row->onSwipe = [this, alive, choice](const QUuid& take) {
            // The handler is looked up when the swipe happens, so one that is set after the rows
            // were made still gets called.
            if (alive.lock() && onSwipe)
                onSwipe(choice, take);
        };
    }
    return row;
}

void ScriptPanelContent::rowTapped(const ScriptLineContent& content)
{
    switch (content.action) {
    case ScriptRowAction::cut:
    case ScriptRowAction::restore:
        // Cutting and restoring go through one callback that receives just the line's id, so its
        // receiver has to know the line's present state.
        if (onToggle)
            onToggle(content.id);
        break;
    case ScriptRowAction::addOverlay:
        if (onAddOverlay)
            onAddOverlay(content.id);
        break;
    case ScriptRowAction::noAction:
        break;
    }
}

} // namespace YDVideoEditor
