#include "YDVideoEditorCore/drawing/CaptionRasterTypes.h"

#include "YDVideoEditorCore/drawing/CaptionFonts.h"

#include "edit-model/YDVideoEditModel/values/EditColor.h"
#include "platform/text/TextDevice.h"

#include <QHash>

#include <cmath>
#include <functional>

namespace YDVideoEditorCore {

namespace {

double round64(double value)
{
    return std::round(value * 64) / 64;
}

void combine(std::size_t& seed, std::size_t value)
{
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

std::size_t hashNumber(double value)
{
    return std::hash<double>{}(value == 0 ? 0.0 : value);
}

std::size_t hashColor(const std::optional<QColor>& color)
{
    return color ? std::size_t(color->rgba64()) + 1 : 0;
}

std::size_t hashRect(const QRectF& rect)
{
    const QRectF normal = rect.normalized();
    std::size_t seed = 0;
    combine(seed, hashNumber(normal.x()));
    combine(seed, hashNumber(normal.y()));
    combine(seed, hashNumber(normal.width()));
    combine(seed, hashNumber(normal.height()));
    return seed;
}

double extent(const CaptionDrawing& drawing)
{
    const double shadow =
        drawing.shadow ? drawing.shadowBlur * 1.5 + std::max(std::abs(drawing.shadowOffset.width()),
                                                             std::abs(drawing.shadowOffset.height()))
                       : 0;
    const double glow = drawing.glow ? drawing.glowRadius * 2 : 0;
    return std::max(shadow, glow);
}

std::optional<QColor> parsed(const QString& text)
{
    if (const auto color = YDVideoEditModel::EditColor::fromHex(text))
        return color->cgColor();
    return std::nullopt;
}

} // namespace

CaptionDrawing CaptionDrawing::scaled(double factor) const
{
    CaptionDrawing copy = *this;
    copy.font.setPointSizeF(std::max(round64(text::pixelSize(font) * factor), 1.0 / 64));
    copy.kern = round64(kern * factor);
    copy.lineHeight = round64(lineHeight * factor);
    copy.strokeWidth = round64(strokeWidth * factor);
    copy.shadowBlur = round64(shadowBlur * factor);
    copy.shadowOffset = QSizeF(round64(shadowOffset.width() * factor), round64(shadowOffset.height() * factor));
    copy.glowRadius = round64(glowRadius * factor);
    return copy;
}

double CaptionDrawing::margin() const
{
    return std::ceil(extent(*this) + strokeWidth + 2);
}

double CaptionDrawing::layoutWidth(double maximumWidth, double paddingWidth) const
{
    return std::max(text::pixelSize(font), maximumWidth - 2 * (extent(*this) + strokeWidth + paddingWidth));
}

CaptionDrawing CaptionDrawing::forLook(const YDVideoEditModel::CaptionLook& look, double size)
{
    CaptionDrawing drawing;
    drawing.font = CaptionFonts::font(look.font, size);
    drawing.kern = look.letterSpacing * size;
    drawing.lineHeight = look.lineHeight * size;
    if (look.stroke && look.stroke->width > 0) {
        drawing.stroke = parsed(look.stroke->color);
        drawing.strokeWidth = look.stroke->width * size;
    }
    if (look.shadow && look.shadow->opacity > 0) {
        if (auto color = parsed(look.shadow->color)) {
            color->setAlphaF(float(std::clamp(look.shadow->opacity, 0.0, 1.0)));
            drawing.shadow = color;
        }
        drawing.shadowBlur = look.shadow->blur * size;
        drawing.shadowOffset = QSizeF(look.shadow->x * size, -(look.shadow->y * size));
    }
    if (look.glow && look.glow->radius > 0) {
        drawing.glow = parsed(look.glow->color);
        drawing.glowRadius = look.glow->radius * size;
    }
    return drawing;
}

std::size_t CaptionRasterKeyHash::operator()(const CaptionRasterKey& key) const
{
    std::size_t seed = 0;
    for (const CaptionWordSpec& word : key.words) {
        combine(seed, qHash(word.text));
        combine(seed, hashColor(word.fill));
        combine(seed, hashColor(word.highlight));
    }
    const CaptionDrawing& drawing = key.drawing;
    combine(seed, qHash(drawing.font));
    combine(seed, hashNumber(text::pixelSize(drawing.font)));
    for (const double value : {drawing.kern, drawing.lineHeight, drawing.strokeWidth, drawing.shadowBlur,
                               drawing.shadowOffset.width(), drawing.shadowOffset.height(), drawing.glowRadius,
                               key.maximumWidth, key.padding.width(), key.padding.height()})
        combine(seed, hashNumber(value));
    combine(seed, hashColor(drawing.stroke));
    combine(seed, hashColor(drawing.shadow));
    combine(seed, hashColor(drawing.glow));
    return seed;
}

std::size_t CaptionShapeKeyHash::operator()(const CaptionShapeKey& key) const
{
    std::size_t seed = key.rects ? key.rects->size() + 1 : 0;
    if (key.rects)
        for (const QRectF& rect : *key.rects)
            combine(seed, hashRect(rect));
    combine(seed, hashNumber(key.size.width()));
    combine(seed, hashNumber(key.size.height()));
    combine(seed, hashNumber(key.radius));
    combine(seed, hashColor(key.color));
    return seed;
}

} // namespace YDVideoEditorCore
