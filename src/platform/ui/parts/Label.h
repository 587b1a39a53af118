#pragma once
// A painted text label: wraps by words within its width, up to a number of lines
// (0 for any), in a font and a colour that may be dynamic. Its text is its
// accessibility label, as static text.

#include "platform/ui/Fonts.h"
#include "platform/ui/View.h"

#include <QFont>
#include <QTextLayout>
#include <memory>
#include <vector>

namespace ui {

class Label : public View {
public:
    explicit Label(const QString& text = {}, QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    QFont font() const { return font_; }
    void setFont(const QFont& font);
    Color textColor() const { return color_; }
    void setTextColor(const Color& color);
    Qt::Alignment alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment alignment);
    int numberOfLines() const { return lines_; }
    void setNumberOfLines(int lines);
    // When set, the font follows the text size setting by this style.
    void setAdjustsFontForContentSizeCategory(bool adjusts, TextStyle style = TextStyle::body);
    // A scale about the centre applied when painting (a pressed look); 1 for none.
    double contentScale() const { return scale_; }
    void setContentScale(double scale);

    // The size of the text laid out in `width` (unlimited width for a negative one).
    QSizeF textSize(double width) const { return textSize(width, lines_); }
    // The same with another line limit.
    QSizeF textSize(double width, int numberOfLines) const;
    // The font the text is drawn in: the set font, scaled for the text size setting
    // when it adjusts.
    QFont effectiveFont() const;
    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    QString accessibilityLabel() const override;
    bool isAccessibilityElement() const override { return !text_.isEmpty(); }
    AccessibilityTraits accessibilityTraits() const override;

protected:
    void draw(QPainter& painter) override;

private:
    struct Lines {
        std::vector<QTextLine> lines;
        double height = 0;
        double width = 0;
    };
    void layOut(QTextLayout& layout, double width, int lines, Lines& out) const;
    // The lines drawn at `width`: laid out again only when the text, font, width or line
    // limit differ from the last time.
    const Lines& drawnLines(double width, const QFont& font) const;

    // Measures per (width, line limit), for the text and font they were made with:
    // layouts ask for them on every pass, far more often than either changes.
    struct Measure {
        double width = 0;
        int lines = 0;
        QSizeF size;
    };
    mutable QString measuredText_;
    mutable QFont measuredFont_;
    mutable std::vector<Measure> measures_;
    mutable std::unique_ptr<QTextLayout> drawn_;
    mutable Lines drawnLines_;
    mutable QFont drawnFont_;
    mutable double drawnWidth_ = 0;
    mutable int drawnLineLimit_ = 0;

    QString text_;
    QFont font_;
    Color color_;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
    int lines_ = 1;
    bool adjusts_ = false;
    TextStyle style_ = TextStyle::body;
    double scale_ = 1;
};

} // namespace ui
