#pragma once
// EarningsScriptsSection: "Scripts to record" on the earnings screen. It leads with one
// promo script in a card (the "This week’s pick" pill when the service picked it, the
// spoken length, the title, its first two sentences with the city, code and bonus marked,
// "Read it" and "Record it"), then a row of tiles for the other scripts that reaches past
// the section's sides and scrolls sideways, and "See all" with the count above. The tile
// row is rebuilt only when the tiles change, so it keeps its scroll position otherwise;
// the same content again changes nothing, and the section's measures are kept until the
// content or the text size changes.
//
//   auto* section = new EarningsScriptsSection(theme, {.seeAll = ..., .open = ..., .record = ...});
//   section->show(*model->scriptsContent(affiliate, city));
//
// Main thread only. The actions run on the main thread; the buttons do nothing before a
// first content was shown.

#include "Pellora/earnings/model/EarningsPill.h"
#include "Pellora/earnings/model/EarningsScripts.h"
#include "PelloraCore/account/AffiliateClient.h"
#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/rows/PelloraCardView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/parts/StackView.h"

#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

namespace Pellora {

class EarningsScriptTile;

class EarningsScriptsSection final : public ui::View {
public:
    struct Tile {
        QString id;
        QString length;
        QString lengthLabel;
        QString title;
        QString opening;

        // A tile for a script: "Hook · 30 s", the spoken length, the title and the quoted
        // first sentence filled with the city, the code and the bonus.
        static Tile forScript(const EarningsScripts::Script& script, const PelloraCore::Affiliate& affiliate,
                              const std::optional<QString>& city);
        bool operator==(const Tile&) const = default;
    };

    struct Lead {
        QString id;
        bool isPick = false;
        QString length;
        QString lengthLabel;
        QString title;
        EarningsScripts::Filled script;
        bool operator==(const Lead&) const = default;
    };

    struct Actions {
        std::function<void()> seeAll;
        std::function<void(const QString& id)> open;
        std::function<void(const QString& id)> record;
    };

    struct Content {
        std::int64_t count = 0;
        Lead lead;
        std::vector<Tile> others;
        bool operator==(const Content&) const = default;
    };

    struct Metrics {
        double tileWidth = 210;
        double rowGap = 12;
        // How far the tile row reaches past each side of the section.
        double rowOverhang = 16;
    };

    EarningsScriptsSection(const PelloraUI::ComponentTheme& theme, Actions actions);
    ~EarningsScriptsSection() override;

    void show(const Content& content);

    const std::optional<Lead>& lead() const { return lead_; }
    PelloraUI::PelloraButton* seeAllButton() const { return seeAllButton_; }
    EarningsPill* pill() const { return pill_; }
    PelloraUI::PelloraLabel* length() const { return length_; }
    PelloraUI::PelloraLabel* titleLabel() const { return titleLabel_; }
    PelloraUI::PelloraLabel* script() const { return script_; }
    PelloraUI::PelloraButton* readButton() const { return readButton_; }
    PelloraUI::PelloraButton* recordButton() const { return recordButton_; }
    ui::StackView* buttons() const { return buttons_; }
    ui::StackView* tiles() const { return tiles_; }
    ui::ScrollView* tileRow() const { return tileRow_; }
    std::vector<EarningsScriptTile*> tileViews() const;
    // The gap between the card and the tile row: 0 without tiles.
    double rowGap() const { return rowGap_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;
    bool pointInside(const QPointF& point) const override;
    QWidget* hitTest(const QPointF& point) override;

    // Where the tile row lies, in the section's coordinates (it reaches past both sides).
    QRectF tileRowFrame() const;

protected:
    void layoutSubviews() override;
    bool event(QEvent* event) override;

private:
    void showTiles(const std::vector<Tile>& tiles);
    void applyTextSize();
    void placeTileRow();
    struct Fitted {
        double width = 0;
        double stack = 0;
        double tileRow = 0;
    };
    const Fitted& fitted(double width) const;

    Metrics metrics_;
    PelloraUI::ComponentTheme theme_;
    Actions actions_;
    PelloraUI::PelloraLabel* header_;
    PelloraUI::PelloraButton* seeAllButton_;
    ui::StackView* headerRow_;
    EarningsPill* pill_;
    PelloraUI::PelloraLabel* length_;
    PelloraUI::PelloraLabel* titleLabel_;
    PelloraUI::PelloraLabel* script_;
    PelloraUI::PelloraButton* readButton_;
    PelloraUI::PelloraButton* recordButton_;
    ui::StackView* buttons_;
    PelloraUI::PelloraCardView* card_;
    ui::StackView* tiles_;
    QPointer<ui::ScrollView> tileRow_;
    ui::StackView* stack_;
    double rowGap_;
    std::optional<Lead> lead_;
    std::optional<Content> shown_;
    mutable std::optional<Fitted> fitted_;
};

} // namespace Pellora
