/*
 * Shows one list row: an optional leading view, a column of title, subtitle, status and progress,
 * and optional trailing views. apply() copies a row value into these parts, making most of them
 * the first time a row needs them and hiding them when a later row doesn't. It also sets the flags
 * and the trailing_ list from which plan() works out every frame for a given width. sizeThatFits()
 * and layoutSubviews() both go through plan(), so the measured height and the placed views agree.
 * apply() has to run before either can reflect a new row.
 */
#include "PelloraUI/lists/PelloraRowContentView.h"

#include "PelloraUI/controls/PelloraSegmentedControl.h"
#include "PelloraUI/haptics/PelloraHaptics.h"
#include "PelloraUI/tokens/PelloraBundle.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "PelloraUI/tokens/PelloraText.h"
#include "design-system/YDDesignSystem/Metrics.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace PelloraUI {

using ContentTrailing = PelloraRow::Trailing::Kind;

namespace {
ColorKey kitTint() { return ColorKey::kit(QStringLiteral("pellora.tint")); }
} // namespace

// The small tinted pill of a `chip` row ("Here now"): its text reaches VoiceOver through
// the row's spoken value, so the pill itself is silent.
class PelloraRowContentView::TextChip : public ui::View {
public:
    static constexpr double vertical = 2;
    static constexpr double horizontal = 7;
    static constexpr double radius = 6;

    explicit TextChip(const ComponentTheme& theme)
        : label_(new PelloraLabel(theme, PelloraType::Style::captionStrong, kitTint())), colors_(theme.state().colors)
    {
        label_->setNumberOfLines(1);
        label_->setParent(this);
        label_->setUserInteractionEnabled(false);
        setCornerRadius(radius);
        setContinuousCorners(true);
        setAccessibilityElementsHidden(true);
        // The background is set from this callback, so it follows later theme changes too.
        followTheme(this, theme, colors_, [this] { setBackgroundColor(colors_.accentMuted); });
    }
    void setText(const QString& text)
    {
        label_->setText(text);
        // The pill's size depends on its text, so the parent has to measure it again.
        updateGeometry();
    }
    QString text() const { return label_->text(); }
    // Rounded up so that the text is not cut by a fraction: a text of 40.2 by 15.5 gives 40.2 + 14
    // = 54.2, so 55, and 15.5 + 4 = 19.5, so 20.
    QSize sizeHint() const override
    {
        const QSizeF text = label_->sizeThatFits(QSizeF(-1, -1));
        return QSize(int(std::ceil(text.width() + 2 * horizontal)), int(std::ceil(text.height() + 2 * vertical)));
    }
    // Ignores the proposed size and repeats sizeHint(), so plan() gets one answer whichever way it
    // measures the pill.
    QSizeF sizeThatFits(const QSizeF&) const override { return QSizeF(sizeHint()); }
    bool isAccessibilityElement() const override { return false; }

protected:
    void layoutSubviews() override
    {
        ui::setFrame(label_, bounds().adjusted(horizontal, vertical, -horizontal, -vertical));
    }

private:
    PelloraLabel* label_;
    ColorTokens colors_;
};

// The trailing value; a `valueAndSymbolButton` row has it read character by character.
class PelloraRowContentView::ValueLabel : public PelloraLabel {
public:
    using PelloraLabel::PelloraLabel;
    // Reset by applyTrailing() for each row, since the same label is reused for values that are
    // read normally.
    void setSpelledOut(bool spelled) { spelled_ = spelled; }
    bool isSpelledOut() const { return spelled_; }
    // Spelled out, "K7Q" becomes "K 7 Q". The visible text is untouched.
    QString accessibilityLabel() const override
    {
        if (!spelled_)
            return PelloraLabel::accessibilityLabel();
        QStringList characters;
        for (const QChar character : text())
            characters << QString(character);
        return characters.join(QLatin1Char(' '));
    }

private:
    bool spelled_ = false;
};

// The result of one layout pass, in this view's coordinates. `trailing` holds one rectangle for
// each entry of trailing_, in the same order; a text part the row lacks gets a height of 0.
struct PelloraRowContentView::Plan {
    double height = 0;
    QRectF leading;
    QRectF title;
    QRectF subtitle;
    QRectF status;
    QRectF progress;
    QRectF textColumn;
    std::vector<QRectF> trailing;
};

// The title is the one part made up front, as every row has one. place() hides what it is given,
// so the title has to be shown explicitly.
PelloraRowContentView::PelloraRowContentView(const ComponentTheme& theme)
    : theme_(theme), title_(new PelloraLabel(theme, PelloraType::Style::body, &ColorTokens::textPrimary)),
      colors_(theme.state().colors)
{
    setHeightFollowsWidth();
    place(title_, Part::title);
    title_->show();
    followTextSize(this, [this] { applyLook(); });
    followTheme(this, theme, colors_, [this] { applyLook(); });
}

// Adopts a new part and puts it at its place in the stacking order. Parts are made in whatever
// order rows need them, so the order of the Part enum, not of creation, decides what lies on top.
// It is const because the const accessors call it, which is why the parent pointer needs the cast.
void PelloraRowContentView::place(QWidget* view, Part which) const
{
    auto* self = const_cast<PelloraRowContentView*>(this);
    placed_[std::size_t(which)] = view;
    view->setParent(self);
    // Hidden until a row shows it (a view never hidden would show with its parent).
    view->hide();
    // Presses on these parts go through to the row; the switch has to receive its own.
    if (which != Part::toggle)
        view->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Under the first view that comes after it: a later part, else a control made on first use.
    for (std::size_t later = std::size_t(which) + 1; later < placed_.size(); ++later)
        if (placed_[later]) {
            view->stackUnder(placed_[later]);
            return;
        }
    // Buttons, steppers and the like are not entered in placed_. They join the row as they are
    // first shown, and a part made later has to slip under the lowest of them. Qt keeps child
    // widgets in stacking order, so the first match is that lowest one. With no match the part
    // stays on top.
    for (QObject* child : children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && widget != view && std::find(placed_.begin(), placed_.end(), widget) == placed_.end()) {
            view->stackUnder(widget);
            return;
        }
    }
}

// Returns the part in `slot`, making and placing it on the first call, so the result is ready to
// use. After that the same view comes back and `make` isn't run again. Asking for a part therefore
// creates it; code that must not do so tests the member pointer instead.
template <class T, class Make>
T* PelloraRowContentView::part(T*& slot, Part which, Make make) const
{
    if (!slot) {
        slot = make();
        place(slot, which);
    }
    return slot;
}

// The symbol and colour given here are just starting values; apply() sets both before it shows the
// view.
PelloraSymbolView* PelloraRowContentView::leadingSymbol() const
{
    return part(leadingSymbol_, Part::leadingSymbol,
                [this] { return new PelloraSymbolView(theme_, PelloraSymbol::add, PelloraSymbolSize::regular, kitTint()); });
}

PelloraPosterView* PelloraRowContentView::leadingPoster() const
{
    return part(leadingPoster_, Part::leadingPoster, [this] { return new PelloraPosterView(theme_, 6); });
}

PelloraOverlayPaper* PelloraRowContentView::leadingOverlay() const
{
    return part(leadingOverlay_, Part::leadingOverlay, [this] { return new PelloraOverlayPaper(theme_, 6, 6); });
}

PelloraMarkView* PelloraRowContentView::leadingMark() const
{
    return part(leadingMark_, Part::leadingMark, [this] { return new PelloraMarkView(theme_); });
}

PelloraLabel* PelloraRowContentView::subtitleLabel() const
{
    return part(subtitle_, Part::subtitle,
                [this] { return new PelloraLabel(theme_, PelloraType::Style::footnote, &ColorTokens::textSecondary); });
}

PelloraStatusPill* PelloraRowContentView::statusPill() const
{
    return part(status_, Part::status, [this] { return new PelloraStatusPill(theme_); });
}

PelloraProgressBar* PelloraRowContentView::progressBar() const
{
    return part(progress_, Part::progress,
                [this] { return new PelloraProgressBar(theme_, &ColorTokens::surfaceBgSecondary, &ColorTokens::accent); });
}

PelloraRowContentView::TextChip* PelloraRowContentView::chip() const
{
    return part(chip_, Part::chip, [this] { return new TextChip(theme_); });
}

// Starts with the same style and colour that applyTrailing() falls back to, so a plain value needs
// no restyling.
PelloraRowContentView::ValueLabel* PelloraRowContentView::value() const
{
    return part(value_, Part::value, [this] {
        auto* made = new ValueLabel(theme_, PelloraType::Style::body, &ColorTokens::textSecondary);
        made->setNumberOfLines(1);
        return made;
    });
}

// Gives callers the label under its public base type, as ValueLabel is private to this class.
PelloraLabel* PelloraRowContentView::valueLabel() const { return value(); }

PelloraSymbolView* PelloraRowContentView::chevron() const
{
    return part(chevron_, Part::chevron, [this] {
        return new PelloraSymbolView(theme_, PelloraSymbol::chevron, PelloraSymbolSize::tiny, &ColorTokens::textMuted);
    });
}

// Uses the same symbol as chevron(), turned by a quarter. It is a separate view, so neither has to
// be turned back when a row changes from one to the other.
PelloraSymbolView* PelloraRowContentView::expand() const
{
    return part(expand_, Part::expand, [this] {
        auto* made = new PelloraSymbolView(theme_, PelloraSymbol::chevron, PelloraSymbolSize::tiny, &ColorTokens::textMuted);
        made->setRotation(std::numbers::pi / 2);
        return made;
    });
}

PelloraSymbolView* PelloraRowContentView::check() const
{
    return part(check_, Part::check,
                [this] { return new PelloraSymbolView(theme_, PelloraSymbol::check, PelloraSymbolSize::small, kitTint()); });
}

PelloraSymbolView* PelloraRowContentView::dash() const
{
    return part(dash_, Part::dash, [this] {
        return new PelloraSymbolView(theme_, PelloraSymbol::mixed, PelloraSymbolSize::small, &ColorTokens::textSecondary);
    });
}

PelloraSelectionMark* PelloraRowContentView::selectionMark() const
{
    return part(selectionMark_, Part::selectionMark, [this] { return new PelloraSelectionMark(theme_); });
}

// The action is added once and looks up toggleChanged_ when it fires, so a reused row swaps the
// handler there and does not stack up actions on the switch.
YDControls::SoftSwitch* PelloraRowContentView::toggle() const
{
    return part(toggle_, Part::toggle, [this] {
        auto* made = new YDControls::SoftSwitch(pelloraControlSkin(colors_), pelloraControlFeedback(), false);
        auto* self = const_cast<PelloraRowContentView*>(this);
        made->addAction(ui::ControlEvent::valueChanged, [self, made] { self->toggleChanged_.send(made->isOn()); });
        // Prepares the haptics at touch down, ahead of the value change that may follow.
        made->addAction(ui::ControlEvent::touchDown, [] { PelloraHaptics::shared().prepare(); });
        return made;
    });
}

// Brings the parts in line with `row`, whatever the previous row left behind, so a reused view
// needs no reset. The depth is clamped before it becomes an indent: -1 counts as 0, and anything
// above maximumDepth as maximumDepth.
void PelloraRowContentView::apply(const PelloraRow& row)
{
    // 1. Indentation.
    rowLeading_ = metrics_.sideInset + metrics_.indentPerLevel * std::clamp(row.depth, 0, PelloraRow::maximumDepth);

    // 2. Leading.
    for (QWidget* view : std::initializer_list<QWidget*>{leadingSymbol_, leadingPoster_, leadingOverlay_, leadingMark_})
        if (view)
            view->hide();
    using Leading = PelloraRow::Leading::Kind;
    // The loop above has hidden the leading views, and the chosen case shows one again.
    // visibleLeadingView() depends on at most one being shown.
    switch (row.leading.kind) {
    case Leading::symbol:
    case Leading::mutedSymbol:
        // Both symbol kinds share one view, so the colour has to be set each time.
        leadingSymbol()->setColor(row.leading.kind == Leading::symbol ? kitTint() : ColorKey(&ColorTokens::textSecondary));
        leadingSymbol_->setSymbol(row.leading.symbol);
        leadingSymbol_->show();
        break;
    case Leading::poster:
        // A picture already at hand wins over the loader. With neither, the null image is set,
        // which replaces the picture of an earlier row.
        if (!row.leading.image.isNull() || !row.leading.loadImage)
            leadingPoster()->setImage(row.leading.image);
        else
            leadingPoster()->loadImage(row.leading.loadImage);
        leadingPoster_->setTone(row.leading.tone);
        // Kept for leadingSize(), which has no access to the row when the layout is worked out.
        posterSide_ = row.leading.size == PelloraRow::PosterSize::large ? metrics_.largePoster : metrics_.smallPoster;
        leadingPoster_->show();
        break;
    case Leading::overlay:
        leadingOverlay()->setImage(row.leading.image);
        leadingOverlay_->show();
        break;
    case Leading::mark:
        leadingMark()->setSymbol(row.leading.symbol);
        leadingMark_->show();
        break;
    case Leading::none:
        break;
    }

    // 3. Title.
    if (title_->style() != row.titleStyle)
        title_->setStyle(row.titleStyle);
    // Style and colour are compared first to spare a fresh rendering when a reused row looks the
    // same; the text is set regardless.
    if (!(title_->color() == row.titleColor))
        title_->setColor(row.titleColor);
    title_->setText(row.title);

    // 4. Subtitle: its look is re-set only when it changes (each change renders again).
    const bool spoken = row.subtitleLook == PelloraRow::SubtitleLook::spoken;
    const PelloraType::Style subtitleStyle = spoken ? PelloraType::Style::spokenSmall : PelloraType::Style::footnote;
    ColorKey subtitleColor = &ColorTokens::textSecondary;
    // Quiet, accent and warning differ in colour alone; the spoken look also changes the style and
    // the line count.
    switch (row.subtitleLook) {
    case PelloraRow::SubtitleLook::quiet:
        break;
    case PelloraRow::SubtitleLook::accent:
        subtitleColor = kitTint();
        break;
    case PelloraRow::SubtitleLook::warning:
        subtitleColor = &ColorTokens::destructive;
        break;
    case PelloraRow::SubtitleLook::spoken:
        subtitleColor = &ColorTokens::textPrimary;
        break;
    }
    // plan() goes by this flag, not by the label's visibility. A subtitle holding an empty string
    // still counts as present and gets its spacing.
    hasSubtitle_ = row.subtitle.has_value();
    // A row without one leaves the subtitle unmade (or as the last row left it, hidden).
    if (hasSubtitle_ || subtitle_) {
        PelloraLabel* subtitle = subtitleLabel();
        // The line count can sit inside this check because going to or from the spoken look
        // changes the style, so the check notices it.
        if (subtitle->style() != subtitleStyle || !(subtitle->color() == subtitleColor)) {
            subtitle->setStyle(subtitleStyle);
            subtitle->setColor(subtitleColor);
            subtitle->setNumberOfLines(spoken ? 3 : 0);
        }
        subtitle->setText(row.subtitle);
        subtitle->setVisible(hasSubtitle_);
    }

    // 5. Status.
    hasStatus_ = row.status.has_value();
    if (row.status) {
        statusPill()->label()->setText(row.status->text);
        status_->setTone(row.status->tone);
    }
    // A pill left by an earlier row is hidden here; a row without a status doesn't make one.
    if (status_)
        status_->setVisible(hasStatus_);

    // 7. Progress.
    hasProgress_ = row.progress.has_value();
    if (hasProgress_ || progress_) {
        PelloraProgressBar* progress = progressBar();
        progress->setVisible(hasProgress_);
        progress->setProgress(row.progress.value_or(0));
        // The spoken percentage is limited to 0 to 1, so a progress of 1.3 is read as that of 1.0.
        progress->setAccessibilityValue(percentText(std::clamp(row.progress.value_or(0), 0.0, 1.0)));
    }

    // 8, 9.
    applyTrailing(row);
    applyLook();
    updateGeometry();
    setNeedsLayout();
}

// Changes the value's look only if it differs, to avoid a needless rendering.
void PelloraRowContentView::setValueLook(PelloraType::Style style, ColorKey color)
{
    // An unmade value takes its look when a row first needs it.
    if (!value_ || (value_->style() == style && value_->color() == color))
        return;
    value_->setStyle(style);
    value_->setColor(color);
}

// Sets up the right-hand side in a fixed order: clear what the last row left, make the value label
// if this kind needs one, give it its look, fill the views, then swap them in if the set has
// changed.
void PelloraRowContentView::applyTrailing(const PelloraRow& row)
{
    const PelloraRow::Trailing& trailing = row.trailing;
    // Dropped before anything else, so the previous row's handler can't hear about changes made
    // for this one.
    toggleChanged_.setHandler({});
    if (value_)
        value_->setSpelledOut(false);
    switch (trailing.kind) {
    case ContentTrailing::value:
    case ContentTrailing::amount:
    case ContentTrailing::valueAndChevron:
    case ContentTrailing::menu:
    case ContentTrailing::struckAmount:
    case ContentTrailing::valueAndSymbolButton:
        // Made ahead of the look, because setValueLook() does nothing while value_ is null, and
        // the second switch uses the pointer directly.
        value();
        break;
    default:
        break;
    }
    if (trailing.kind == ContentTrailing::amount)
        setValueLook(PelloraType::Style::headline, &ColorTokens::textPrimary);
    else if (trailing.kind == ContentTrailing::struckAmount)
        setValueLook(PelloraType::Style::headline, &ColorTokens::textMuted);
    else
        setValueLook(PelloraType::Style::body, &ColorTokens::textSecondary);

    // Controls made here skip place() and so keep receiving presses. They have no parent until the
    // end of this method adds them to the row.
    auto makeButton = [this] {
        if (!button_)
            button_ = new PelloraButton(theme_, QString(), std::nullopt, PelloraButton::Treatment::secondary,
                                        PelloraButton::Size::small, {});
        return button_;
    };
    // The symbol, label and action are replaced on each call, so nothing of an earlier row's
    // button remains.
    auto makeSymbolButton = [this, &trailing] {
        if (!symbolButton_)
            symbolButton_ = new PelloraIconButton(theme_, PelloraIconButton::Style::plain, PelloraSymbol::more,
                                                  QString(), {});
        symbolButton_->setSymbol(trailing.symbol);
        symbolButton_->setLabel(trailing.label);
        symbolButton_->setAction(trailing.perform);
        return symbolButton_;
    };
    // A row without an action gets an empty title and an empty function, which also takes the
    // previous row's action off the reused button.
    auto setButton = [&] {
        PelloraButton* button = makeButton();
        button->setTitle(trailing.action ? trailing.action->title : QString());
        button->setAction(trailing.action ? trailing.action->perform : std::function<void()>());
        return button;
    };

    // Listed from left to right; plan() puts the last one against the right edge.
    std::vector<QWidget*> views;
    switch (trailing.kind) {
    case ContentTrailing::value:
    case ContentTrailing::amount:
        value_->setText(trailing.text);
        views = {value_};
        break;
    case ContentTrailing::valueAndChevron:
        value_->setText(trailing.text);
        views = {value_, chevron()};
        break;
    case ContentTrailing::menu:
        value_->setText(trailing.text);
        views = {value_, expand()};
        break;
    case ContentTrailing::struckAmount: {
        PelloraText struck;
        struck.string = trailing.text;
        // One strike from the start over the full length of the text.
        struck.strikes.push_back({0, int(trailing.text.size())});
        value_->setValue(struck);
        views = {value_};
        break;
    }
    case ContentTrailing::chip:
        chip()->setText(trailing.text);
        views = {chip_};
        break;
    case ContentTrailing::selection:
        selectionMark()->setOn(trailing.isOn);
        views = {selectionMark_};
        break;
    case ContentTrailing::toggle:
        // toggleChanged_ is still empty here, so anything the switch sends while it is being set
        // reaches no one. The row's own handler goes in a few lines below, and that order matters.
        toggle()->setOn(trailing.isOn, true);
        toggle_->setEnabled(row.isToggleEnabled);
        toggle_->setAccessibilityLabel(row.spokenLabel());
        toggleChanged_ = trailing.changed;
        views = {toggle_};
        break;
    case ContentTrailing::stepper:
        if (!stepper_)
            stepper_ = new PelloraStepper(theme_);
        if (trailing.stepper)
            stepper_->setValue(*trailing.stepper);
        stepper_->setAccessibilityLabel(row.spokenLabel());
        views = {stepper_};
        break;
    case ContentTrailing::button:
        views = {setButton()};
        break;
    case ContentTrailing::chipAction:
        if (!actionChip_)
            actionChip_ = new PelloraChip(theme_, QString(), std::nullopt, PelloraChip::Style::wash, {});
        actionChip_->setTitle(trailing.action ? trailing.action->title : QString());
        actionChip_->setAction(trailing.action ? trailing.action->perform : std::function<void()>());
        views = {actionChip_};
        break;
    case ContentTrailing::buttonAndMore:
        if (!moreButton_)
            moreButton_ = new PelloraIconButton(theme_, PelloraIconButton::Style::plain, PelloraSymbol::more,
                                                kitText(QStringLiteral("More"), QStringLiteral("A button that shows more actions.")),
                                                {});
        // Set for each row, as the button itself is made once and reused.
        moreButton_->setMenu(trailing.menu);
        views = {setButton(), moreButton_};
        break;
    case ContentTrailing::symbolButton:
        views = {makeSymbolButton()};
        break;
    case ContentTrailing::valueAndSymbolButton:
        value_->setText(trailing.text);
        value_->setSpelledOut(true);
        views = {value_, makeSymbolButton()};
        break;
    case ContentTrailing::none:
        break;
    case ContentTrailing::chevron:
        views = {chevron()};
        break;
    case ContentTrailing::spinner:
        if (!spinner_)
            spinner_ = new PelloraSpinner(theme_, PelloraSpinner::Size::small);
        views = {spinner_};
        break;
    case ContentTrailing::check:
        views = {check()};
        break;
    case ContentTrailing::mixed:
        views = {dash()};
        break;
    }

    // The same views in the same order keep their places.
    if (views != trailing_) {
        ++trailingRebuilds_;
        // A view that is in both lists is hidden here and shown again below.
        for (QWidget* view : trailing_)
            view->hide();
        trailing_ = std::move(views);
        for (QWidget* view : trailing_) {
            // Controls made on first use join this view then, and stay with it.
            if (view->parentWidget() != this)
                view->setParent(this);
            // Has to come after setParent(), which hides a widget in Qt.
            view->show();
        }
    }
}

void PelloraRowContentView::applyLook()
{
    // The skin is built from a copy of the colours, so the switch needs a new one after a theme
    // change.
    if (toggle_)
        toggle_->setSkin(pelloraControlSkin(colors_));
    update();
}

// `view` is never null here, so a leading part that hasn't been made, whose pointer is null, can't
// match by mistake. What remains is the symbol, whose minimum width lets titles line up beside
// symbols of different widths.
QSizeF PelloraRowContentView::leadingSize(const QWidget* view) const
{
    if (view == leadingPoster_)
        return QSizeF(posterSide_, posterSide_);
    if (view == leadingOverlay_)
        return QSizeF(metrics_.overlaySide, metrics_.overlaySide);
    if (view == leadingMark_)
        return QSizeF(metrics_.markSide, metrics_.markSide);
    const QSizeF symbol = leadingSymbol()->sizeThatFits(QSizeF(-1, -1));
    return QSizeF(std::max(metrics_.symbolMinimumWidth, symbol.width()), symbol.height());
}

// A status directly under the title has a spacing of its own; with a subtitle in between, the
// usual one applies.
double PelloraRowContentView::spacingAfterTitleLine() const
{
    return !hasSubtitle_ && hasStatus_ ? metrics_.afterTitleStatusOnly : metrics_.afterTitle;
}

// Works out every frame for `width` without moving anything. It first divides the width between
// leading view, texts and trailing views, then stacks the texts to get the height, and at the end
// centres things vertically. It relies on apply() having made each part whose flag is set, as it
// uses those pointers unchecked.
PelloraRowContentView::Plan PelloraRowContentView::plan(double width) const
{
    Plan plan;
    double left = rowLeading_;
    const double right = width - metrics_.sideInset;
    QSizeF leading;
    if (QWidget* view = visibleLeadingView()) {
        leading = leadingSize(view);
        left += leading.width() + metrics_.gap;
    }
    std::vector<QSizeF> trailingSizes;
    double trailingWidth = 0;
    double trailingHeight = 0;
    // Takes sizeHint() for plain widgets and the natural size for kit views. The gap counts
    // between views only: widths of 40 and 20 with a gap of 8 add up to 68.
    for (QWidget* view : trailing_) {
        QSizeF size = QSizeF(view->sizeHint());
        if (auto* kit = dynamic_cast<ui::View*>(view))
            size = kit->sizeThatFits(QSizeF(-1, -1));
        if (view == value_)
            size = value_->sizeThatFits(QSizeF(-1, -1));
        trailingSizes.push_back(size);
        trailingWidth += size.width() + (trailingSizes.size() > 1 ? metrics_.gap : 0);
        trailingHeight = std::max(trailingHeight, size.height());
    }
    // The text column keeps at least a third of the row; a long value gives way.
    double textRight = trailing_.empty() ? right : std::max(left + (right - left) / 3,
                                                            right - trailingWidth - metrics_.gap);
    // A trailing button that leaves the title too narrow for its longest word, or that
    // does not fit beside the third the texts keep (a large text size), goes under the
    // texts instead, so no word breaks inside and nothing lies over the button.
    bool trailingBelow = false;
    // Rows with a value label are left out, since a value can be narrowed in place. For the
    // others, take left 56, right 356 and a gap of 12: the texts keep 100, up to x 156. A button
    // 220 wide would need them to end at 356 - 220 - 12 = 124, so it goes below.
    if (!trailing_.empty() && std::find(trailing_.begin(), trailing_.end(), value_) == trailing_.end()) {
        const QFontMetricsF metrics(title_->font());
        double longest = 0;
        for (const QString& word : title_->text().split(u' ', Qt::SkipEmptyParts))
            longest = std::max(longest, metrics.horizontalAdvance(word));
        if (longest > textRight - left || textRight > right - trailingWidth - metrics_.gap) {
            trailingBelow = true;
            textRight = right;
        }
    }
    // Held at 1 or more, so a very narrow row can't pass on a negative width, which the calls
    // above use to ask for the natural size.
    const double textWidth = std::max(1.0, textRight - left);
    // Under the texts a button keeps to the row's width: one narrowed there wraps its
    // title onto more lines, and is as tall as those lines need.
    if (trailingBelow) {
        // Only the heights are adjusted here. The widths stay natural and are cut when the
        // rectangles are made, by a second walk that has to advance x in the same way. From left
        // 56 to right 356, a button 330 wide is measured again at 300.
        double x = left;
        trailingHeight = 0;
        for (std::size_t i = 0; i < trailingSizes.size(); ++i) {
            QSizeF& size = trailingSizes[i];
            const double room = std::max(0.0, right - x);
            if (size.width() > room)
                if (auto* kit = dynamic_cast<ui::View*>(trailing_[i]))
                    size.setHeight(std::max(size.height(), kit->sizeThatFits(QSizeF(room, -1)).height()));
            trailingHeight = std::max(trailingHeight, size.height());
            x += size.width() + metrics_.gap;
        }
    }

    // From here the tops are offsets from the top of the title, and `after` is the space before
    // whichever part comes next. With a title 22 high, a space of 2 and a subtitle 18 high, the
    // subtitle starts at 24 and the texts end at 42.
    double textHeight = title_->sizeThatFits(QSizeF(textWidth, -1)).height();
    const double titleHeight = textHeight;
    double subtitleHeight = 0, statusHeight = 0, progressHeight = 0;
    double subtitleTop = 0, statusTop = 0, progressTop = 0;
    double after = spacingAfterTitleLine();
    if (hasSubtitle_) {
        subtitleTop = textHeight + after;
        subtitleHeight = subtitle_->sizeThatFits(QSizeF(textWidth, -1)).height();
        textHeight = subtitleTop + subtitleHeight;
        after = metrics_.afterSubtitle;
    }
    if (hasStatus_) {
        statusTop = textHeight + after;
        statusHeight = status_->sizeThatFits(QSizeF(-1, -1)).height();
        textHeight = statusTop + statusHeight;
        after = metrics_.lineGap;
    }
    if (hasProgress_) {
        progressTop = textHeight + after;
        progressHeight = PelloraProgressBar::barHeight;
        textHeight = progressTop + progressHeight;
    }
    const double stacked = trailingBelow ? textHeight + metrics_.gap + trailingHeight : textHeight;
    // Trailing views that went below are already part of `stacked`, so their height isn't compared
    // a second time.
    const double content = std::max({stacked, leading.height(), trailingBelow ? 0.0 : trailingHeight});
    // Rounded up to a whole number: content of 40.3 with a vertical inset of 10 gives 60.3, so 61,
    // unless the minimum height is larger.
    plan.height = std::max(metrics_.minimumHeight, std::ceil(content + 2 * metrics_.verticalInset));
    const double midY = plan.height / 2;
    plan.leading = QRectF(rowLeading_, midY - leading.height() / 2, leading.width(), leading.height());
    // The texts, along with any buttons under them, are centred as one block on the same line as
    // the leading view.
    const double top = midY - stacked / 2;
    plan.textColumn = QRectF(left, top, textWidth, textHeight);
    plan.title = QRectF(left, top, textWidth, titleHeight);
    plan.subtitle = QRectF(left, top + subtitleTop, textWidth, subtitleHeight);
    // Without a pill this size is invalid, and layoutSubviews() passes over the null view. A pill
    // wider than the texts is cut to their width.
    const QSizeF pill = status_ ? status_->sizeThatFits(QSizeF(-1, -1)) : QSizeF();
    plan.status = QRectF(left, top + statusTop, std::min(textWidth, pill.width()), statusHeight);
    plan.progress = QRectF(left, top + progressTop, textWidth, progressHeight);
    if (trailingBelow) {
        double x = left;
        const double y = top + textHeight + metrics_.gap;
        for (const QSizeF& size : trailingSizes) {
            const double w = std::min(size.width(), std::max(0.0, right - x));
            plan.trailing.push_back(QRectF(x, y, w, size.height()));
            x += size.width() + metrics_.gap;
        }
        return plan;
    }
    // Places the views from the right edge inwards, inserting each rectangle at the front so the
    // list keeps the order of trailing_.
    double x = right;
    for (std::size_t i = trailingSizes.size(); i-- > 0;) {
        const QSizeF size = trailingSizes[i];
        // Just the value gives way. With the texts ending at 156, x at 356 and a gap of 12, a
        // value 250 wide is cut to 356 - 156 - 12 = 188.
        const double w = trailing_[i] == value_ ? std::min(size.width(), std::max(0.0, x - textRight - metrics_.gap))
                                                : size.width();
        plan.trailing.insert(plan.trailing.begin(), QRectF(x - w, midY - size.height() / 2, w, size.height()));
        x -= w + metrics_.gap;
    }
    return plan;
}

QSizeF PelloraRowContentView::sizeThatFits(const QSizeF& size) const
{
    // A width of 0 or less, as in a call for the natural size, is replaced by 343, because the
    // height can't be worked out without a width.
    const double width = size.width() > 0 ? size.width() : 343;
    return QSizeF(width, plan(width).height);
}

// Plans again on each call, so it matches the current width even before the next layout pass.
QRectF PelloraRowContentView::textColumnFrame() const { return plan(width()).textColumn; }

void PelloraRowContentView::layoutSubviews()
{
    const Plan laid = plan(width());
    if (QWidget* view = visibleLeadingView())
        ui::setFrame(view, laid.leading);
    ui::setFrame(title_, laid.title);
    // Parts that haven't been made are null and are skipped. One that was made but isn't used by
    // this row is hidden, and its frame has no height.
    for (auto [view, frame] : {std::pair<QWidget*, QRectF>{subtitle_, laid.subtitle}, {status_, laid.status},
                               {progress_, laid.progress}})
        if (view)
            ui::setFrame(view, frame);
    // plan() adds one rectangle per trailing view whether they sit beside the texts or below, so
    // the index is valid in both lists.
    for (std::size_t i = 0; i < trailing_.size(); ++i)
        ui::setFrame(trailing_[i], laid.trailing[i]);
}

QWidget* PelloraRowContentView::visibleLeadingView() const
{
    // Tests isHidden() and not isVisible(), which is also false while the parent is off screen; a
    // row measured before it is shown would then lose the space for its leading view.
    for (QWidget* view : std::initializer_list<QWidget*>{leadingSymbol_, leadingPoster_, leadingOverlay_, leadingMark_})
        if (view && !view->isHidden())
            return view;
    return nullptr;
}

} // namespace PelloraUI
