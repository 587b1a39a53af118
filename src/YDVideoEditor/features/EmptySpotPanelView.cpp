/*
 * Draws the pill label and the bottom panel of an empty overlay spot, and turns taps on the
 * panel's two buttons into actions for its owner. The panel's state is one optional content value:
 * setContent fills the labels and titles from it and hides the panel when there is none, and the
 * button handlers read it again at the tap to choose the action. build must run before setContent
 * or any measuring, because it creates the two chips that both use. One row walk, layoutRows,
 * serves measuring and placing, and it leaves out the rows whose labels are hidden.
 */
#include "YDVideoEditor/features/EmptySpotPanelView.h"

#include "YDVideoEditor/host/EditorFormatting.h"
#include "YDVideoEditor/store/look/PanelEntrance.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Animator.h"
#include "platform/ui/LifeToken.h"

#include <QPointer>

namespace YDVideoEditor {

using YDVideoEditModel::EmptySpot;

// The font is worked out from the traits current at the call, so a font kept by a caller doesn't
// follow later trait changes by itself.
QFont emptySpotButtonTitleFont(const EditorTheme& theme)
{
    return theme.weightedScaledFont(ui::TextStyle::subheadline, QFont::DemiBold, ui::TraitCollection::current());
}

// MARK: - Chip

EmptySpotChip::EmptySpotChip(const QString& text, const EditorTheme& theme, double size, QWidget* parent)
    : EmptySpotChip(theme.uiFont(size, QFont::DemiBold), theme.colors().emptySpot, theme.colors().onEmptySpot,
                    ui::EdgeInsets{.top = 2, .left = 0.6 * size, .bottom = 2, .right = 0.6 * size},
                    theme.appearance.radii.pill, parent)
{
    // The constructor delegated to has made label_ by now, so the text can be set. Its side insets
    // grow with the font: size 12 gives 7.2 left and right.
    setText(text);
}

EmptySpotChip::EmptySpotChip(const QFont& font, ui::Color background, ui::Color foreground, ui::EdgeInsets insets,
                             std::optional<double> pillRadius, QWidget* parent)
    : ui::View(parent), insets(insets), pillRadius(pillRadius), label_(new ui::Label(QString(), this))
{
    label_->setFont(font);
    label_->setTextColor(foreground);
    label_->setAlignment(Qt::AlignCenter);
    setBackgroundColor(background);
    // Clicks go through the chip to whatever lies under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void EmptySpotChip::setText(const QString& text)
{
    label_->setText(text);
    // The size comes from the text, so a surrounding Qt layout is told of the new size hint and
    // the label's own frame is laid out again.
    updateGeometry();
    setNeedsLayout();
}

QSizeF EmptySpotChip::intrinsicContentSize() const
{
    const QSize text = label_->sizeHint();
    return {text.width() + insets.left + insets.right, text.height() + insets.top + insets.bottom};
}

void EmptySpotChip::layoutSubviews()
{
    // Without a fixed radius the ends are half circles, so the radius has to follow the height at
    // each layout.
    setCornerRadius(pillRadius.value_or(height() / 2));
    // A chip smaller than its insets gives the label an empty frame, not a negative one.
    ui::setFrame(label_, QRectF(insets.left, insets.top, std::max(0.0, width() - insets.left - insets.right),
                                std::max(0.0, height() - insets.top - insets.bottom)));
}

// MARK: - Panel

EmptySpotPanelView::EmptySpotPanelView(EditorTheme theme, QWidget* parent)
    : ui::View(parent), theme_(std::move(theme)), cueLabel_(new ui::Label(QString(), this)),
      primaryButton_(new EditorButton(this)), secondaryButton_(new EditorButton(this)),
      hintLabel_(new ui::Label(QString(), this))
{
}

// Call once, before the first setContent: it makes the chips and the button handlers and leaves
// the panel hidden until there is content.
void EmptySpotPanelView::build()
{
    const auto& colors = theme_.colors();
    const auto& radii = theme_.appearance.radii;
    const ui::TraitCollection traits = ui::TraitCollection::current();
    setBackgroundColor(colors.raisedHigh);
    setCornerRadius(radii.card);
    setContinuousCorners(true);
    setLayerShadow(ui::Shadow{.color = colors.shadow.qColor(), .opacity = 0.4, .radius = 14, .offset = {0, 6}});
    setAccessibilityIdentifier(QStringLiteral("editor_empty_spot_panel"));

    chip_ = new EmptySpotChip(QStringLiteral("Empty"), theme_, 12, this);
    timeChip_ = new EmptySpotChip(theme_.monospacedDigitsFont(12, QFont::DemiBold), colors.textPrimary,
                                  colors.onEmptySpot, ui::EdgeInsets{.top = 2, .left = 8, .bottom = 2, .right = 8},
                                  radii.pill, this);
    // The chips are kept from assistive technology because the cue's spoken label in setContent
    // already says that the spot is empty and gives its time.
    chip_->setIsAccessibilityElement(false);
    timeChip_->setIsAccessibilityElement(false);

    cueLabel_->setFont(theme_.weightedScaledFont(ui::TextStyle::subheadline, QFont::Normal, traits));
    cueLabel_->setAdjustsFontForContentSizeCategory(true, ui::TextStyle::subheadline);
    cueLabel_->setTextColor(colors.textPrimary);
    cueLabel_->setNumberOfLines(0);
    hintLabel_->setFont(theme_.weightedScaledFont(ui::TextStyle::caption1, QFont::Normal, traits));
    hintLabel_->setAdjustsFontForContentSizeCategory(true, ui::TextStyle::caption1);
    hintLabel_->setTextColor(colors.textSecondary);
    hintLabel_->setNumberOfLines(0);
    hintLabel_->setText(QStringLiteral("Draw it makes an overlay from your words. Pick an overlay opens your library."));

    const auto style = [&](EditorButton* button, ui::Color background, ui::Color foreground, const QString& id) {
        EditorButton::Configuration look;
        look.titleFont = emptySpotButtonTitleFont(theme_);
        look.titleLineBreak = EditorButton::Configuration::LineBreak::wordWrap;
        look.background = background;
        look.foreground = foreground;
        // A theme without a pill radius gets capsule buttons, and the radius of 0 below is then
        // only a filler.
        look.capsule = !radii.pill;
        look.cornerRadius = radii.pill.value_or(0);
        look.insets = {.top = 8, .left = 12, .bottom = 8, .right = 12};
        button->setConfiguration(look);
        button->setAccessibilityIdentifier(id);
    };
    style(primaryButton_, colors.accent, colors.onAccent, QStringLiteral("editor_empty_spot_primary"));
    style(secondaryButton_, colors.raised, colors.textPrimary, QStringLiteral("editor_empty_spot_secondary"));
    // The meaning of a tap is chosen when it happens, not when the titles are set: the same button
    // draws for a spot and fills when spots are left. Taps without content or without a listener
    // do nothing.
    primaryButton_->setPrimaryAction([this, alive = ui::watch(this)] {
        if (!alive || !content_ || !onAction)
            return;
        const Content& c = *content_;
        // The action carries its own copy of the spot, so the listener may call setContent, which
        // overwrites content_, while it still uses the action.
        onAction(Action{c.kind == Content::Kind::spot ? Action::Kind::draw : Action::Kind::fill, c.spot});
    });
    secondaryButton_->setPrimaryAction([this, alive = ui::watch(this)] {
        if (!alive || !content_ || !onAction)
            return;
        const Content& c = *content_;
        // Leaving concerns no single spot, so that action carries an empty one.
        onAction(c.kind == Content::Kind::spot ? Action{Action::Kind::pick, c.spot} : Action{Action::Kind::leave, {}});
    });
    setAlpha(0);
    hide();
}

void EmptySpotPanelView::setTitles(const QString& primary, const QString& secondary)
{
    // The title is changed on a copy of the current configuration, which keeps the font, colours
    // and insets set in build.
    auto look = primaryButton_->configuration();
    look.title = primary;
    primaryButton_->setConfiguration(look);
    look = secondaryButton_->configuration();
    look.title = secondary;
    secondaryButton_->setConfiguration(look);
}

void EmptySpotPanelView::setContent(std::optional<Content> content)
{
    // Equal content changes nothing and starts no new entrance, so the owner can pass the content
    // again after every project change.
    if (content == content_)
        return;
    // Has to be read before content_ is replaced; it tells a panel that appears from one that only
    // changes its content.
    const bool wasHidden = !content_;
    content_ = std::move(content);
    if (!content_) {
        // The entrance is stopped first so that it can't go on changing the panel after the alpha
        // is set to 0. The key must be the one given to enterPanel below.
        ui::stopAnimation(this, "editor.emptySpot");
        setAlpha(0);
        hide();
        return;
    }
    const EmptySpot& spot = content_->spot;
    const QString clock = clockText(spot.time);
    if (content_->kind == Content::Kind::left) {
        // Hiding the chips also removes their row from the layout, and hiding the hint below does
        // the same for the last row.
        chip_->hide();
        timeChip_->hide();
        const QString head = content_->count == 1 ? QStringLiteral("1 empty spot left")
                                                  : QString::number(content_->count) + QStringLiteral(" empty spots left");
        cueLabel_->setText(head + QStringLiteral(": “") + spot.asked + QStringLiteral("” at ") + clock + QStringLiteral("."));
        // Clears the spoken label left from a spot shown earlier, which would still name that spot
        // and its time.
        cueLabel_->setAccessibilityLabel(QString());
        setTitles(QStringLiteral("Fill it"), QStringLiteral("Leave it"));
        hintLabel_->hide();
    } else {
        chip_->show();
        timeChip_->show();
        timeChip_->setText(clock);
        cueLabel_->setText(QStringLiteral("You said “") + spot.asked + QStringLiteral("”."));
        cueLabel_->setAccessibilityLabel(QStringLiteral("Empty overlay spot at ") + clock + QStringLiteral(". You said “")
                                         + spot.asked + QStringLiteral("”."));
        setTitles(QStringLiteral("Draw it"), QStringLiteral("Pick an overlay"));
        hintLabel_->show();
    }
    // Comes after the texts and the hidden flags are set, so the entrance starts from the new
    // content.
    enterPanel(this, cueLabel_, wasHidden, "editor.emptySpot", shift_);
}

// Walks the rows from the top and returns the height they need; frames are set only when `place`
// is true. Sharing the walk keeps the measured height and the placed rows in step, so a new row
// belongs in here for both.
double EmptySpotPanelView::layoutRows(double width, bool place)
{
    const double column = std::max(0.0, width - 32);
    // shift_ moves all rows down together and is taken off again in the result: with a shift of 10
    // the rows start at 24, but the returned height stays the same.
    double y = 14 + shift_;
    // isHidden asks for the chip's own flag. isVisible would also be false while the panel itself
    // is hidden, and measuring would then miss this row.
    if (!chip_->isHidden()) {
        const QSizeF chip = chip_->intrinsicContentSize();
        const QSizeF time = timeChip_->intrinsicContentSize();
        const double row = std::max(chip.height(), time.height());
        if (place) {
            ui::setFrame(chip_, QRectF(16, y + (row - chip.height()) / 2, chip.width(), chip.height()));
            ui::setFrame(timeChip_, QRectF(16 + chip.width() + 8, y + (row - time.height()) / 2, time.width(),
                                           time.height()));
        }
        y += row + 8;
    }
    const double cue = cueLabel_->sizeThatFits({column, 1e6}).height();
    if (place)
        ui::setFrame(cueLabel_, QRectF(16, y, column, cue));
    y += cue + 12;
    // For a width of 390 the column is 358 and each button 175: the second starts at 199 and ends
    // at 374, 16 short of the edge.
    const double buttonWidth = (column - 8) / 2;
    // Both buttons take the height of the taller one, since a title may wrap, and are at least 44
    // high.
    const double buttons = std::max({44.0, primaryButton_->sizeThatFits({buttonWidth, 1e6}).height(),
                                     secondaryButton_->sizeThatFits({buttonWidth, 1e6}).height()});
    if (place) {
        ui::setFrame(primaryButton_, QRectF(16, y, buttonWidth, buttons));
        ui::setFrame(secondaryButton_, QRectF(16 + buttonWidth + 8, y, buttonWidth, buttons));
    }
    y += buttons;
    if (!hintLabel_->isHidden()) {
        const double hint = hintLabel_->sizeThatFits({column, 1e6}).height();
        if (place)
            ui::setFrame(hintLabel_, QRectF(16, y + 8, column, hint));
        y += 8 + hint;
    }
    return y + 14 - shift_;
}

QSizeF EmptySpotPanelView::sizeThatFits(const QSizeF& size) const
{
    // With `place` false no frame is set, so the cast doesn't let a const call change the panel.
    return {size.width(), const_cast<EmptySpotPanelView*>(this)->layoutRows(size.width(), false)};
}

void EmptySpotPanelView::layoutSubviews() { layoutRows(width(), true); }

} // namespace YDVideoEditor
