#include "platform/ui/Fonts.h"

#include <QFontDatabase>
#include <QStringList>
#include <array>
#include <cmath>
#include <mutex>

static void initUiResources()
{
    // The resources of a static library are pulled in by name.
    Q_INIT_RESOURCE(ui_resources);
}

namespace ui {

namespace {

// Sizes of each style at each text size, smallest to largest category.
constexpr std::array<std::array<double, 12>, 11> styleSizes = {{
    {31, 32, 33, 34, 36, 38, 40, 44, 48, 52, 56, 60},  // largeTitle
    {25, 26, 27, 28, 30, 32, 34, 38, 43, 48, 53, 58},  // title1
    {19, 20, 21, 22, 24, 26, 28, 34, 39, 44, 50, 56},  // title2
    {17, 18, 19, 20, 22, 24, 26, 31, 37, 43, 49, 55},  // title3
    {14, 15, 16, 17, 19, 21, 23, 28, 33, 40, 47, 53},  // headline
    {14, 15, 16, 17, 19, 21, 23, 28, 33, 40, 47, 53},  // body
    {13, 14, 15, 16, 18, 20, 22, 26, 32, 38, 44, 51},  // callout
    {12, 13, 14, 15, 17, 19, 21, 25, 30, 36, 42, 49},  // subheadline
    {12, 12, 12, 13, 15, 17, 19, 23, 27, 33, 38, 44},  // footnote
    {11, 11, 11, 12, 14, 16, 18, 22, 26, 32, 37, 43},  // caption1
    {11, 11, 11, 11, 13, 15, 17, 20, 24, 29, 34, 41},  // caption2
}};

QFont::Weight defaultWeight(TextStyle style)
{
    return style == TextStyle::headline ? QFont::DemiBold : QFont::Normal;
}

} // namespace

QString systemFontFamily() { return QStringLiteral("DejaVu Sans"); }

QFont systemFont(double size, QFont::Weight weight)
{
    registerSystemFonts();
    QFont font(systemFontFamily());
    font.setPixelSize(std::max(1, int(std::lround(size))));
    font.setWeight(weight);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QFont preferredFont(TextStyle style, const TraitCollection& traits)
{
    const auto& sizes = styleSizes[std::size_t(style)];
    return systemFont(sizes[std::size_t(traits.preferredContentSizeCategory)], defaultWeight(style));
}

double scaledValue(double value, TextStyle style, ContentSizeCategory category)
{
    const auto& sizes = styleSizes[std::size_t(style)];
    return value * sizes[std::size_t(category)] / sizes[std::size_t(ContentSizeCategory::large)];
}

QFont scaledFont(const QFont& font, TextStyle style, const TraitCollection& traits)
{
    QFont scaled = font;
    scaled.setPixelSize(
        std::max(1, int(std::lround(scaledValue(pointSize(font), style, traits.preferredContentSizeCategory)))));
    return scaled;
}

double pointSize(const QFont& font) { return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF(); }

void registerSystemFonts()
{
    static std::once_flag once;
    std::call_once(once, [] {
        initUiResources();
        for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-ExtraLight.ttf"})
            QFontDatabase::addApplicationFont(QStringLiteral(":/ui/fonts/") + QLatin1String(file));
    });
}

} // namespace ui
