/*
 * Shows figures with their names in equal cells, side by side or stacked, with a hairline before
 * each cell but the first. setStats either hands new words to the present columns or rebuilds them
 * all; applyAxis then sets the direction of cells and hairlines, and colourHairlines passes on the
 * theme's border colour. Both are needed after a rebuild, because a new column knows neither.
 * Measuring and layout divide the view by the same column count, so they have to change together.
 */
#include "PelloraUI/earnings/PelloraStatsView.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace PelloraUI {

namespace {

// A comparison by order: this category and all larger ones stack the columns.
bool isStatsAccessibilitySize(const ui::TraitCollection& traits)
{
    return traits.preferredContentSizeCategory >= ui::ContentSizeCategory::accessibilityMedium;
}

double displayScale(const QWidget* widget)
{
    return widget->devicePixelRatioF();
}

} // namespace

// Scale 2 gives 0.5 points. The division happens only above 1, so a scale of zero cannot reach it.
double PelloraStatsView::hairlineThickness(double scale) { return scale > 1 ? 1.0 / scale : 1.0; }

PelloraStatsView::StatColumn::StatColumn(const ComponentTheme& theme, const Stat& stat, bool showsHairline,
                                         const Metrics& metrics)
    : metrics_(metrics), showsHairline_(showsHairline),
      figure_(new PelloraLabel(theme, PelloraType::Style::name, &ColorTokens::textPrimary)),
      name_(new PelloraLabel(theme, PelloraType::Style::caption, &ColorTokens::textSecondary))
{
    figure_->setParent(this);
    figure_->setTextAlignment(Qt::AlignHCenter);
    figure_->setNumberOfLines(1);
    figure_->setMinimumScaleFactor(metrics_.figureMinimumScale);
    name_->setParent(this);
    name_->setTextAlignment(Qt::AlignHCenter);
    setIsAccessibilityElement(true);
    // The first words take the same path as later ones, which also sets the spoken label. Both
    // labels must exist by now.
    setStat(stat);
}

void PelloraStatsView::StatColumn::setHairlineAxis(Axis axis)
{
    axis_ = axis;
    setNeedsLayout();
}

void PelloraStatsView::StatColumn::setHairlineColor(const QColor& color)
{
    hairlineColor_ = color;
    update();
}

QRectF PelloraStatsView::StatColumn::hairlineFrame() const
{
    const double thickness = hairlineThickness(displayScale(this));
    // In a column 50 points high the upright line runs from 10 to 40. The lying one spans the full
    // width.
    if (axis_ == Axis::vertical)
        return QRectF(0, metrics_.hairlineStart * height(), thickness, metrics_.hairlineLength * height());
    return QRectF(0, 0, width(), thickness);
}

void PelloraStatsView::StatColumn::draw(QPainter& painter)
{
    if (showsHairline_)
        painter.fillRect(hairlineFrame(), hairlineColor_);
}

QSizeF PelloraStatsView::StatColumn::sizeThatFits(const QSizeF& size) const
{
    const ui::EdgeInsets& in = metrics_.labelInsets;
    const double inner = std::max(1.0, size.width() - in.left - in.right);
    // The figure is held to one line and shrinks when too wide, so its line height is enough; the
    // name is measured at the width left inside the insets.
    const double figure = figure_->lineHeight();
    const double name = name_->sizeThatFits(QSizeF(inner, -1)).height();
    // Rounded up, so that a fractional text height is not cut off.
    return QSizeF(size.width(), std::ceil(in.top + figure + metrics_.figureToName + name + in.bottom));
}

void PelloraStatsView::StatColumn::layoutSubviews()
{
    const ui::EdgeInsets& in = metrics_.labelInsets;
    const QRectF inner = in.inset(bounds());
    const double figure = figure_->lineHeight();
    const double name = name_->sizeThatFits(QSizeF(inner.width(), -1)).height();
    // The two labels are centred as one block.
    const double top = inner.top() + std::max(0.0, (inner.height() - figure - metrics_.figureToName - name) / 2);
    ui::setFrame(figure_, QRectF(inner.left(), top, inner.width(), figure));
    ui::setFrame(name_, QRectF(inner.left(), top + figure + metrics_.figureToName, inner.width(), name));
    // The hairline is painted from the column's size, so a new layout needs a repaint as well.
    update();
}

PelloraStatsView::PelloraStatsView(const ComponentTheme& theme) : PelloraStatsView(theme, Metrics{}) {}

PelloraStatsView::PelloraStatsView(const ComponentTheme& theme, Metrics metrics)
    : theme_(theme), metrics_(metrics), colors_(theme.state().colors)
{
    // A name's height is measured for its column's width, which makes the view's height depend on
    // its width.
    setHeightFollowsWidth();
    // No columns exist yet, so this call settles only the view's own axis_ and asks for layout.
    applyAxis();
    followTextSize(this, [this] { applyAxis(); });
    followTheme(this, theme, colors_, [this] { colourHairlines(); });
}

// Returns false when the texts and the spoken label already match, which lets setStats skip a
// needless layout. Comparing the label too means one changed from outside is put right.
bool PelloraStatsView::StatColumn::setStat(const Stat& stat)
{
    const QString spoken = stat.figure + QLatin1Char(' ') + stat.name;
    if (figure_->text() == stat.figure && name_->text() == stat.name && accessibilityLabel() == spoken)
        return false;
    figure_->setText(stat.figure);
    name_->setText(stat.name);
    setAccessibilityLabel(spoken);
    setNeedsLayout();
    return true;
}

void PelloraStatsView::setStats(const std::vector<Stat>& stats)
{
    // As many stats as shown: the columns stay and take the new words.
    if (stats.size() == columns_.size()) {
        bool changed = false;
        // setStat stands on the left so that it runs for every column. The other way round, the
        // first change would short-circuit the rest and leave old words standing.
        for (std::size_t i = 0; i < stats.size(); ++i)
            changed = columns_[i]->setStat(stats[i]) || changed;
        if (changed) {
            updateGeometry();
            setNeedsLayout();
        }
        return;
    }
    // Pointers taken from columns() earlier end here; they last only while the number of stats
    // stays the same.
    for (StatColumn* column : columns_)
        delete column;
    columns_.clear();
    for (std::size_t i = 0; i < stats.size(); ++i) {
        // The first column has no neighbour before it and so gets no hairline.
        auto* column = new StatColumn(theme_, stats[i], i > 0, metrics_);
        column->setParent(this);
        // Qt keeps a child added to an already visible parent hidden until it is shown.
        column->show();
        columns_.push_back(column);
    }
    // Gives the new columns their hairline direction and requests layout; the next call replaces
    // their transparent starting colour.
    applyAxis();
    colourHairlines();
}

// Hairlines run across the direction of the columns, so the two axes are always opposite.
void PelloraStatsView::applyAxis()
{
    axis_ = isStatsAccessibilitySize(traitCollection()) ? Axis::vertical : Axis::horizontal;
    // Stacked stats are separated along their tops, side-by-side ones along their sides.
    for (StatColumn* column : columns_)
        column->setHairlineAxis(axis_ == Axis::vertical ? Axis::horizontal : Axis::vertical);
    updateGeometry();
    setNeedsLayout();
}

void PelloraStatsView::colourHairlines()
{
    const QColor border = colors_.border.qColor(traitCollection());
    for (StatColumn* column : columns_)
        column->setHairlineColor(border);
}

QSizeF PelloraStatsView::sizeThatFits(const QSizeF& size) const
{
    // A width of zero or less counts as not given and falls back to 343.
    const double width = size.width() > 0 ? size.width() : 343;
    if (columns_.empty())
        return QSizeF(width, 0);
    double tallest = 0;
    const double each = axis_ == Axis::horizontal ? width / double(columns_.size()) : width;
    for (StatColumn* column : columns_)
        tallest = std::max(tallest, column->sizeThatFits(QSizeF(each, -1)).height());
    // Every cell gets the height of the tallest. With three columns, the tallest being 53, the
    // view needs 53 side by side and 159 stacked.
    return QSizeF(width, axis_ == Axis::horizontal ? tallest : tallest * double(columns_.size()));
}

void PelloraStatsView::layoutSubviews()
{
    if (columns_.empty())
        return;
    const double count = double(columns_.size());
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        // Each edge is computed from the index and not added up, so rounding does not build up: of
        // three columns in 300 points, the second starts at 100.
        if (axis_ == Axis::horizontal)
            ui::setFrame(columns_[i], QRectF(width() * double(i) / count, 0, width() / count, height()));
        else
            ui::setFrame(columns_[i], QRectF(0, height() * double(i) / count, width(), height() / count));
    }
}

} // namespace PelloraUI
