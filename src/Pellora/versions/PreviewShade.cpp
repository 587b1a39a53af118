#include "Pellora/versions/PreviewShade.h"

#include <QLinearGradient>
#include <QPainter>

namespace Pellora {

PreviewShade::PreviewShade(const YDDesignSystem::ComponentTheme& theme)
{
    setUserInteractionEnabled(false);
    subscriptions().add(theme.bindToView<PreviewShade>(this, [](PreviewShade* shade, const YDDesignSystem::ThemeState& state) {
        shade->color_ = state.colors.domainColor(QStringLiteral("pellora.midnight")).qColor(shade->traitCollection());
        shade->update();
    }));
}

void PreviewShade::draw(QPainter& painter)
{
    QLinearGradient gradient(bounds().topLeft(), bounds().bottomLeft());
    for (std::size_t i = 0; i < locations.size(); ++i) {
        QColor stop = color_;
        stop.setAlphaF(float(opacities[i]));
        gradient.setColorAt(locations[i], stop);
    }
    painter.fillRect(bounds(), gradient);
}

} // namespace Pellora
