#include "YDVideoCapture/views/RecordingTheme.h"

namespace YDVideoCapture {

RecordingTheme::RecordingTheme(RecordingAppearance look) : appearance(std::move(look)) {}

RecordingTheme RecordingTheme::placeholderTheme()
{
    return RecordingTheme(RecordingAppearance(QColor(Qt::white)));
}

std::optional<QImage> RecordingTheme::icon(RecordingIcon which, double points, ui::SymbolWeight weight) const
{
    if (appearance.icon)
        if (auto image = appearance.icon(which, points); image && !image->isNull())
            return image;
    const QImage mask = ui::systemSymbolImage(symbolName(which), points, weight);
    if (mask.isNull())
        return std::nullopt;
    return mask;
}

std::vector<QColor> RecordingTheme::gradientColors() const
{
    std::vector<QColor> colors = appearance.gradient.empty() ? std::vector<QColor>{appearance.accent} : appearance.gradient;
    if (colors.size() == 1)
        colors.push_back(colors.front());
    return colors;
}

QColor RecordingTheme::accentText() const
{
    const QColor accent = appearance.accent.toRgb();
    // A grey accent reads by its level; any other by its luma.
    const bool grey = accent.redF() == accent.greenF() && accent.greenF() == accent.blueF();
    const double level = grey ? accent.redF() : 0.2126 * accent.redF() + 0.7152 * accent.greenF() + 0.0722 * accent.blueF();
    return level > 0.6 ? QColor(Qt::black) : QColor(Qt::white);
}

} // namespace YDVideoCapture
