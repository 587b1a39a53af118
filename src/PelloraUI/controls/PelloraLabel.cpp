#include "PelloraUI/controls/PelloraLabel.h"
#include "platform/ui/Fonts.h"

#include "PelloraUI/tokens/PelloraPalette.h"

#include <algorithm>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextCharFormat>
#include <cmath>

namespace PelloraUI {

namespace {

// The patch reaches this far beyond its glyphs on each side.
constexpr double markOverhang = 2;
constexpr double markRadius = 4;

// How many widths a label keeps measures for: a container asks at one or two.
constexpr std::size_t keptMeasures = 4;
// The raster engine keeps glyphs below this many device pixels; larger ones it fills as
// outlines each time.
constexpr int largestCachedGlyph = 64;

// Whether `text` has a character a colour emoji font draws: pictographs, the dingbat and
// symbol blocks, and the joiners and selector that build emoji sequences.
bool hasEmoji(const QString& text)
{
    for (const char32_t c : text.toUcs4()) {
        if (c >= 0x1F000 || (c >= 0x2600 && c <= 0x27BF) || (c >= 0x2B00 && c <= 0x2BFF) || c == 0xFE0F || c == 0x200D)
            return true;
    }
    return false;
}

QTextLayout::FormatRange formatRange(const TextRange& range, const QTextCharFormat& format)
{
    QTextLayout::FormatRange out;
    out.start = range.start;
    out.length = range.length;
    out.format = format;
    return out;
}

// The words of `text`: the runs between ASCII white space (tab, the line and form breaks,
// the space), found without a regular expression, as a measure asks for them often.
std::vector<QStringView> words(const QString& text)
{
    const auto isBreak = [](QChar c) { return c == u' ' || (c.unicode() >= 0x09 && c.unicode() <= 0x0D); };
    std::vector<QStringView> out;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || isBreak(text[i])) {
            if (start >= 0)
                out.push_back(QStringView(text).mid(start, i - start));
            start = -1;
        } else if (start < 0) {
            start = i;
        }
    }
    return out;
}

} // namespace

PelloraLabel::PelloraLabel(const ComponentTheme& theme, PelloraType::Style style, ColorKey color)
    : style_(style), color_(std::move(color)), colors_(theme.state().colors)
{
    setHeightFollowsWidth();
    followTextSize(this, [this] { rerender(); });
    followTheme(this, theme, colors_, [this] { rerender(); });
}

PelloraLabel* PelloraLabel::wordMark(const ComponentTheme& theme, PelloraType::Style style)
{
    auto* label = new PelloraLabel(theme, style, &ColorTokens::textPrimary);
    const QString mark = QStringLiteral("tovo ai.");
    label->setValue(PelloraText(mark, {}, {}, PelloraText::ranges(QStringLiteral("."), mark)));
    label->setAccessibilityLabel(QStringLiteral("Tovo AI"));
    return label;
}

// Setting what the label already shows lays nothing out again, unless a new line limit,
// width or look waits for the next render.
void PelloraLabel::setValue(const PelloraText& value)
{
    if (value_ == value && isCurrent())
        return;
    value_ = value;
    rerender();
}

void PelloraLabel::setText(const std::optional<QString>& text)
{
    std::optional<PelloraText> next;
    if (text)
        next = PelloraText(*text);
    if (value_ == next && isCurrent())
        return;
    value_ = std::move(next);
    rerender();
}

void PelloraLabel::setStyle(PelloraType::Style style)
{
    if (style_ == style && isCurrent())
        return;
    style_ = style;
    rerender();
}

void PelloraLabel::setColor(ColorKey color)
{
    if (color_ == color && isCurrent())
        return;
    color_ = std::move(color);
    rerender();
}

void PelloraLabel::setTextAlignment(Qt::Alignment alignment)
{
    if (alignment_ == alignment && isCurrent())
        return;
    alignment_ = alignment;
    rerender();
}

void PelloraLabel::setNumberOfLines(int lines) { lines_ = lines; }

QFont PelloraLabel::font() const { return fontAt(fitScale_); }

void PelloraLabel::setMaximumContentSizeCategory(std::optional<ui::ContentSizeCategory> category)
{
    if (maximumCategory_ == category && isCurrent())
        return;
    maximumCategory_ = category;
    rerender();
}

QFont PelloraLabel::fontAt(double scale) const
{
    ui::TraitCollection traits = traitCollection();
    if (maximumCategory_ && traits.preferredContentSizeCategory > *maximumCategory_)
        traits.preferredContentSizeCategory = *maximumCategory_;
    QFont scaled = PelloraType::font(style_, traits);
    if (scale < 1) {
        if (scaled.pointSizeF() > 0)
            scaled.setPointSizeF(scaled.pointSizeF() * scale);
        else
            scaled.setPixelSize(std::max(1, int(std::lround(scaled.pixelSize() * scale))));
    }
    return scaled;
}

void PelloraLabel::setMinimumScaleFactor(double factor)
{
    const double clamped = std::clamp(factor, 0.0, 1.0);
    if (minimumScale_ == clamped && isCurrent())
        return;
    minimumScale_ = clamped;
    rerender();
}

double PelloraLabel::lineHeight() const { return PelloraType::attributes(style_, font()).lineHeight; }

QString PelloraLabel::accessibilityLabel() const
{
    const QString own = View::accessibilityLabel();
    return own.isEmpty() ? text() : own;
}

void PelloraLabel::rerender()
{
    if (rendering_)
        return;
    rendering_ = true;
    ++renders_;
    fitScale_ = 1;
    if (minimumScale_ > 0 && lines_ == 1 && value_ && width() > 0) {
        const double natural = measure(-1).widest;
        // Glyph widths do not scale exactly with the size: keep a hair of room.
        if (natural > width())
            fitScale_ = std::max(minimumScale_, width() / natural * 0.98);
    }
    layout_ = value_ ? layOut(width(), &laidLines_) : nullptr;
    laidFor_ = laidForNow();
    showsEmoji_ = value_ && hasEmoji(value_->string);
    ++layoutGeneration_;
    if (!showsEmoji_)
        drawnText_.forget();
    updateGeometry();
    update();
    rendering_ = false;
}

PelloraLabel::LaidFor PelloraLabel::laidForNow() const
{
    const ui::TraitCollection traits = traitCollection();
    return LaidFor{double(width()), lines_, traits.userInterfaceStyle, traits.accessibilityContrast,
                   traits.preferredContentSizeCategory};
}

bool PelloraLabel::isCurrent() const { return laidFor_ && *laidFor_ == laidForNow(); }

// A new frame lays the text out again only when the lines could come out different.
void PelloraLabel::layoutSubviews()
{
    if (isCurrent())
        return;
    rerender();
}

PelloraLabel::Measure PelloraLabel::measure(double width) const
{
    MeasureKey key{value_, style_, fontAt(1), lines_, alignment_};
    if (!measureKey_ || !(*measureKey_ == key)) {
        measuredLineHeight_ = PelloraType::attributes(style_, key.font).lineHeight;
        measuredLongestWord_ = -1;
        measureKey_ = std::move(key);
        measures_.clear();
    }
    for (const Measure& kept : measures_) {
        if (kept.width == width)
            return kept;
    }
    Measure made;
    made.width = width;
    layOut(width, &made.lineCount, &made.widest, 1);
    // A word longer than the line is drawn broken, but the measure still tells that it
    // does not fit: as wide as that word (a layout that puts such a text under its lead,
    // or on a line of its own, sees it).
    if (width > 0 && made.widest <= width)
        made.widest = std::max(made.widest, longestWord());
    if (measures_.size() >= keptMeasures)
        measures_.erase(measures_.begin());
    measures_.push_back(made);
    return made;
}

double PelloraLabel::longestWord() const
{
    if (measuredLongestWord_ >= 0)
        return measuredLongestWord_;
    measuredLongestWord_ = 0;
    if (!value_)
        return 0;
    const PelloraType::Attributes attributes = PelloraType::attributes(style_, fontAt(1));
    QFont base = attributes.font;
    base.setLetterSpacing(QFont::AbsoluteSpacing, attributes.kern);
    for (const QStringView view : words(value_->string)) {
        const QString word = view.toString();
        QTextLayout layout(word, base);
        layout.setFormats(ui::emojiFormats(word));
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid()) {
            line.setLineWidth(1e9);
            measuredLongestWord_ = std::max(measuredLongestWord_, line.naturalTextWidth());
        }
        layout.endLayout();
    }
    return measuredLongestWord_;
}

std::unique_ptr<QTextLayout> PelloraLabel::layOut(double width, int* lineCount, double* usedWidth, double scale) const
{
    if (!value_)
        return nullptr;
    const ui::TraitCollection traits = traitCollection();
    const PelloraType::Attributes attributes = PelloraType::attributes(style_, fontAt(scale > 0 ? scale : fitScale_));
    QFont base = attributes.font;
    base.setLetterSpacing(QFont::AbsoluteSpacing, attributes.kern);

    // A text layout breaks only at the Unicode line separator; a "\n" would vanish and
    // run the lines together. The same length, so the ranges below still fit.
    QString laid = value_->string;
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    auto layout = std::make_unique<QTextLayout>(laid, base);
    // Keeps the shaped glyphs for drawing, which would otherwise shape the text again.
    layout->setCacheEnabled(true);
    QTextOption option(alignment_);
    // Lines break between words; a word longer than a whole line (an address) breaks
    // inside, as the platform's word wrapping does, rather than running past the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);

    // Later formats win where ranges overlap: strikes, strongs, accents, marks.
    QList<QTextLayout::FormatRange> formats;
    QTextCharFormat ink;
    ink.setForeground(color_(colors_).qColor(traits));
    formats.append(formatRange(TextRange{0, int(value_->string.size())}, ink));
    QTextCharFormat muted;
    muted.setForeground(colors_.textMuted.qColor(traits));
    for (const TextRange& range : value_->strikes)
        formats.append(formatRange(range, muted));
    QTextCharFormat strong;
    strong.setFontWeight(QFont::DemiBold);
    for (const TextRange& range : value_->strongs)
        formats.append(formatRange(range, strong));
    QTextCharFormat accent;
    accent.setForeground(PelloraColors::tint(colors_).qColor(traits));
    for (const TextRange& range : value_->accents)
        formats.append(formatRange(range, accent));
    QTextCharFormat marked;
    marked.setForeground(PelloraColors::onHighlighter(colors_).qColor(traits));
    for (const TextRange& range : value_->marks)
        formats.append(formatRange(range, marked));
    // Emoji in the colour face, whatever else their run takes.
    formats.append(ui::emojiFormats(laid));
    layout->setFormats(formats);

    const double line = attributes.lineHeight;
    const double available = width > 0 ? width : 1e6;
    int count = 0;
    double widest = 0;
    layout->beginLayout();
    while (true) {
        if (lines_ > 0 && count >= lines_)
            break;
        QTextLine next = layout->createLine();
        if (!next.isValid())
            break;
        next.setLineWidth(available);
        // The glyphs sit centred in the fixed line.
        next.setPosition(QPointF(0, count * line + (line - next.height()) * 0.5));
        widest = std::max(widest, next.naturalTextWidth());
        ++count;
    }
    layout->endLayout();
    if (lineCount)
        *lineCount = count;
    if (usedWidth)
        *usedWidth = widest;
    return layout;
}

QPointF PelloraLabel::origin(int lineCount) const
{
    const double textHeight = lineCount * lineHeight();
    return QPointF(0, std::round((height() - textHeight) * 0.5));
}

QSizeF PelloraLabel::sizeThatFits(const QSizeF& size) const
{
    if (!value_ || value_->string.isEmpty())
        return QSizeF(0, 0);
    // The size the text wants: at the style's own size, before any fitting.
    const Measure fits = measure(size.width() > 0 ? size.width() : -1);
    return QSizeF(std::ceil(fits.widest), fits.lineCount * measuredLineHeight_);
}

QSize PelloraLabel::sizeHint() const
{
    const QSizeF fits = sizeThatFits(QSizeF(-1, -1));
    return QSize(int(std::ceil(fits.width())), int(std::ceil(fits.height())));
}

std::vector<QRectF> PelloraLabel::markRects() const
{
    if (!value_ || value_->marks.empty() || !layout_)
        return {};
    const QString& text = value_->string;
    const QPointF at = origin(laidLines_);
    const QFontMetricsF metrics(font());
    std::vector<QRectF> rects;
    for (const TextRange& mark : value_->marks) {
        for (int i = 0; i < layout_->lineCount(); ++i) {
            const QTextLine line = layout_->lineAt(i);
            const int lineStart = line.textStart(), lineEnd = line.textStart() + line.textLength();
            const int start = std::max(mark.start, lineStart), end = std::min(mark.end(), lineEnd);
            if (start >= end)
                continue;
            const double boxLeft = line.cursorToX(start), boxRight = line.cursorToX(end);
            double left = boxLeft - markOverhang, right = boxRight + markOverhang;
            // The nearest printed characters of the line on either side bound the patch.
            for (int j = start - 1; j >= lineStart; --j) {
                if (!text[j].isSpace()) {
                    const double glyphRight = line.cursorToX(j + 1);
                    if (glyphRight <= boxLeft)
                        left = std::max(left, glyphRight);
                    break;
                }
            }
            for (int j = end; j < lineEnd; ++j) {
                if (!text[j].isSpace()) {
                    const double glyphLeft = line.cursorToX(j);
                    if (glyphLeft >= boxRight)
                        right = std::min(right, glyphLeft);
                    break;
                }
            }
            const double baseline = line.y() + line.ascent();
            rects.emplace_back(at.x() + line.x() + left, at.y() + baseline - metrics.ascent(), right - left,
                               metrics.ascent() + metrics.descent());
        }
    }
    return rects;
}

void PelloraLabel::draw(QPainter& painter)
{
    if (!layout_)
        return;
    const ui::TraitCollection traits = traitCollection();
    const QColor paint = PelloraColors::highlighter(colors_).qColor(traits);
    painter.setPen(Qt::NoPen);
    for (const QRectF& rect : markRects()) {
        QPainterPath patch;
        patch.addRoundedRect(rect, markRadius, markRadius);
        painter.fillPath(patch, paint);
    }
    // Besides colour emoji, glyphs too large for the paint engine's glyph cache are filled
    // as outlines on every draw: such text is drawn once into the picture too. The picture
    // stands in for the glyphs only where it lands on whole device pixels at the device's
    // own scale (not under a zoom or a turn).
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const bool outlined = QFontInfo(layout_->font()).pixelSize() * ratio >= largestCachedGlyph;
    if (!(showsEmoji_ || outlined) || !PelloraKeptDrawing::landsOnWholePixels(painter)) {
        drawText(painter, traits);
        return;
    }
    drawnText_.paint(painter, size(), layoutGeneration_, traits, [&](QPainter& picture) { drawText(picture, traits); });
}

void PelloraLabel::drawText(QPainter& painter, const ui::TraitCollection& traits) const
{
    const QPointF at = origin(laidLines_);
    const int lineCount = layout_->lineCount();
    const QTextLine last = lineCount > 0 ? layout_->lineAt(lineCount - 1) : QTextLine();
    const bool truncated = lines_ > 0 && last.isValid() && last.textStart() + last.textLength() < value_->string.size();
    if (!truncated) {
        layout_->draw(&painter, at);
    } else {
        // Cut at the line limit: the last line shows what fits of the rest, with an ellipsis.
        for (int i = 0; i + 1 < lineCount; ++i)
            layout_->lineAt(i).draw(&painter, at);
        QString rest = value_->string.mid(last.textStart()).simplified();
        QFont font = layout_->font();
        const QFontMetricsF metrics(font);
        rest = metrics.elidedText(rest, Qt::ElideRight, last.width());
        double x = at.x() + last.x();
        if (alignment_ & Qt::AlignHCenter)
            x += (last.width() - metrics.horizontalAdvance(rest)) / 2;
        else if (alignment_ & Qt::AlignRight)
            x += last.width() - metrics.horizontalAdvance(rest);
        painter.setFont(font);
        painter.setPen(color_(colors_).qColor(traits));
        painter.drawText(QPointF(x, at.y() + last.y() + last.ascent()), rest);
    }
    if (value_->strikes.empty())
        return;
    // The strike line stays muted whatever colour its letters take.
    QPen pen(colors_.textMuted.qColor(traits));
    pen.setWidthF(2);
    painter.setPen(pen);
    const QFontMetricsF metrics(font());
    for (const TextRange& strike : value_->strikes) {
        for (int i = 0; i < layout_->lineCount(); ++i) {
            const QTextLine line = layout_->lineAt(i);
            const int start = std::max(strike.start, line.textStart());
            const int end = std::min(strike.end(), line.textStart() + line.textLength());
            if (start >= end)
                continue;
            const double y = at.y() + line.y() + line.ascent() - metrics.xHeight() * 0.5;
            painter.drawLine(QPointF(at.x() + line.cursorToX(start), y), QPointF(at.x() + line.cursorToX(end), y));
        }
    }
}

} // namespace PelloraUI
