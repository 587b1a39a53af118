/*
 * Lays out a full-window prompt from a circled arrow, a title, a message and two stacked buttons.
 * The constructor builds and parents the views, then subscribes to the theme, which recolours the
 * circle and the arrow. Each layout pass places the buttons first, from the bottom edge up, and
 * then centres the heading block in the height left above them. The arrow is drawn as a path
 * scaled to its view's width, so its size follows from the layout.
 */
#include "Pellora/editor-host/EditorUpdateView.h"

#include "PelloraUI/tokens/PelloraPalette.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPen>

namespace Pellora {

using PelloraUI::PelloraButton;
using PelloraUI::PelloraLabel;
namespace PelloraType = PelloraUI::PelloraType;
using YDDesignSystem::ColorTokens;

namespace {

QString updateWords(const char* words)
{
    // Qt hands back the source words unchanged when no translation is installed for this context.
    return QCoreApplication::translate("EditorUpdateView", words);
}

} // namespace

// MARK: Mark

UpdateMark::UpdateMark(QWidget* parent) : ui::View(parent)
{
    setUserInteractionEnabled(false);
}

void UpdateMark::setTintColor(const ui::Color& color)
{
    tint_ = color;
    update();
}

QPainterPath UpdateMark::strokePath() const
{
    // Only the width sets the scale, so the glyph fits its view when that is square. At 34 wide a
    // unit is about 1.42.
    const double unit = width() / 24.0;
    QPainterPath path;
    path.moveTo(12 * unit, 20 * unit);
    // The stem stops at 7, half a unit below the tip at 6.5, so its flat end is hidden inside the
    // arrowhead's join.
    path.lineTo(12 * unit, 7 * unit);
    path.moveTo(6 * unit, 12.5 * unit);
    path.lineTo(12 * unit, 6.5 * unit);
    path.lineTo(18 * unit, 12.5 * unit);
    path.moveTo(5 * unit, 3.5 * unit);
    path.lineTo(19 * unit, 3.5 * unit);
    return path;
}

double UpdateMark::lineWidth() const
{
    return 1.2 * width() / 24.0;
}

void UpdateMark::draw(QPainter& painter)
{
    // The tint is resolved against the view's current traits at each paint, not when it is set.
    QPen pen(tint_.qColor(ui::traitCollection(this)), lineWidth());
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(strokePath());
}

// MARK: View

EditorUpdateView::EditorUpdateView(const YDDesignSystem::ComponentTheme& theme, std::function<void()> update,
                                   std::function<void()> back, QWidget* parent)
    : ui::View(parent)
    , mark_(new UpdateMark())
    , wash_(new ui::View(this))
    , title_(new PelloraLabel(theme, PelloraType::Style::title, &ColorTokens::textPrimary))
    , message_(new PelloraLabel(theme, PelloraType::Style::body, &ColorTokens::textSecondary))
    , updateButton_(new PelloraButton(theme, updateWords("Update"), std::nullopt, PelloraButton::Treatment::primary,
                                      PelloraButton::Size::regular, std::move(update)))
    , backButton_(new PelloraButton(theme, updateWords("Back"), std::nullopt, PelloraButton::Treatment::secondary,
                                    PelloraButton::Size::regular, std::move(back)))
{
    // The mark is created before the wash, following member order, so it can only be put inside it
    // here. Its frame is therefore relative to the wash.
    mark_->setParent(wash_);
    title_->setParent(this);
    message_->setParent(this);
    updateButton_->setParent(this);
    backButton_->setParent(this);

    title_->setText(updateWords("Update to open this edit"));
    title_->setTextAlignment(Qt::AlignHCenter);
    title_->setNumberOfLines(0);
    title_->setAccessibilityTraits(title_->accessibilityTraits() | ui::AccessibilityTrait::header);
    message_->setTextAlignment(Qt::AlignHCenter);
    message_->setNumberOfLines(0);
    updateButton_->setAccessibilityIdentifier(QStringLiteral("editor.update"));
    backButton_->setAccessibilityIdentifier(QStringLiteral("editor.updateBack"));
    // Half the side, 36 of 72, turns the square into a circle.
    wash_->setCornerRadius(metrics_.washSide / 2);
    wash_->setIsAccessibilityElement(false);

    themeSubscription_ = theme.bindToView<EditorUpdateView>(this, [](EditorUpdateView* view, const auto& state) {
        view->wash_->setBackgroundColor(state.colors.accentMuted);
        view->mark_->setTintColor(PelloraUI::PelloraColors::tint(state.colors));
    });
}

void EditorUpdateView::layoutSubviews()
{
    const QRectF area = bounds();
    // Buttons from the bottom up: a hidden update button leaves Back at the bottom.
    const double buttonWidth = std::max(1.0, area.width() - 2 * metrics_.buttonInset);
    double bottom = area.bottom() - metrics_.buttonBottom;
    double buttonsTop = bottom;
    bool first = true;
    // With both buttons 44 high in a view 600 high, Back spans 548 to 592 and Update 496 to 540,
    // leaving buttonsTop at 496.
    for (PelloraButton* button : {backButton_, updateButton_}) {
        if (button->isHidden())
            continue;
        if (!first)
            bottom -= metrics_.buttonSpacing;
        const double height = button->sizeThatFits(QSizeF(buttonWidth, -1)).height();
        ui::setFrame(button, QRectF(area.left() + metrics_.buttonInset, bottom - height, buttonWidth, height));
        bottom -= height;
        buttonsTop = bottom;
        first = false;
    }

    // The heading block, centred between the top and the buttons, never above the top.
    const double inner = std::max(1.0, area.width() - 2 * metrics_.contentInset);
    const double titleHeight = title_->sizeThatFits(QSizeF(inner, -1)).height();
    const bool hasMessage = !message_->text().isEmpty();
    const double messageHeight = hasMessage ? message_->sizeThatFits(QSizeF(inner, -1)).height() : 0;
    // An empty message takes its spacing with it, so the circle and title are centred alone.
    const double blockHeight = metrics_.washSide + metrics_.afterWash + titleHeight +
                               (hasMessage ? metrics_.spacing + messageHeight : 0);
    const double guide = buttonsTop - area.top();
    // With buttonsTop at 496, a title 30 high and no message, the block is 120 high and starts at
    // 188. A block taller than the guide starts at the top and extends downwards.
    double top = area.top() + std::max(0.0, (guide - blockHeight) / 2);

    ui::setFrame(wash_, QRectF(area.center().x() - metrics_.washSide / 2, top, metrics_.washSide, metrics_.washSide));
    // Centres the mark in the wash's own coordinates: (72 - 34) / 2 = 19 from each edge.
    const double markOrigin = (metrics_.washSide - metrics_.markSide) / 2;
    ui::setFrame(mark_, QRectF(markOrigin, markOrigin, metrics_.markSide, metrics_.markSide));
    top += metrics_.washSide + metrics_.afterWash;
    ui::setFrame(title_, QRectF(area.left() + metrics_.contentInset, top, inner, titleHeight));
    top += titleHeight + metrics_.spacing;
    ui::setFrame(message_, QRectF(area.left() + metrics_.contentInset, top, inner, messageHeight));
}

} // namespace Pellora
