#pragma once
// PelloraProgressRow: one line of a checklist, a 26-point status disc then the step's
// text. The disc is empty while the step waits (muted text), shows the small spinner
// while it runs, and turns accent with a symbol once done. One accessibility element:
// the text, with the state as its value. PelloraStepDots: a row of 8-point dots for a
// paged sequence, the current one (counted from 1) stretched into a 22-point accent
// pill. Main thread.
//
//     row->setText(tr("Upload the video"), PelloraProgressRow::Mark::done(PelloraSymbol::check));

#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/controls/PelloraSpinner.h"
#include "PelloraUI/tokens/PelloraSymbol.h"
#include "PelloraUI/tokens/PelloraTheming.h"

#include <optional>

namespace PelloraUI {

class PelloraProgressRow : public ui::View {
public:
    struct Mark {
        enum class Kind { done, working, waiting };
        static Mark done(PelloraSymbol symbol) { return Mark{Kind::done, symbol}; }
        static Mark working() { return Mark{Kind::working, PelloraSymbol::check}; }
        static Mark waiting() { return Mark{Kind::waiting, PelloraSymbol::check}; }
        Kind kind = Kind::waiting;
        PelloraSymbol symbol = PelloraSymbol::check;
        bool operator==(const Mark& other) const
        {
            return kind == other.kind && (kind != Kind::done || symbol == other.symbol);
        }
    };
    static constexpr double discSide = 26;
    static constexpr double glyphPoints = 13;

    explicit PelloraProgressRow(const ComponentTheme& theme);

    Mark mark() const { return mark_; }
    void setText(const std::optional<QString>& text, Mark mark);

    PelloraLabel* label() const { return label_; }
    PelloraSpinner* spinner() const { return spinner_; }
    bool isGlyphShown() const { return glyphShown_; }
    QColor discColor() const { return disc_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSize sizeHint() const override;
    ui::AccessibilityTraits accessibilityTraits() const override { return ui::AccessibilityTrait::staticText; }

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;

private:
    void applyLook();

    Mark mark_;
    ColorTokens colors_;
    PelloraSpinner* spinner_;
    PelloraLabel* label_;
    QImage glyph_;
    bool glyphShown_ = false;
    QColor disc_;
};

} // namespace PelloraUI
