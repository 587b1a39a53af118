#pragma once
// PelloraLabel: the kit's text view. It shows a PelloraText in one of the kit's type
// styles and one colour token: a fixed line height, the style's tracking, struck ranges
// in muted ink with a muted line, accents in the kit tint, strong ranges semibold, and
// marked ranges in the ink on highlighter over rounded highlighter patches (2 points
// beyond their glyphs, never over the next printed character of the line). It re-renders
// on every input, theme state and text-size change, and centres its text vertically.
// Main thread.
//
//     auto* title = new PelloraLabel(theme, PelloraType::Style::headline, &ColorTokens::textPrimary);
//     title->setValue(PelloraText(name, PelloraText::ranges(query, name)));

#include "PelloraUI/controls/PelloraKeptDrawing.h"
#include "PelloraUI/tokens/ColorKey.h"
#include "PelloraUI/tokens/PelloraText.h"
#include "PelloraUI/tokens/PelloraTheming.h"
#include "PelloraUI/tokens/PelloraType.h"
#include "platform/ui/View.h"

#include <QTextLayout>
#include <cstdint>
#include <optional>
#include <vector>

namespace PelloraUI {

class PelloraLabel : public ui::View {
public:
    PelloraLabel(const ComponentTheme& theme, PelloraType::Style style, ColorKey color);

    // The product word mark, "tovo ai." with a tinted full stop, announced "Tovo AI".
    static PelloraLabel* wordMark(const ComponentTheme& theme,
                                  PelloraType::Style style = PelloraType::Style::wordmark);

    const std::optional<PelloraText>& value() const { return value_; }
    void setValue(const PelloraText& value);
    // None empties the label; a string shows it with no ranges.
    void setText(const std::optional<QString>& text);
    QString text() const { return value_ ? value_->string : QString(); }

    PelloraType::Style style() const { return style_; }
    void setStyle(PelloraType::Style style);
    ColorKey color() const { return color_; }
    void setColor(ColorKey color);
    Qt::Alignment textAlignment() const { return alignment_; }
    void setTextAlignment(Qt::Alignment alignment);
    // 0 for as many lines as the text needs. Picked up by the next render.
    // The largest text size the label grows to (none: no cap).
    std::optional<ui::ContentSizeCategory> maximumContentSizeCategory() const { return maximumCategory_; }
    void setMaximumContentSizeCategory(std::optional<ui::ContentSizeCategory> category);
    int numberOfLines() const { return lines_; }
    void setNumberOfLines(int lines);
    // A one-line label whose text is wider than the label draws it smaller, down to this
    // fraction of the style's size (then it is cut); 0, the default, never shrinks.
    double minimumScaleFactor() const { return minimumScale_; }
    void setMinimumScaleFactor(double factor);
    // The fraction of the style's size the text is drawn at now.
    double fitScale() const { return fitScale_; }

    const ColorTokens& colors() const { return colors_; }
    // How many times the text was laid out anew (tests of what re-renders).
    int renderCount() const { return renders_; }

    // The highlighter patches for the marks, in this view's coordinates.
    std::vector<QRectF> markRects() const;
    // The fixed line height and the font the label draws with now.
    double lineHeight() const;
    QFont font() const;

    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSize sizeHint() const override;

    bool isAccessibilityElement() const override { return value_ && !value_->string.isEmpty(); }
    QString accessibilityLabel() const override;
    ui::AccessibilityTraits accessibilityTraits() const override
    {
        return View::accessibilityTraits() | ui::AccessibilityTrait::staticText;
    }

protected:
    void draw(QPainter& painter) override;
    void layoutSubviews() override;

private:
    // One measure of the text at a width (-1: unlimited), at the style's own size.
    struct Measure {
        double width = 0;
        int lineCount = 0;
        double widest = 0;
    };
    // What the measures were made for; any difference throws them away.
    struct MeasureKey {
        std::optional<PelloraText> value;
        PelloraType::Style style;
        QFont font;
        int lines = 0;
        Qt::Alignment alignment;
        bool operator==(const MeasureKey&) const = default;
    };
    // What the drawn lines were laid out for, besides the inputs every setter renders anew
    // for: a new frame of the same width keeps them.
    struct LaidFor {
        double width = 0;
        int lines = 0;
        ui::UserInterfaceStyle style;
        ui::AccessibilityContrast contrast;
        ui::ContentSizeCategory category;
        bool operator==(const LaidFor&) const = default;
    };

    void rerender();
    LaidFor laidForNow() const;
    // Whether the drawn lines are those the label would lay out now.
    bool isCurrent() const;
    Measure measure(double width) const;
    void drawText(QPainter& painter, const ui::TraitCollection& traits) const;
    // Lays the text out in `width`; lines positioned at the fixed line height from 0.
    // At the fit scale unless another is given (1: the style's own size).
    double longestWord() const;
    std::unique_ptr<QTextLayout> layOut(double width, int* lineCount = nullptr, double* usedWidth = nullptr,
                                        double scale = 0) const;
    QFont fontAt(double scale) const;
    // Where the laid-out text's top-left corner goes in the view.
    QPointF origin(int lineCount) const;

    PelloraType::Style style_;
    ColorKey color_;
    std::optional<PelloraText> value_;
    ColorTokens colors_;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    int lines_ = 0;
    std::optional<ui::ContentSizeCategory> maximumCategory_;
    double minimumScale_ = 0;
    double fitScale_ = 1;
    bool rendering_ = false;
    int renders_ = 0;
    std::unique_ptr<QTextLayout> layout_;
    int laidLines_ = 0;
    std::optional<LaidFor> laidFor_;
    // Measures are asked for far more often than the text changes (every layout pass of
    // every container): kept for the last few widths.
    mutable std::optional<MeasureKey> measureKey_;
    mutable double measuredLineHeight_ = 0;
    // The widest word at the style's own size, for the measure; negative until measured.
    mutable double measuredLongestWord_ = -1;
    mutable std::vector<Measure> measures_;
    // Colour emoji cost a decode of their bitmap on every draw, and glyphs too large for
    // the glyph cache a fill of their outlines: such text is drawn once into a picture,
    // drawn again only after the lines, size or look change.
    bool showsEmoji_ = false;
    PelloraKeptDrawing drawnText_;
    std::uint64_t layoutGeneration_ = 0;
};

} // namespace PelloraUI
