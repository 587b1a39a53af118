#include "PelloraUI/tiles/PelloraTilePieces.h"
#include "design-system/YDDesignSystem/Metrics.h"

#include "PelloraUI/tokens/PelloraPalette.h"

#include <QStringList>

namespace PelloraUI {

namespace {

// The line reserve: an invisible sizer of the label's full line count under the label.
class LineReserve : public ui::View {
public:
    LineReserve(PelloraLabel* label, PelloraLabel* sizer) : label_(label), sizer_(sizer)
    {
        sizer_->setParent(this);
        label_->setParent(this);
    }
    QSizeF sizeThatFits(const QSizeF& size) const override
    {
        const double height = std::max(ui::fittingSize(sizer_, size.width()).height(),
                                       ui::fittingSize(label_, size.width()).height());
        return QSizeF(size.width(), height);
    }

protected:
    void layoutSubviews() override
    {
        ui::setFrame(sizer_, bounds());
        const double height = std::min(double(this->height()), ui::fittingSize(label_, width()).height());
        ui::setFrame(label_, QRectF(0, 0, width(), height));
    }

private:
    PelloraLabel* label_;
    PelloraLabel* sizer_;
};

} // namespace

PosterLabelStack::PosterLabelStack(const ComponentTheme& theme, const std::vector<QWidget*>& arranged, QWidget* parent)
    : StackView(parent), colors_(theme.state().colors)
{
    for (QWidget* view : arranged)
        addArrangedSubview(view);
    setAxis(Axis::vertical);
    setSpacing(5);
    setLayoutMargins(ui::EdgeInsets{6, 7, 6, 7});
    setCornerRadius(cornerRadius);
    setContinuousCorners(true);
    setUserInteractionEnabled(false);
    followTheme(this, theme, colors_, [this] { setBackgroundColor(PelloraColors::posterLabel(colors_)); });
}

void PelloraTileCard::place(const QRectF& bounds) const
{
    ui::setFrame(card, bounds);
    ui::setFrame(column, QRectF(QPointF(0, 0), bounds.size()).adjusted(insets.left, insets.top, -insets.right, -insets.bottom));
}

double PelloraTileCard::height(double width) const
{
    const double inner = std::max(0.0, width - insets.left - insets.right);
    return ui::fittingSize(column, inner).height() + insets.top + insets.bottom;
}

PelloraTileCard tileCard(QWidget* top, const std::vector<QWidget*>& labels, QWidget* container,
                         const ComponentTheme& theme)
{
    auto* card = new PelloraPressCard(theme, PelloraTileCard::cornerRadius);
    card->setParent(container);
    auto* labelColumn = new ui::StackView();
    labelColumn->setAxis(ui::StackView::Axis::vertical);
    labelColumn->setSpacing(YDDesignSystem::spacing().quarter);
    labelColumn->setLayoutMargins(ui::EdgeInsets{0, 2, 0, 2});
    for (QWidget* label : labels)
        labelColumn->addArrangedSubview(label);
    auto* column = new ui::StackView(card);
    column->setAxis(ui::StackView::Axis::vertical);
    column->setSpacing(YDDesignSystem::spacing().half);
    column->addArrangedSubview(top);
    column->addArrangedSubview(labelColumn);
    // Touches go to the cell.
    column->setUserInteractionEnabled(false);
    card->show();
    column->show();
    return PelloraTileCard{card, column};
}

QSizeF PelloraTileGridCell::sizeThatFits(const QSizeF& size) const
{
    return QSizeF(size.width(), tile_ ? tile_->height(size.width()) : 0);
}

void PelloraTileGridCell::layoutSubviews()
{
    if (tile_)
        tile_->place(bounds());
}

void PelloraTileGridCell::updateConfiguration()
{
    if (tile_)
        tile_->card->setPressed(isHighlighted());
}

ui::View* reservingLines(PelloraLabel* label, const ComponentTheme& theme)
{
    auto* sizer = new PelloraLabel(theme, label->style(), label->color());
    const int lines = std::max(1, label->numberOfLines());
    sizer->setNumberOfLines(lines);
    QStringList spaces;
    for (int line = 0; line < lines; ++line)
        spaces << QStringLiteral(" ");
    // The text layout breaks lines at the line separator, not at a line feed.
    sizer->setText(spaces.join(QChar(QChar::LineSeparator)));
    sizer->setAlpha(0);
    return new LineReserve(label, sizer);
}

} // namespace PelloraUI
