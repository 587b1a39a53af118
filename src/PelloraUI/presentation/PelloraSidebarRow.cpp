/*
 * Keeps one sidebar row's parts, geometry and colours in step with its content and state.
 * configure stores the content, builds the parts the first time, and works out the leading inset
 * and least height. place turns those into positions for both sizeThatFits and layoutSubviews, so
 * the measured height and the actual layout follow the same arithmetic. Hover, selection,
 * drag-over, theme and light or dark changes all end in applyLook, which works from the stored
 * flags and does nothing until parts, colours and content are there. It also sets dropLook_, which
 * draw reads to decide on the border.
 */
#include "PelloraUI/presentation/PelloraSidebarRow.h"

#include "PelloraUI/tokens/PelloraPalette.h"

#include <QLocale>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace PelloraUI {

PelloraSidebarRow::PelloraSidebarRow(QWidget* parent) : ui::View(parent) {}

// Runs once, from the first configure; later calls reuse these parts, so the theme passed to them
// has no effect.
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
        // Labels and symbols take no input of their own, so a click anywhere lands on the row, and
        // disclosureContains tells which area was hit.
        label->setUserInteractionEnabled(false);
    }
    // A title too long for the row at a large text size wraps, and the row grows.
    parts.title->setNumberOfLines(0);
    // The symbols keep their slots at every text size, drawn smaller to fit them.
    for (PelloraSymbolView* symbol : {parts.disclosure, parts.symbol}) {
        symbol->setUserInteractionEnabled(false);
        symbol->setScalesToFit(true);
    }
    // The callback ignores its argument because applyLook asks isHovered() itself and weighs it
    // against selection and drag-over.
    hover_ = new PelloraHover([this](bool) { applyLook(); });
    hover_->setParent(this);
    hover_->attach(this);
    // The accent border is resolved against the current traits while drawing, so a switch between
    // light and dark needs a fresh pass and repaint.
    ui::registerForTraitChanges(this, ui::Trait::userInterfaceStyle, [this](QWidget*, const ui::TraitCollection&) {
        applyLook();
    });
    // Stored before the theme is bound, so a callback that arrives at once already finds the
    // parts. colors_ is filled only by that callback.
    parts_ = parts;
    subscriptions().add(theme.bindToView<ui::View>(this, [this](ui::View*, const YDDesignSystem::ThemeState& state) {
        colors_ = state.colors;
        applyLook();
    }));
}

void PelloraSidebarRow::configure(const PelloraSidebarRowContent& content, const ComponentTheme& theme)
{
    // Set before buildParts, because applyLook returns early without content.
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
        // Depth is held to 0 through 4, so deeper folders stop moving right. At depth 2 with a
        // disclosure the row starts at 10 + 2 * 16 = 42, and its folder symbol at 42 + 12 + 10 =
        // 64.
        const int depth = std::clamp(content.depth, 0, style_.maximumDepth);
        leading_ = (content.disclosure ? style_.folderBaseWithDisclosure : style_.folderBase)
                   + depth * style_.indentPerLevel;
        setAccessibilityLabel(content.title);
        // Clears the count a reused row may still carry from a main entry.
        setAccessibilityValue(QString());
        minimumHeight_ = content.height();
    } else {
        parts.disclosure->hide();
        parts.symbol->show();
        parts.symbol->setSymbol(content.symbol);
        parts.title->setStyle(PelloraType::Style::label);
        parts.title->setText(content.title);
        // Without a count the text is empty and the label hides; a count of 0 still shows as "0".
        const QString count = content.count ? QLocale().toString(*content.count) : QString();
        parts.count->setText(count);
        parts.count->setVisible(!count.isEmpty());
        leading_ = style_.inset;
        setAccessibilityLabel(content.title);
        setAccessibilityValue(count);
        minimumHeight_ = content.height();
    }
    // This replaces the whole trait set, dropping the selected flag, so applyLook has to come
    // afterwards to put it back.
    setAccessibilityTraits(ui::AccessibilityTrait::button);
    setNeedsLayout();
    applyLook();
}

// Repeated calls with the same value, as during a drag, cost nothing. A value set before the first
// configure is kept and takes effect once the look can be applied.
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
    // A main row may hold the drop flag too, but only a folder shows it. The drop look wins over
    // selection and hover.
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
    // A main row's symbol comes from configure and is left alone here.
    if (folder)
        parts_->symbol->setSymbol(dropLook_ ? PelloraSymbol::folderOpen : PelloraSymbol::folder);
    ui::AccessibilityTraits traits = accessibilityTraits();
    traits.setFlag(ui::AccessibilityTrait::selected, selected_);
    setAccessibilityTraits(traits);
    update();
}

// Needs parts_; both callers check it first. For a main row 240 wide with a count 20 wide, the
// symbol sits at 10, the title starts at 10 + 18 + 10 = 38 and ends at 230 - 20 - 10 = 200,
// leaving it 162.
PelloraSidebarRow::Placed PelloraSidebarRow::place(double width) const
{
    Placed placed;
    double x = leading_;
    const double right = width - style_.inset;
    // Hidden parts take no room.
    if (parts_->disclosure->isVisibleTo(this)) {
        placed.disclosureX = x;
        x += style_.disclosureSize + style_.spacing;
    }
    // isVisibleTo(this) ignores whether the row itself is on screen, so a row can be measured
    // before it is shown.
    if (parts_->symbol->isVisibleTo(this)) {
        placed.symbolX = x;
        x += style_.symbolSize + style_.spacing;
    }
    double titleRight = right;
    if (parts_->count->isVisibleTo(this)) {
        placed.count = parts_->count->sizeThatFits(QSizeF(right - x, -1));
        titleRight = right - placed.count.width() - style_.spacing;
    }
    placed.titleX = x;
    // The count is measured first because the title wraps in what remains. In a very narrow row
    // that is 0, not a negative width.
    placed.titleWidth = std::max(0.0, titleRight - x);
    placed.titleHeight = parts_->title->sizeThatFits(QSizeF(placed.titleWidth, -1)).height();
    placed.height = std::max({minimumHeight_, placed.titleHeight, placed.count.height(), style_.symbolSize});
    return placed;
}

QSizeF PelloraSidebarRow::sizeThatFits(const QSizeF& size) const
{
    if (!parts_)
        return QSizeF(size.width(), minimumHeight_);
    // Rounded up so that a fractional text height is not cut off.
    return QSizeF(size.width(), std::ceil(place(size.width()).height));
}

void PelloraSidebarRow::layoutSubviews()
{
    if (!parts_)
        return;
    // Parts are centred on the row's actual height, which may differ from the height place works
    // out.
    const double mid = height() / 2;
    const Placed placed = place(width());
    if (placed.disclosureX)
        ui::setFrame(parts_->disclosure, QRectF(*placed.disclosureX, mid - style_.disclosureSize / 2, style_.disclosureSize,
                                                style_.disclosureSize));
    if (placed.symbolX)
        ui::setFrame(parts_->symbol,
                     QRectF(*placed.symbolX, mid - style_.symbolSize / 2, style_.symbolSize, style_.symbolSize));
    if (parts_->count->isVisibleTo(this))
        ui::setFrame(parts_->count, QRectF(width() - style_.inset - placed.count.width(), mid - placed.count.height() / 2,
                                           placed.count.width(), placed.count.height()));
    ui::setFrame(parts_->title, QRectF(placed.titleX, mid - placed.titleHeight / 2, placed.titleWidth, placed.titleHeight));
}

void PelloraSidebarRow::draw(QPainter& painter)
{
    if (!dropLook_ || !colors_)
        return;
    // A pen strokes half its width to either side of the path. Moving the path in by 1 keeps the
    // 2-point border inside the bounds, and the radius shrinks by the same amount to stay
    // concentric.
    const double inset = style_.dropBorderWidth / 2;
    QPen pen(colors_->accent.qColor(traitCollection()), style_.dropBorderWidth);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(ui::continuousRoundedRect(bounds().adjusted(inset, inset, -inset, -inset), style_.cornerRadius - inset));
}

// Uses the frame from the last layout and accepts the row's full height. A disclosure at x 10 to
// 22 takes clicks from 5 to 27.
bool PelloraSidebarRow::disclosureContains(const QPointF& point) const
{
    if (!parts_ || !parts_->disclosure->isVisibleTo(this))
        return false;
    const QRectF frame = ui::frame(parts_->disclosure);
    return point.x() >= frame.left() - style_.disclosureSlop && point.x() <= frame.right() + style_.disclosureSlop
           && point.y() >= 0 && point.y() <= height();
}

} // namespace PelloraUI
