/*
 * One optional image is the panel's whole state: show() swaps it, rewrites the sentence and runs
 * the entrance, and both buttons hand a copy of it to onAction. build() styles the children the
 * constructor made, adds the chip and leaves the panel hidden, so it has to run before the first
 * show(). Measuring and placing share layoutRows, which keeps the reported height equal to the one
 * the rows are placed in.
 */
#include "YDVideoEditor/features/NoMatchPanelView.h"

#include "YDVideoEditor/store/look/PanelEntrance.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Animator.h"
#include "platform/ui/LifeToken.h"

#include <QPointer>

namespace YDVideoEditor {

NoMatchPanelView::NoMatchPanelView(EditorTheme theme, QWidget* parent)
    : ui::View(parent), theme_(std::move(theme)), lineLabel_(new ui::Label(QString(), this)),
      replaceButton_(new EditorButton(this)), addButton_(new EditorButton(this))
{
}

void NoMatchPanelView::build()
{
    const auto& colors = theme_.colors();
    const auto& radii = theme_.appearance.radii;
    setBackgroundColor(colors.raisedHigh);
    setCornerRadius(radii.card);
    setContinuousCorners(true);
    setLayerShadow(ui::Shadow{.color = colors.shadow.qColor(), .opacity = 0.4, .radius = 14, .offset = {0, 6}});
    setAccessibilityIdentifier(QStringLiteral("editor_no_match_panel"));
    chip_ = new EmptySpotChip(QStringLiteral("No match"), theme_, 12, this);
    // The label's accessibility text already begins with "No match.", so the chip would be read
    // out twice.
    chip_->setIsAccessibilityElement(false);
    lineLabel_->setFont(
        theme_.weightedScaledFont(ui::TextStyle::subheadline, QFont::Normal, ui::TraitCollection::current()));
    lineLabel_->setAdjustsFontForContentSizeCategory(true, ui::TextStyle::subheadline);
    lineLabel_->setTextColor(colors.textPrimary);
    lineLabel_->setNumberOfLines(0);
    const auto style = [&](EditorButton* button, ui::Color background, ui::Color foreground, const QString& id,
                           const QString& title) {
        EditorButton::Configuration look;
        look.titleFont = emptySpotButtonTitleFont(theme_);
        look.titleLineBreak = EditorButton::Configuration::LineBreak::wordWrap;
        look.background = background;
        look.foreground = foreground;
        // Without a pill radius in the theme the buttons become capsules and the radius of 0 goes
        // unused.
        look.capsule = !radii.pill;
        look.cornerRadius = radii.pill.value_or(0);
        look.insets = {.top = 8, .left = 12, .bottom = 8, .right = 12};
        look.title = title;
        button->setConfiguration(look);
        button->setAccessibilityIdentifier(id);
    };
    style(replaceButton_, colors.accent, colors.onAccent, QStringLiteral("editor_no_match_replace"),
          QStringLiteral("Replace"));
    style(addButton_, colors.raised, colors.textPrimary, QStringLiteral("editor_no_match_add"),
          QStringLiteral("Add an overlay"));
    // The image is read at the tap, not when the panel is built, so the action carries the one
    // shown then.
    replaceButton_->setPrimaryAction([this, alive = ui::watch(this)] {
        if (alive && image_ && onAction)
            onAction(Action{Action::Kind::replace, *image_});
    });
    addButton_->setPrimaryAction([this, alive = ui::watch(this)] {
        if (alive && image_ && onAction)
            onAction(Action{Action::Kind::addOverlay, *image_});
    });
    setAlpha(0);
    hide();
}

void NoMatchPanelView::show(std::optional<UnmatchedImage> image)
{
    if (image == image_)
        return;
    // Has to be read before image_ is overwritten: it tells a first appearance from a swap of one
    // image for another.
    const bool wasHidden = !image_;
    image_ = std::move(image);
    if (!image_) {
        // The key matches the one given to enterPanel below, so an entrance still under way can't
        // go on changing a panel that is now hidden.
        ui::stopAnimation(this, "editor.noMatch");
        setAlpha(0);
        hide();
        return;
    }
    const QString text = UnmatchedImage::noMatchText(image_->line).value_or(QStringLiteral("Nothing in your overlays fits."));
    lineLabel_->setText(text);
    lineLabel_->setAccessibilityLabel(QStringLiteral("No match. ") + text);
    enterPanel(this, lineLabel_, wasHidden, "editor.noMatch", shift_);
}

double NoMatchPanelView::layoutRows(double width, bool place)
{
    // Margins are 16 on each side. At width 360 the column is 328, each button is (328 - 8) / 2 =
    // 160 wide, and the second runs from 184 to 344.
    const double column = std::max(0.0, width - 32);
    double y = 14 + shift_;
    const QSizeF chip = chip_ ? chip_->intrinsicContentSize() : QSizeF();
    const double lineWidth = std::max(0.0, column - chip.width() - 8);
    const double line = lineLabel_->sizeThatFits({lineWidth, 1e6}).height();
    if (place) {
        if (chip_)
            ui::setFrame(chip_, QRectF(16, y, chip.width(), chip.height()));
        ui::setFrame(lineLabel_, QRectF(16 + chip.width() + 8, y, lineWidth, line));
    }
    y += std::max(line, chip.height()) + 10;
    const double buttonWidth = (column - 8) / 2;
    const double buttons = std::max({44.0, replaceButton_->sizeThatFits({buttonWidth, 1e6}).height(),
                                     addButton_->sizeThatFits({buttonWidth, 1e6}).height()});
    if (place) {
        ui::setFrame(replaceButton_, QRectF(16, y, buttonWidth, buttons));
        ui::setFrame(addButton_, QRectF(16 + buttonWidth + 8, y, buttonWidth, buttons));
    }
    // shift_ moved the rows down at the top and is taken off again here, so the panel's height
    // stays the same while its contents slide.
    return y + buttons + 14 - shift_;
}

QSizeF NoMatchPanelView::sizeThatFits(const QSizeF& size) const
{
    // The cast holds because layoutRows sets no frames when `place` is false.
    return {size.width(), const_cast<NoMatchPanelView*>(this)->layoutRows(size.width(), false)};
}

void NoMatchPanelView::layoutSubviews() { layoutRows(width(), true); }

} // namespace YDVideoEditor
