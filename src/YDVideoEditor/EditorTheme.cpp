#include "YDVideoEditor/EditorTheme.h"

#include <QPainter>
#include <algorithm>

namespace YDVideoEditor {

QFont EditorTheme::monospacedDigitsFont(double points, QFont::Weight weight) const
{
    return appearance.uiFont(points, weight);
}

QFont EditorTheme::scaledFont(ui::TextStyle style, const std::function<QFont(double)>& base,
                              const ui::TraitCollection& traits) const
{
    ui::TraitCollection large = traits;
    large.preferredContentSizeCategory = ui::ContentSizeCategory::large;
    const double reference = ui::pointSize(ui::preferredFont(style, large));
    const double scaled = ui::scaledValue(reference, style, traits.preferredContentSizeCategory);
    return base(std::min(scaled, 1.6 * reference));
}

QFont EditorTheme::weightedScaledFont(ui::TextStyle style, QFont::Weight weight, const ui::TraitCollection& traits) const
{
    if (!appearance.speechFont)
        return scaledFont(style, [&](double points) { return appearance.uiFont(points, weight); }, traits);
    const QFont face = *appearance.speechFont;
    return scaledFont(style, [&](double points) {
        QFont font = face;
        font.setPixelSize(std::max(1, int(std::lround(points))));
        if (weight >= QFont::DemiBold)
            font.setBold(true);
        return font;
    }, traits);
}

QImage EditorTheme::image(EditorIcon icon, double points, ui::SymbolWeight weight, double devicePixelRatio) const
{
    return image(icon, points, symbol(icon), weight, devicePixelRatio);
}

QImage EditorTheme::image(EditorIcon icon, double points, const QString& fallbackSymbol, ui::SymbolWeight weight,
                          double devicePixelRatio) const
{
    if (appearance.icon) {
        if (auto picture = appearance.icon(icon, points); picture && !picture->isNull())
            return templateImage(*picture);
    }
    return ui::systemSymbolImage(fallbackSymbol, points, weight, devicePixelRatio);
}

QImage templateImage(const QImage& image) { return ui::tintedMask(image, Qt::black); }

} // namespace YDVideoEditor
