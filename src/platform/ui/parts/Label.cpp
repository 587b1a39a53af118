/*
 * Measures and paints wrapped text with QTextLayout. layOut() does the line breaking for both
 * jobs: textSize() runs it on a temporary layout and keeps the rounded size, while drawnLines()
 * runs it on a layout kept between paints, so reported sizes and painted lines follow the same
 * rules. Both caches compare their stored text and font with the current ones when read, so the
 * setters need not clear them; they store a value and ask for a new layout, a repaint or both.
 */
#include "platform/ui/parts/Label.h"
#include "platform/ui/Fonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QTextOption>
#include <cmath>

namespace ui {

namespace {
// How many (width, line limit) measures a label keeps: a container asks at one or two.
constexpr std::size_t keptMeasures = 4;

// A text layout breaks only at line separators, so a text's own line breaks become them.
QString laidOutText(const QString& text)
{
    QString out = text;
    out.replace(u'\n', QChar::LineSeparator);
    return out;
}
} // namespace

Label::Label(const QString& text, QWidget* parent) : View(parent), text_(text), font_(systemFont(17)), color_(SystemColor::label())
{
    // Font scaling and colour are resolved from the trait collection at the time of use, so a
    // trait change has nothing to recompute here. It asks for both passes because one handler
    // serves size and colour traits alike.
    registerForTraitChanges(this, Trait::preferredContentSizeCategory | Trait::userInterfaceStyle | Trait::accessibilityContrast,
                            [](QWidget* view, const TraitCollection&) {
                                auto* label = static_cast<Label*>(view);
                                label->updateGeometry();
                                label->update();
                            });
}

void Label::setText(const QString& text)
{
    if (text_ == text)
        return;
    text_ = text;
    updateGeometry();
    update();
}

void Label::setFont(const QFont& font)
{
    // There is no check for an equal font, so each call asks for layout; the kept measures still
    // hold if the font compares equal.
    font_ = font;
    updateGeometry();
    update();
}

void Label::setTextColor(const Color& color)
{
    // Owners set it at every refresh (the editor's time label at each key typed).
    if (color_ == color)
        return;
    color_ = color;
    update();
}

void Label::setAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment;
    update();
}

void Label::setNumberOfLines(int lines)
{
    if (lines_ == lines)
        return;
    // The limit is part of both cache keys, so sizes measured under the old limit can stay and
    // serve again.
    lines_ = lines;
    updateGeometry();
    update();
}

void Label::setAdjustsFontForContentSizeCategory(bool adjusts, TextStyle style)
{
    adjusts_ = adjusts;
    style_ = style;
    updateGeometry();
    update();
}

void Label::setContentScale(double scale)
{
    if (scale_ == scale)
        return;
    scale_ = scale;
    update();
}

QFont Label::effectiveFont() const { return adjusts_ ? scaledFont(font_, style_, traitCollection()) : font_; }

// Fills `out` with the broken lines; a negative width means no wrapping and a limit of 0 or less
// means any number. `out` must arrive empty, since its line count is held against the limit and
// its width can only grow. The QTextLine handles point into `layout`, which must outlive them.
void Label::layOut(QTextLayout& layout, double width, int lines, Lines& out) const
{
    QTextOption option;
    option.setWrapMode(width < 0 ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setFont(effectiveFont());
    layout.setFormats(emojiFormats(layout.text()));
    layout.setCacheEnabled(true);
    layout.beginLayout();
    double y = 0;
    for (;;) {
        if (lines > 0 && int(out.lines.size()) >= lines)
            break;
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width < 0 ? 1e6 : std::max(0.0, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
        // The natural width is taken because the line's own width may be the 1e6 that replaces
        // "unlimited".
        out.width = std::max(out.width, line.naturalTextWidth());
        out.lines.push_back(line);
    }
    layout.endLayout();
    out.height = y;
}

QSizeF Label::textSize(double width, int numberOfLines) const
{
    if (text_.isEmpty())
        return QSizeF(0, 0);
    const QFont font = effectiveFont();
    if (measuredText_ != text_ || measuredFont_ != font) {
        measuredText_ = text_;
        measuredFont_ = font;
        measures_.clear();
    }
    // Every negative width is the same unlimited one.
    const double asked = width < 0 ? -1 : width;
    for (const Measure& kept : measures_) {
        if (kept.width == asked && kept.lines == numberOfLines)
            return kept.size;
    }
    QTextLayout layout(laidOutText(text_));
    Lines lines;
    layOut(layout, asked, numberOfLines, lines);
    // Rounded up so that the text fits: 61.2 by 20.4 becomes 62 by 21.
    const QSizeF size(std::ceil(lines.width), std::ceil(lines.height));
    // The oldest entry goes first, however recently it was read.
    if (measures_.size() >= keptMeasures)
        measures_.erase(measures_.begin());
    measures_.push_back(Measure{asked, numberOfLines, size});
    return size;
}

const Label::Lines& Label::drawnLines(double width, const QFont& font) const
{
    // `font` must be effectiveFont(): it is only compared here, while layOut() fetches the font
    // itself.
    if (!drawn_ || drawn_->text() != laidOutText(text_) || drawnFont_ != font || drawnWidth_ != width
        || drawnLineLimit_ != lines_) {
        drawn_ = std::make_unique<QTextLayout>(laidOutText(text_));
        drawnLines_ = Lines();
        layOut(*drawn_, width, lines_, drawnLines_);
        drawnFont_ = font;
        drawnWidth_ = width;
        drawnLineLimit_ = lines_;
    }
    return drawnLines_;
}

QSizeF Label::sizeThatFits(const QSizeF& size) const
{
    const QSizeF text = textSize(size.width() > 0 ? size.width() : -1);
    // Rounding up can pass the offer: text 100.2 wide measures 101, and an offered 100.5 caps it.
    return QSizeF(std::min(text.width(), size.width() > 0 ? size.width() : text.width()), text.height());
}

QSize Label::sizeHint() const
{
    const QSizeF size = textSize(-1);
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

// Unlike in sizeThatFits(), a width of 0 is taken literally here, not as unlimited.
int Label::heightForWidth(int width) const { return int(std::ceil(textSize(width).height())); }

QString Label::accessibilityLabel() const
{
    const QString explicitLabel = View::accessibilityLabel();
    return explicitLabel.isEmpty() ? text_ : explicitLabel;
}

AccessibilityTraits Label::accessibilityTraits() const
{
    return View::accessibilityTraits() | AccessibilityTrait::staticText;
}

void Label::draw(QPainter& painter)
{
    if (text_.isEmpty())
        return;
    const QFont font = effectiveFont();
    const Lines& lines = drawnLines(width(), font);
    double top = 0;
    if (alignment_ & Qt::AlignVCenter)
        top = (height() - lines.height) / 2;
    else if (alignment_ & Qt::AlignBottom)
        top = height() - lines.height;
    // Scaling about the centre: at width 100 and scale 0.9, x = 0 goes to -50, then -45, then 5.
    if (scale_ != 1) {
        painter.translate(width() / 2.0, height() / 2.0);
        painter.scale(scale_, scale_);
        painter.translate(-width() / 2.0, -height() / 2.0);
    }
    painter.setPen(color_.qColor(traitCollection()));
    const Qt::Alignment horizontal = QStyle::visualAlignment(layoutDirection(), alignment_) & Qt::AlignHorizontal_Mask;
    for (std::size_t i = 0; i < lines.lines.size(); ++i) {
        const QTextLine& line = lines.lines[i];
        const bool last = i + 1 == lines.lines.size();
        // Each newline was replaced by one character, so layout positions also index text_. A last
        // line starting at 12 with length 10 ends at 22, which in a text of 40 means some was cut.
        if (last && line.textStart() + line.textLength() < text_.size()) {
            // More text than lines: the last line ends with an ellipsis.
            const QString rest = text_.mid(line.textStart()).simplified();
            // All the remaining text is passed, with line breaks collapsed to spaces, so the line
            // can run up to the ellipsis instead of stopping at the word wrap.
            const QString elided = QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width());
            painter.setFont(font);
            const double w = QFontMetricsF(font).horizontalAdvance(elided);
            double x = 0;
            if (horizontal & Qt::AlignHCenter)
                x = (width() - w) / 2;
            else if (horizontal & Qt::AlignRight)
                x = width() - w;
            painter.drawText(QPointF(x, top + line.y() + line.ascent()), elided);
            break;
        }
        double x = 0;
        if (horizontal & Qt::AlignHCenter)
            x = (width() - line.naturalTextWidth()) / 2;
        else if (horizontal & Qt::AlignRight)
            x = width() - line.naturalTextWidth();
        // QTextLine adds its own position to this point, so line.y() is left out; drawText() above
        // needs the full baseline.
        line.draw(&painter, QPointF(x - line.x(), top));
    }
}

} // namespace ui
