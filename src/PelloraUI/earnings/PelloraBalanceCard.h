#pragma once
// PelloraBalanceCard: one money balance on the kit's sky card: an optional caption, the
// figure in large numerals (one line, shrinking to 40 % before it is cut), a detail line,
// and an optional split of the balance into rows, each with a title, an optional detail
// and its own figure. It formats nothing: every text comes finished from the screen.
// VoiceOver reads only the screen's spoken text. PelloraBalanceSplitRow is one row of the
// split; at accessibility text sizes its figure goes under its words. Main thread.
//
//     card->configure(u"$1,204"_s, u"Paid out monthly"_s, split, u"Balance $1,204"_s);

#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/rows/PelloraCardView.h"
#include "platform/ui/parts/StackView.h"

#include <optional>
#include <vector>

namespace PelloraUI {

class PelloraBalanceCard : public ui::View {
public:
    struct Row {
        QString title;
        QString detail; // empty: none
        QString figure;
        bool operator==(const Row&) const = default;
    };
    struct Split {
        QString caption;
        std::vector<Row> rows;
        bool operator==(const Split&) const = default;
    };

    static constexpr double minimumBalanceScale = 0.4;
    static constexpr double detailAlpha = 0.92;

    explicit PelloraBalanceCard(const ComponentTheme& theme);

    void configure(const QString& balance, const QString& detail, const std::optional<Split>& split,
                   const QString& spoken);

    PelloraCardView* card() const { return card_; }
    PelloraLabel* balance() const { return balance_; }
    PelloraLabel* detail() const { return detail_; }
    PelloraLabel* caption() const { return caption_; }
    ui::StackView* split() const { return split_; }

    bool isAccessibilityElement() const override { return true; }
    QSizeF sizeThatFits(const QSizeF& size) const override { return card_->sizeThatFits(size); }

protected:
    void layoutSubviews() override { ui::setFrame(card_, bounds()); }

private:
    ComponentTheme theme_;
    PelloraLabel* balance_;
    PelloraLabel* detail_;
    PelloraLabel* caption_;
    ui::StackView* split_;
    PelloraCardView* card_;
    std::optional<Split> shownSplit_;
};

class PelloraBalanceSplitRow : public ui::View {
public:
    PelloraBalanceSplitRow(const ComponentTheme& theme, const PelloraBalanceCard::Row& row);

    ui::StackView* columns() const { return columns_; }
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    void applyAxis();

    ui::View* hairline_;
    ui::StackView* columns_;
};

} // namespace PelloraUI
