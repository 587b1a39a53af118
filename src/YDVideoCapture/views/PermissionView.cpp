/*
 * Stacks an icon, two texts and two buttons in a centred column and passes the buttons' taps on
 * through onOpenSettings and onClose. configure() stores the theme and styles the parts, and has
 * to run before setCloseTitle() has any effect. Layout measures whichever parts aren't hidden and
 * centres them as a block.
 */
#include "YDVideoCapture/views/PermissionView.h"

#include <algorithm>

namespace YDVideoCapture {

namespace {
constexpr double kSide = 32;
constexpr double kPermissionGap = 14;
constexpr double kAfterBody = 28;
constexpr double kIcon = 40;
constexpr double kSettingsWidth = 220;
constexpr double kSettingsHeight = 52;
constexpr double kCloseHeight = 44;
} // namespace

PermissionView::PermissionView(QWidget* parent)
    : ui::View(parent),
      icon_(new IconView(this)),
      title_(new ui::Label({}, this)),
      body_(new ui::Label({}, this)),
      settings_(new GradientButton(this)),
      close_(new LookButton(this))
{
    settings_->setPrimaryAction([this] { onOpenSettings.send(); });
    close_->setPrimaryAction([this] { onClose.send(); });
}

void PermissionView::configure(const RecordingTheme& theme, bool closable)
{
    // Stored first, because setCloseTitle() further down reads theme_ and returns early without
    // it.
    theme_ = theme;
    closable_ = closable;
    setBackgroundColor(Qt::black);
    icon_->setTint(theme.secondaryText);
    icon_->setMode(IconView::Mode::fit);
    title_->setFont(theme.appearance.displayFont ? theme.appearance.displayFont(24) : ui::systemFont(24, QFont::Bold));
    title_->setTextColor(theme.text);
    title_->setAlignment(Qt::AlignCenter);
    title_->setNumberOfLines(0);
    title_->setAccessibilityTraits(ui::AccessibilityTrait::header);
    body_->setFont(ui::systemFont(16));
    body_->setTextColor(theme.secondaryText);
    body_->setAlignment(Qt::AlignCenter);
    body_->setNumberOfLines(0);
    settings_->configure(QStringLiteral("Open Settings"), theme);
    // Each configure() puts this title back, so a different one has to be set afterwards.
    setCloseTitle(QStringLiteral("Not now"));
    close_->setHidden(!closable);
}

void PermissionView::setCloseTitle(const QString& title)
{
    if (!theme_)
        return;
    // The whole look is replaced, and the button's width is measured from its title, hence the new
    // layout.
    close_->setLook({.title = title, .font = ui::systemFont(15, QFont::DemiBold), .foreground = theme_->secondaryText});
    setNeedsLayout();
}

void PermissionView::layoutSubviews()
{
    // Texts wrap to this width and the buttons are capped by it. It stops at zero in a view
    // narrower than both side margins.
    const double width = std::max(0.0, this->width() - 2 * kSide);
    struct Item {
        QWidget* view;
        double height;
        double width;
    };
    std::vector<Item> items;
    // isHidden() tells whether the part itself was hidden, so the column is also right while the
    // screen as a whole isn't visible yet.
    if (!icon_->isHidden())
        items.push_back({icon_, kIcon, kIcon});
    items.push_back({title_, title_->textSize(width).height(), width});
    items.push_back({body_, body_->textSize(width).height(), width});
    // At least 220 wide and wider for a long title, but never beyond the column: a view 240 wide
    // leaves 176.
    if (!settings_->isHidden())
        items.push_back({settings_, kSettingsHeight, std::min(width, std::max(kSettingsWidth, settings_->sizeThatFits({}).width()))});
    if (!close_->isHidden())
        items.push_back({close_, kCloseHeight, std::min(width, std::max(120.0, close_->sizeThatFits({}).width() + 24))});
    double total = 0;
    // The gap depends on the part above, so whichever button follows the body gets the larger one.
    // The placing loop below has to use the same rule, or the column would be off centre.
    for (std::size_t i = 0; i < items.size(); ++i)
        total += items[i].height + (i == 0 ? 0 : (items[i - 1].view == body_ ? kAfterBody : kPermissionGap));
    // Heights 40, 30, 40, 52 and 44 with gaps 14, 14, 28 and 14 total 276, so in a view 676 high
    // the icon starts at 200 and the title at 254. A column taller than the view sticks out
    // equally at both ends.
    double y = (height() - total) / 2;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            y += items[i - 1].view == body_ ? kAfterBody : kPermissionGap;
        ui::setFrame(items[i].view, QRectF(this->width() / 2 - items[i].width / 2, y, items[i].width, items[i].height));
        y += items[i].height;
    }
}

} // namespace YDVideoCapture
