#include "PelloraUI/presentation/PelloraSidebarRow.h"

#include "PelloraUI/tokens/PelloraPalette.h"

#include <QLocale>
#include <QPainter>
#include <algorithm>

namespace PelloraUI {

PelloraSidebarRow::PelloraSidebarRow(QWidget* parent) : ui::View(parent) {}

void PelloraSidebarRow::buildParts(const ComponentTheme& theme)
{
    Parts parts{
        new PelloraSymbolView(theme, PelloraSymbol::chevron, PelloraSymbolSize::tiny, ColorKey(&ColorTokens::textMuted), this),
        new PelloraSymbolView(theme, PelloraSymbol::folder, PelloraSymbolSize::regular,
                              ColorKey::kit(QStringLiteral("pellora.tint")), this),
        new PelloraLabel(theme, PelloraType::Style::label, ColorKey(&ColorTokens::textPrimary)),
        new PelloraLabel(theme, PelloraType::Style::captionStrong, ColorKey(&ColorTokens::textSecondary)),
    };
    for (PelloraLabel* label : {parts.title, parts.count}) {
        label->setParent(this);
        label->setNumberOfLines(1);
        label->setUserInteractionEnabled(false);
    }
    parts.disclosure->setUserInteractionEnabled(false);
    parts.symbol->setUserInteractionEnabled(false);
    hover_ = new PelloraHover([this](bool) { applyLook(); });
    hover_->setParent(this);
    hover_->attach(this);
    ui::registerForTraitChanges(this, ui::Trait::userInterfaceStyle, [this](QWidget*, const ui::TraitCollection&) {
        applyLook();
    });
    parts_ = parts;
    subscriptions().add(theme.bindToView<ui::View>(this, [this](ui::View*, const YDDesignSystem::ThemeState& state) {
        colors_ = state.colors;
        applyLook();
    }));
}

void PelloraSidebarRow::configure(const PelloraSidebarRowContent& content, const ComponentTheme& theme)
{
    content_ = content;
    if (!parts_)
        buildParts(theme);
    Parts& parts = *parts_;
    if (content.kind == PelloraSidebarRowContent::Kind::folder) {
        parts.disclosure->setVisible(content.disclosure.has_value());
        if (content.disclosure)
            parts.disclosure->setSymbol(*content.disclosure == PelloraSidebarDisclosure::expanded ? PelloraSymbol::expand
                                                                                                  : PelloraSymbol::chevron);
        parts.symbol->show();
        parts.title->setStyle(PelloraType::Style::sidebarTreeRow);
        parts.title->setText(content.title);
        parts.count->hide();
        const int depth = std::clamp(content.depth, 0, style_.maximumDepth);
        leading_ = (content.disclosure ? style_.folderBaseWithDisclosure : style_.folderBase)
                   + depth * style_.indentPerLevel;
        setAccessibilityLabel(content.title);
        setAccessibilityValue(QString());
        minimumHeight_ = content.height();
    } else {
        parts.disclosure->hide();
        parts.symbol->show();
        parts.symbol->setSymbol(content.symbol);
        parts.title->setStyle(PelloraType::Style::label);
        parts.title->setText(content.title);
        const QString count = content.count ? QLocale().toString(*content.count) : QString();
        parts.count->setText(count);
        parts.count->setVisible(!count.isEmpty());
        leading_ = style_.inset;
        setAccessibilityLabel(content.title);
        setAccessibilityValue(count);
        minimumHeight_ = content.height();
    }
    setAccessibilityTraits(ui::AccessibilityTrait::button);
    setNeedsLayout();
    applyLook();
}

void PelloraSidebarRow::setDropTarget(bool target)
{
    if (target == dropTarget_)
        return;
    dropTarget_ = target;
    applyLook();
}

void PelloraSidebarRow::setSelected(bool selected)
{
    selected_ = selected;
    applyLook();
}

void PelloraSidebarRow::applyLook()
{
    if (!parts_ || !colors_ || !content_)
        return;
    ++applications_;
    const bool folder = content_->kind == PelloraSidebarRowContent::Kind::folder;
    dropLook_ = dropTarget_ && folder;
    if (dropLook_)
        setBackgroundColor(colors_->accentMuted);
    else if (selected_ || isHovered())
        setBackgroundColor(colors_->surfaceBgSecondary);
    else
        setBackgroundColor(ui::Color::clear());
    setCornerRadius(style_.cornerRadius);
    setContinuousCorners(true);
    parts_->title->setColor(dropLook_ ? ColorKey::kit(QStringLiteral("pellora.tint")) : ColorKey(&ColorTokens::textPrimary));
    if (folder)
        parts_->symbol->setSymbol(dropLook_ ? PelloraSymbol::folderOpen : PelloraSymbol::folder);
    ui::AccessibilityTraits traits = accessibilityTraits();
    traits.setFlag(ui::AccessibilityTrait::selected, selected_);
    setAccessibilityTraits(traits);
    update();
}

QSizeF PelloraSidebarRow::sizeThatFits(const QSizeF& size) const { return QSizeF(size.width(), minimumHeight_); }

void PelloraSidebarRow::layoutSubviews()
{
    if (!parts_)
        return;
    const double mid = height() / 2;
    double x = leading_;
    const double right = width() - style_.inset;
    auto place = [&](QWidget* view, double side) {
        ui::setFrame(view, QRectF(x, mid - side / 2, side, side));
        x += side + style_.spacing;
    };
    // Hidden parts take no room.
    if (parts_->disclosure->isVisibleTo(this))
        place(parts_->disclosure, style_.disclosureSize);
    if (parts_->symbol->isVisibleTo(this))
        place(parts_->symbol, style_.symbolSize);
    double titleRight = right;
    if (parts_->count->isVisibleTo(this)) {
        const QSizeF count = parts_->count->sizeThatFits(QSizeF(right - x, height()));
        ui::setFrame(parts_->count, QRectF(right - count.width(), mid - count.height() / 2, count.width(), count.height()));
        titleRight = right - count.width() - style_.spacing;
    }
    const QSizeF title = parts_->title->sizeThatFits(QSizeF(std::max(0.0, titleRight - x), height()));
    ui::setFrame(parts_->title, QRectF(x, mid - title.height() / 2, std::max(0.0, titleRight - x), title.height()));
}

void PelloraSidebarRow::draw(QPainter& painter)
{
    if (!dropLook_ || !colors_)
        return;
    const double inset = style_.dropBorderWidth / 2;
    QPen pen(colors_->accent.qColor(traitCollection()), style_.dropBorderWidth);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(ui::continuousRoundedRect(bounds().adjusted(inset, inset, -inset, -inset), style_.cornerRadius - inset));
}

bool PelloraSidebarRow::disclosureContains(const QPointF& point) const
{
    if (!parts_ || !parts_->disclosure->isVisibleTo(this))
        return false;
    const QRectF frame = ui::frame(parts_->disclosure);
    return point.x() >= frame.left() - style_.disclosureSlop && point.x() <= frame.right() + style_.disclosureSlop
           && point.y() >= 0 && point.y() <= height();
}

} // namespace PelloraUI
