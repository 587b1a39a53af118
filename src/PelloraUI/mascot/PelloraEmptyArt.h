#pragma once
// PelloraEmptyArt: the small illustration above an empty state's title: three poster
// cards with head-and-shoulders silhouettes (two tilted behind a straight one) and, in
// front, a round accent badge with a symbol or, without a symbol, the sleeping mascot.
// Fixed size (196 × 128, or 152 with the mascot) whatever the text size; decoration:
// no touches, hidden from accessibility. Main thread.

#include "PelloraUI/controls/PelloraPosterView.h"
#include "PelloraUI/mascot/PelloraMascotView.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "PelloraUI/tokens/PelloraSymbol.h"
#include "PelloraUI/tokens/PelloraTheming.h"
#include "platform/ui/View.h"

#include <optional>
#include <vector>

namespace PelloraUI {

class PelloraEmptyArt : public ui::View {
public:
    // A poster card of the art.
    class Card : public ui::View {
    public:
        static constexpr double cornerRadius = PelloraRadius::card;
        static constexpr double posterInset = 4;
        static constexpr double posterCornerRadius = 6;
        Card(const ComponentTheme& theme, int tone, double width, double height, double angle);
        PelloraPosterView* poster() const { return poster_; }
        ui::View* head() const { return head_; }
        ui::View* shoulders() const { return shoulders_; }
        double angle() const { return angle_; }
        // The card turned about its centre, drawn by the art.
        void paintInto(QPainter& painter, const QPointF& centre) const;

    private:
        PelloraPosterView* poster_;
        ui::View* head_;
        ui::View* shoulders_;
        double angle_;
    };

    struct CardPlacement {
        int tone;
        QSizeF size;
        double angle;
        // From the art's horizontal middle and top edge.
        QPointF centre;
    };
    static const std::vector<CardPlacement>& placements();
    static constexpr double badgeSide = 40;
    static constexpr double badgeBorder = 3;
    static constexpr double badgeCentreY = 102;
    static constexpr double glyphPoints = 20;
    static constexpr double mascotSize = 72;
    static constexpr double mascotCentreY = 114;
    static constexpr double width = 196;
    static constexpr double heightWithBadge = 128;
    static constexpr double heightWithMascot = 152;
    static constexpr double silhouetteAlphaLight = 0.55;
    static constexpr double silhouetteAlphaDark = 0.22;

    PelloraEmptyArt(const ComponentTheme& theme, std::optional<PelloraSymbol> symbol);

    const std::vector<Card*>& cards() const { return cards_; }
    ui::View* badge() const { return badge_; }
    const QImage& glyph() const { return glyph_; }
    PelloraMascotView* mascot() const { return mascot_; }
    const ColorTokens& colors() const { return colors_; }
    QColor silhouetteColor() const { return silhouette_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    QSizeF sizeThatFits(const QSizeF&) const override { return QSizeF(sizeHint()); }

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;

private:
    void applyLook();

    std::vector<Card*> cards_;
    ui::View* badge_ = nullptr;
    QImage glyph_;
    PelloraMascotView* mascot_ = nullptr;
    ColorTokens colors_;
    QColor silhouette_;
};

} // namespace PelloraUI
