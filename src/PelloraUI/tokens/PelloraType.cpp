#include "PelloraUI/tokens/PelloraType.h"

#include <QFontMetricsF>
#include <array>
#include <cmath>

namespace PelloraUI::PelloraType {

namespace {

struct Row {
    double size;
    double lineHeight;
    QFont::Weight weight;
    ui::TextStyle scalesWith;
};

using TS = ui::TextStyle;
constexpr QFont::Weight bold = QFont::Bold, semibold = QFont::DemiBold, regular = QFont::Normal,
                        medium = QFont::Medium;

// In declaration order of Style.
constexpr std::array<Row, 34> rows{{
    {44, 54, bold, TS::largeTitle},      // wordmark
    {34, 42, bold, TS::largeTitle},      // largeTitle
    {30, 37, bold, TS::title1},          // title
    {21, 26, semibold, TS::title3},      // cardTitle
    {18, 22, semibold, TS::title3},      // name
    {16, 20, semibold, TS::callout},     // nameSmall
    {17, 22, semibold, TS::headline},    // headline
    {17, 23, regular, TS::body},         // bodyLarge
    {16, 22, regular, TS::callout},      // body
    {15, 19, semibold, TS::callout},     // callout
    {14, 18, semibold, TS::subheadline}, // label
    {14, 18, semibold, TS::subheadline}, // figure
    {13, 17, semibold, TS::subheadline}, // chip
    {14, 20, regular, TS::subheadline},  // moment
    {13, 18, regular, TS::footnote},     // footnote
    {13, 16, semibold, TS::footnote},    // footnoteStrong
    {15, 19, semibold, TS::footnote},    // section
    {13, 18, semibold, TS::footnote},    // time
    {12, 16, regular, TS::caption1},     // caption
    {12, 15, semibold, TS::caption1},    // captionStrong
    {11, 13, semibold, TS::caption2},    // small
    {11, 13, semibold, TS::caption2},    // count
    {25, 32, regular, TS::title2},       // quote
    {19, 26, regular, TS::title3},       // spokenLine
    {17, 23, regular, TS::body},         // spoken
    {16, 22, regular, TS::callout},      // spokenSmall
    {14, 18, regular, TS::subheadline},  // spokenCaption
    {34, 42, bold, TS::largeTitle},      // tagline
    {30, 37, semibold, TS::title1},      // display
    {56, 68, semibold, TS::largeTitle},  // numeral
    {13, 18, medium, TS::subheadline},   // sidebarTreeRow
    {17, 22, bold, TS::headline},        // toolbarTitle
    {34, 41, bold, TS::largeTitle},      // signInWordmark
    {22, 28, bold, TS::title2},          // sidebarWordmark
}};

const Row& row(Style style) { return rows[std::size_t(style)]; }

} // namespace

const std::vector<Style>& allStyles()
{
    static const std::vector<Style> styles = [] {
        std::vector<Style> all;
        for (std::size_t i = 0; i < rows.size(); ++i)
            all.push_back(Style(i));
        return all;
    }();
    return styles;
}

double size(Style style) { return row(style).size; }
double lineHeight(Style style) { return row(style).lineHeight; }
QFont::Weight weight(Style style) { return row(style).weight; }
ui::TextStyle textStyle(Style style) { return row(style).scalesWith; }

double tracking(Style style)
{
    switch (style) {
    case Style::wordmark:
    case Style::signInWordmark:
    case Style::sidebarWordmark:
        return -0.02;
    default:
        return 0;
    }
}

bool usesMonospacedDigits(Style style)
{
    return style == Style::figure || style == Style::time || style == Style::count || style == Style::numeral;
}

std::optional<double> maximumScale(Style style)
{
    switch (style) {
    case Style::wordmark:
    case Style::tagline:
    case Style::numeral:
    case Style::signInWordmark:
        return 1.3;
    default:
        return std::nullopt;
    }
}

QFont baseFont(Style style, double pointSize)
{
    QFont font = ui::systemFont(pointSize, weight(style));
    // The bundled family's digits are all one width already; ask for it all the same so a
    // substitute family keeps figures aligned.
    if (usesMonospacedDigits(style))
        font.setStyleHint(QFont::SansSerif, QFont::PreferMatch);
    return font;
}

double scaledSize(Style style, const ui::TraitCollection& traits)
{
    const double scaled = ui::scaledValue(size(style), textStyle(style), traits.preferredContentSizeCategory);
    if (auto cap = maximumScale(style))
        return std::min(scaled, size(style) * *cap);
    return scaled;
}

QFont font(Style style, const ui::TraitCollection& traits) { return baseFont(style, scaledSize(style, traits)); }

Attributes attributes(Style style, const QFont& font)
{
    const double points = ui::pointSize(font);
    const double fixedLine = std::round(lineHeight(style) / size(style) * points);
    const QFontMetricsF metrics(font);
    return Attributes{font, fixedLine, tracking(style) * points, (fixedLine - metrics.height()) * 0.5};
}

} // namespace PelloraUI::PelloraType
