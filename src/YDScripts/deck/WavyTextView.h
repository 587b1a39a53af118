#pragma once
// The text of one script line: the kit's text view without its card (no fill of its own,
// no shadow), the text 6 points inside, growing with the text instead of scrolling, and a
// wavy underline under every laid-out line of the text while it is underlined. The wave
// is built from the editor's own line layout on each layout pass and stroked in the wave
// colour resolved for the view's current light or dark look.
//
//   auto* text = new WavyTextView(style);
//   text->setWaveColor(style.colors.flag);
//   text->setUnderlined(!part.markedFlags().empty());
//
// Main thread only.

#include "YDScripts/views/ScriptsStyle.h"
#include "PelloraUI/forms/ScriptsTextView.h"
#include "platform/ui/Color.h"

#include <QPainterPath>

namespace YDScripts {

class WavyTextView : public PelloraUI::ScriptsTextView {
public:
    static constexpr double inset = 6;
    // Each curve of the wave spans this much, rising or falling this much.
    static constexpr double waveStep = 3;
    static constexpr double waveHeight = 2;

    explicit WavyTextView(const ScriptsStyle& style);

    bool isUnderlined() const { return underlined_; }
    void setUnderlined(bool underlined);
    ui::Color waveColor() const { return waveColor_; }
    void setWaveColor(const ui::Color& color);
    // The fill behind the text (edit mode); clear by default.
    void setFill(const ui::Color& fill);
    // The wave as the last layout pass built it, in this view's coordinates; empty when
    // not underlined.
    const QPainterPath& wave() const { return wave_; }
    // The colour the wave is stroked in now.
    QColor resolvedWaveColor() const;

    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSize sizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;

private:
    void applyLook();
    void redrawWave();
    QFont lineFont() const;

    ScriptsStyle style_;
    PelloraUI::ColorTokens colors_;
    bool underlined_ = false;
    ui::Color waveColor_ = ui::Color::clear();
    ui::Color fill_ = ui::Color::clear();
    QPainterPath wave_;
    // The last measure: a card measures every line on each layout pass, and a long script
    // is laid out again as each slice of its lines comes in, so the same text in the same
    // font at the same width is not laid out twice.
    struct Measure {
        QString text;
        QFont font;
        double width = -1;
        double height = 0;
    };
    mutable Measure measured_;
};

} // namespace YDScripts
