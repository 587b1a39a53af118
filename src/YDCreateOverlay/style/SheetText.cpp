/*
 * Makes labels and fonts that follow the text size in two ways: wrapping labels leave the scaling
 * to the label itself, while footnote fonts are computed here because they have an upper limit,
 * and are set again on each text size change.
 */
#include "YDCreateOverlay/style/SheetText.h"

#include "platform/ui/Fonts.h"

#include <QLocale>

#include <algorithm>

namespace YDCreateOverlay {

std::vector<QString> variationTitles()
{
    std::vector<QString> titles;
    for (int count = 1; count <= 4; ++count)
        titles.push_back(QLocale().toString(count));
    return titles;
}

bool isAccessibilityCategory(const ui::TraitCollection& traits)
{
    // Relies on the categories being declared in ascending order of size.
    return traits.preferredContentSizeCategory >= ui::ContentSizeCategory::accessibilityMedium;
}

ui::Label* wrappingLabel(const QFont& font, const ui::Color& color, QWidget* parent)
{
    auto* label = new ui::Label(QString(), parent);
    label->setFont(font);
    label->setTextColor(color);
    label->setNumberOfLines(0);
    label->setAdjustsFontForContentSizeCategory(true, ui::TextStyle::body);
    return label;
}

QFont scaledFootnoteFont(const QFont& font, double size, double maximum, const ui::TraitCollection& traits)
{
    QFont sized = font;
    const double scaled = ui::scaledValue(size, ui::TextStyle::footnote, traits.preferredContentSizeCategory);
    // With a maximum of 22, a scaled 25.3 becomes 22 and 17.6 rounds to 18. The floor of 1 is
    // there because Qt needs a pixel size above zero.
    sized.setPixelSize(std::max(1, int(std::lround(std::min(scaled, maximum)))));
    return sized;
}

void setScaledFootnoteFont(ui::Label* label, const QFont& font, double size, double maximum)
{
    // The font set next is already scaled, so the label's own scaling is switched off first.
    label->setAdjustsFontForContentSizeCategory(false);
    label->setFont(scaledFootnoteFont(font, size, maximum, ui::traitCollection(label)));
    // The handler captures the unscaled font and size, so repeated changes start from the same
    // base and do not compound.
    ui::registerForTraitChanges(label, ui::Trait::preferredContentSizeCategory,
                                [font, size, maximum](QWidget* view, const ui::TraitCollection&) {
                                    auto* changed = static_cast<ui::Label*>(view);
                                    changed->setFont(scaledFootnoteFont(font, size, maximum, ui::traitCollection(view)));
                                });
}

} // namespace YDCreateOverlay
