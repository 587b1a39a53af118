#pragma once
// PelloraType: the kit's 34 type styles on the system font, scaled with the application's
// text size (the trait collection's preferred content size category) by the metrics of
// a platform text style. A few display styles never grow past 1.3 times their size. Also
// the attributes kit labels draw with: a fixed line height scaled with the font, the
// style's tracking and a baseline offset that centres the glyphs in the line.
//
//     QFont font = PelloraType::font(PelloraType::Style::body, traitCollection());
//     auto attributes = PelloraType::attributes(PelloraType::Style::body, font);

#include "platform/ui/Fonts.h"
#include "platform/ui/Traits.h"

#include <QFont>
#include <optional>
#include <vector>

namespace PelloraUI::PelloraType {

enum class Style {
    wordmark,
    largeTitle,
    title,
    cardTitle,
    name,
    nameSmall,
    headline,
    bodyLarge,
    body,
    callout,
    label,
    figure,
    chip,
    moment,
    footnote,
    footnoteStrong,
    section,
    time,
    caption,
    captionStrong,
    small,
    count,
    quote,
    spokenLine,
    spoken,
    spokenSmall,
    spokenCaption,
    tagline,
    display,
    numeral,
    sidebarTreeRow,
    toolbarTitle,
    signInWordmark,
    sidebarWordmark,
};

// Every style in declaration order.
const std::vector<Style>& allStyles();

double size(Style style);
double lineHeight(Style style);
QFont::Weight weight(Style style);
ui::TextStyle textStyle(Style style);
double tracking(Style style);
bool usesMonospacedDigits(Style style);
std::optional<double> maximumScale(Style style);

// The unscaled font of the style at `pointSize`.
QFont baseFont(Style style, double pointSize);
// The style's size in points for the traits' text size (capped where the style says).
double scaledSize(Style style, const ui::TraitCollection& traits);
// The style's font at scaledSize() (fonts hold whole pixel sizes).
QFont font(Style style, const ui::TraitCollection& traits);

// What a kit label draws a run of text with.
struct Attributes {
    QFont font;
    // Fixed line height: the style's, in proportion to the font, rounded to a point.
    double lineHeight = 0;
    // Letter spacing in points: tracking × the font's size.
    double kern = 0;
    // Moves the glyphs down by this much so they sit centred in the fixed line.
    double baselineOffset = 0;
};
Attributes attributes(Style style, const QFont& font);

} // namespace PelloraUI::PelloraType
