#pragma once
// PelloraStatsView: a short row of statistics, each a figure over its name, in equal
// columns split by one-pixel hairlines over the middle 60 % of their height. At the
// accessibility text sizes the columns stack and the hairlines run along their tops.
// Figures arrive formatted; a figure too wide for its column shrinks to 60 %. Each
// column is one accessibility element, "figure name". Main thread.
//
//     stats->setStats({{QStringLiteral("$1,204"), tr("Earned")}, {QStringLiteral("38"), tr("Videos")}});

#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/tokens/PelloraTheming.h"
#include "platform/ui/View.h"

#include <vector>

namespace PelloraUI {

class PelloraStatsView : public ui::View {
public:
    struct Stat {
        QString figure;
        QString name;
    };

    enum class Axis { horizontal, vertical };

    // The hairline's direction in a column: `vertical` at its left edge, `horizontal`
    // along its top.
    struct Metrics {
        double figureMinimumScale = 0.6;
        double figureToName = 2;
        // Label stack inside a column: the spacing scale's half and quarter steps.
        ui::EdgeInsets labelInsets{8, 4, 8, 4};
        double hairlineStart = 0.2;
        double hairlineLength = 0.6;
    };

    // One stat: the figure, its name and the hairline before it.
    class StatColumn : public ui::View {
    public:
        StatColumn(const ComponentTheme& theme, const Stat& stat, bool showsHairline, const Metrics& metrics);
        // New words for the figure and its name; whether they differ from the shown ones.
        bool setStat(const Stat& stat);
        Axis hairlineAxis() const { return axis_; }
        void setHairlineAxis(Axis axis);
        void setHairlineColor(const QColor& color);
        QColor hairlineColor() const { return hairlineColor_; }
        bool showsHairline() const { return showsHairline_; }
        // Where the hairline is drawn (fractions of a point: it is one device pixel).
        QRectF hairlineFrame() const;
        PelloraLabel* figure() const { return figure_; }
        PelloraLabel* name() const { return name_; }
        QSizeF sizeThatFits(const QSizeF& size) const override;

    protected:
        void layoutSubviews() override;
        void draw(QPainter& painter) override;

    private:
        Metrics metrics_;
        Axis axis_ = Axis::vertical;
        QColor hairlineColor_ = Qt::transparent;
        bool showsHairline_;
        PelloraLabel* figure_;
        PelloraLabel* name_;
    };

    explicit PelloraStatsView(const ComponentTheme& theme);
    PelloraStatsView(const ComponentTheme& theme, Metrics metrics);

    // The same number of stats as shown keeps the columns and gives them the new words.
    void setStats(const std::vector<Stat>& stats);
    const std::vector<StatColumn*>& columns() const { return columns_; }
    // The direction the columns run: vertical at the accessibility text sizes.
    Axis axis() const { return axis_; }
    // One device pixel: 1 point over the display scale, 1 point at scale 1 or less.
    static double hairlineThickness(double displayScale);

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    void applyAxis();
    void colourHairlines();

    ComponentTheme theme_;
    Metrics metrics_;
    std::vector<StatColumn*> columns_;
    Axis axis_ = Axis::horizontal;
    ColorTokens colors_;
};

} // namespace PelloraUI
