#include "PelloraUI/controls/PelloraTextField.h"

#include "platform/ui/FocusVisibility.h"

#include "PelloraUI/controls/PelloraEntryStyle.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "PelloraUI/tokens/PelloraPalette.h"

#include <QPainter>
#include <cmath>

namespace PelloraUI {

namespace {

ColorKey fillFor(PelloraTextField::Kind::Case kind)
{
    switch (kind) {
    case PelloraTextField::Kind::Case::code:
        return &ColorTokens::surfaceBgSecondary;
    case PelloraTextField::Kind::Case::dialog:
        return ColorKey::kit(QStringLiteral("pellora.dialogField"));
    default:
        return &ColorTokens::surfaceBg;
    }
}

} // namespace

PelloraTextField::PelloraTextField(const ComponentTheme& theme, Kind kind, QString placeholder)
    : kind_(kind),
      symbol_(kind.kind == Kind::Case::search ? std::optional(PelloraSymbol::search) : kind.symbol),
      fill_(fillFor(kind.kind)), placeholder_(std::move(placeholder)), colors_(theme.state().colors),
      field_(new ui::TextField(this))
{
    setCornerRadius(cornerRadius);
    setContinuousCorners(true);
    // The box takes the focus for its field and rings round its rounded outline.
    setFocusProxy(field_);
    field_->setClearButtonMode(ui::TextFieldViewMode::whileEditing);
    field_->setAccessibleName(placeholder_);
    switch (kind_.kind) {
    case Kind::Case::search:
        field_->setReturnKeyType(ui::ReturnKeyType::search);
        field_->setAutocapitalizationType(ui::TextAutocapitalization::none);
        break;
    case Kind::Case::code:
        field_->setReturnKeyType(ui::ReturnKeyType::done);
        field_->setAutocapitalizationType(ui::TextAutocapitalization::allCharacters);
        field_->setInputMethodHints(Qt::ImhLatinOnly | Qt::ImhNoPredictiveText | Qt::ImhUppercaseOnly);
        break;
    default:
        field_->setReturnKeyType(ui::ReturnKeyType::done);
        break;
    }
    setMinimumHeight(int(minimumHeight));
    followTextSize(this, [this] { applyLook(); });
    followTheme(this, theme, colors_, [this] { applyLook(); });
}

QPainterPath PelloraTextField::focusHaloShape() const
{
    return ui::focusRingShape(bounds(), cornerRadius, true);
}

void PelloraTextField::setPlaceholder(const QString& placeholder)
{
    placeholder_ = placeholder;
    field_->setAccessibleName(placeholder);
    applyLook();
}

void PelloraTextField::setRefused(bool refused)
{
    refused_ = refused;
    applyLook();
}

void PelloraTextField::applyLook()
{
    const ui::TraitCollection traits = traitCollection();
    setBackgroundColor(fill_(colors_));
    if (!isCode())
        YDDesignSystem::applyShadow(*this, PelloraElevation::card(colors_), traits);
    border_ = colors_.destructive.qColor(traits);
    applyEntryStyle(field_, PelloraEntryStyle{PelloraType::font(style(), traits), colors_.textPrimary.qColor(traits),
                                              PelloraColors::tint(colors_).qColor(traits),
                                              colors_.textMuted.qColor(traits)});
    field_->setPlaceholderText(placeholder_);
    if (symbol_) {
        const double points = std::round(ui::scaledValue(17, ui::TextStyle::body, traits.preferredContentSizeCategory));
        symbolImage_ = tinted(PelloraGlyphs::image(PelloraSymbols::glyph(*symbol_), points, devicePixelRatioF()),
                              colors_.textMuted.qColor(traits));
    } else {
        symbolImage_ = QImage();
    }
    updateGeometry();
    setNeedsLayout();
    update();
}

QSizeF PelloraTextField::sizeThatFits(const QSizeF& size) const
{
    const double quarter = YDDesignSystem::spacing().quarter;
    const double text = QFontMetricsF(field_->font()).height() + 8;
    return QSizeF(size.width() > 0 ? size.width() : 280, std::max(minimumHeight, std::ceil(text + 2 * quarter)));
}

QSize PelloraTextField::sizeHint() const
{
    const QSizeF fits = sizeThatFits(QSizeF(-1, -1));
    return QSize(int(fits.width()), int(fits.height()));
}

void PelloraTextField::layoutSubviews()
{
    const double inset = YDDesignSystem::spacing().threeQuarters, quarter = YDDesignSystem::spacing().quarter;
    const double half = YDDesignSystem::spacing().half;
    double left = inset;
    if (!symbolImage_.isNull())
        left += symbolImage_.width() / symbolImage_.devicePixelRatio() + half;
    ui::setFrame(field_, QRectF(left, quarter, std::max(0.0, width() - left - inset), std::max(0.0, height() - 2 * quarter)));
    if (!isCode()) {
        ui::Shadow shadow = layerShadow();
        QPainterPath path;
        path.addRoundedRect(bounds(), cornerRadius, cornerRadius);
        shadow.path = path;
        setLayerShadow(shadow);
    }
}

void PelloraTextField::draw(QPainter& painter)
{
    if (!symbolImage_.isNull()) {
        const QSizeF side = QSizeF(symbolImage_.size()) / symbolImage_.devicePixelRatio();
        painter.drawImage(QRectF(QPointF(YDDesignSystem::spacing().threeQuarters, (height() - side.height()) / 2), side),
                          symbolImage_);
    }
    if (refused_) {
        painter.setPen(QPen(border_, refusedBorder));
        painter.setBrush(Qt::NoBrush);
        const double half = refusedBorder / 2;
        painter.drawRoundedRect(bounds().adjusted(half, half, -half, -half), cornerRadius - half, cornerRadius - half);
    }
}

} // namespace PelloraUI
