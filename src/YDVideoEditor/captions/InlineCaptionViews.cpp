#include "YDVideoEditor/captions/InlineCaptionViews.h"

#include "YDVideoEditorCore/drawing/CaptionFonts.h"
#include "edit-model/YDVideoEditModel/values/EditColor.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace YDVideoEditor {

namespace {

std::optional<QColor> readColor(const QString& hex)
{
    const auto color = YDVideoEditModel::EditColor::fromHex(hex);
    return color ? std::optional<QColor>(color->cgColor()) : std::nullopt;
}

} // namespace

InlineCaptionTextView::InlineCaptionTextView(EditorTheme theme, YDVideoEditModel::CaptionLook look,
                                             double renderFontSize, QWidget* parent)
    : QPlainTextEdit(parent)
    , theme_(std::move(theme))
    , look_(std::move(look))
    , renderFontSize_(renderFontSize)
{
}

void InlineCaptionTextView::setUp(const QString& text)
{
    const auto& colors = theme_.appearance.colors;
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // A caption's words are parted by spaces: Tab goes on to the next control, as it does
    // from any field, rather than typing white space that wraps the field's only line.
    setTabChangesFocus(true);
    setViewportMargins(int(insetX), int(insetY), int(insetX), int(insetY));
    document()->setDocumentMargin(0);
    const QColor scrim = colors.scrim.withAlphaComponent(0.32).qColor();
    const QColor accent = colors.accent.qColor();
    // As the sheet reads the alpha written below: a fraction of 255, cut to a whole number.
    scrim_ = QColor(scrim.red(), scrim.green(), scrim.blue(), int(scrim.alphaF() * 255.));
    setStyleSheet(QStringLiteral("QPlainTextEdit { background: rgba(%1,%2,%3,%4); border: 2px solid %5; "
                                 "border-radius: %6px; }")
                      .arg(scrim.red())
                      .arg(scrim.green())
                      .arg(scrim.blue())
                      .arg(scrim.alphaF())
                      .arg(accent.name())
                      .arg(theme_.appearance.radii.captionBox));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Highlight, accent);
    setPalette(palette);
    setAccessibleName(QStringLiteral("Caption words"));
    setPlainText(text);
    // The paragraph's changes reach the viewport through repaintChangedLines instead of
    // as the whole paragraph; where the text control is not found, it repaints as before.
    for (QObject* child : children())
        if (child->inherits("QWidgetTextControl") &&
            QObject::disconnect(document()->documentLayout(), &QAbstractTextDocumentLayout::updateBlock, child,
                                nullptr))
            connect(document()->documentLayout(), &QAbstractTextDocumentLayout::updateBlock, this,
                    &InlineCaptionTextView::repaintChangedLines);
    applyLook();
    // A caret moved by keys alone: where it goes, as the paragraph's repaint would show it.
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        viewport()->update(QRegion(paintedCaret_) + caretArea());
    });
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (onChange)
            onChange(toPlainText());
        updateGeometry();
    });
}

void InlineCaptionTextView::restoreText(const QString& text, int caret)
{
    if (toPlainText() == text)
        return;
    const bool blocked = blockSignals(true);
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.insertText(text, lookFormat());
    QTextCursor at(document());
    at.setPosition(std::clamp(caret, 0, int(text.size())));
    setTextCursor(at);
    blockSignals(blocked);
    applyLook();
    viewport()->update();
}

double InlineCaptionTextView::pointSize() const
{
    return std::max(renderFontSize_ * pointsPerPixel, minimumPointSize);
}

std::optional<double> InlineCaptionTextView::strokeWidth() const
{
    if (!look_.stroke || !(look_.stroke->width > 0) || !readColor(look_.stroke->color))
        return std::nullopt;
    return -100 * look_.stroke->width;
}

QTextCharFormat InlineCaptionTextView::lookFormat() const
{
    const double size = pointSize();
    // Every key asks for it (fitting the field, applying the look) at one size.
    if (format_ && format_->first == size)
        return format_->second;
    QTextCharFormat format;
    QFont font = YDVideoEditorCore::CaptionFonts::font(look_.font, size);
    font.setPointSizeF(size);
    format.setFont(font);
    format.setForeground(readColor(look_.color).value_or(QColor(Qt::white)));
    if (const auto width = strokeWidth()) {
        // Negative: fill first, then an outline of |width| percent of the point size.
        format.setTextOutline(QPen(*readColor(look_.stroke->color), -*width / 100 * size, Qt::SolidLine, Qt::RoundCap,
                                   Qt::RoundJoin));
    } else {
        format.setTextOutline(QPen(Qt::NoPen));
    }
    format_.emplace(size, format);
    return format;
}

bool InlineCaptionTextView::showsLook(const QTextCharFormat& format) const
{
    // The text typed takes the look already: a merge would change nothing.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().alignment() != Qt::AlignHCenter)
            return false;
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            if (fragment.fragment().charFormat() != format)
                return false;
    }
    return true;
}

bool InlineCaptionTextView::isComposing() const
{
    const QTextLayout* layout = textCursor().block().layout();
    return layout && !layout->preeditAreaText().isEmpty();
}

void InlineCaptionTextView::applyLook()
{
    const QTextCharFormat format = lookFormat();
    const bool blocked = blockSignals(true);
    if (currentCharFormat() != format)
        setCurrentCharFormat(format);
    if (!isComposing() && !showsLook(format)) {
        QTextCursor all(document());
        all.select(QTextCursor::Document);
        all.mergeCharFormat(format);
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        all.mergeBlockFormat(centred);
    }
    blockSignals(blocked);
    updateGeometry();
}

namespace {

bool hasBreaksOrTabs(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c == QLatin1Char('\n') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
               c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    });
}

// A text laid out in lines `width` wide: its widest line, its height with the font's
// leading between lines (each line set on a whole pixel, as text drawn in a rectangle
// is) and its count of lines.
struct WrappedText {
    double width = 0;
    double height = 0;
    int lines = 0;
};

WrappedText wrapped(const QString& text, const QFont& font, double width, QTextOption::WrapMode mode)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(mode);
    layout.setTextOption(option);
    const double leading = QFontMetricsF(font).leading();
    WrappedText result;
    result.height = -leading;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        result.height = std::ceil(result.height + leading);
        result.height += line.ascent() + line.descent();
        result.width = std::max(result.width, line.naturalTextWidth());
        ++result.lines;
    }
    layout.endLayout();
    return result;
}

} // namespace

QSizeF InlineCaptionTextView::fittingSize(double maximumWidth) const
{
    const double inner = std::max(maximumWidth - 2 * insetX - 12, 0.0);
    const QFont font = lookFormat().font();
    const QString text = toPlainText();
    for (const auto& fitted : fitted_)
        if (fitted && fitted->maximumWidth == maximumWidth && fitted->text == text && fitted->font == font)
            return fitted->size;
    const QFontMetricsF metrics(font);
    // The text's width and height as the font's metrics measure it wrapped at its words,
    // and its lines as the field wraps them (at a word, or anywhere in a word wider than
    // the field). One layout answers for both unless a word is wider than the field.
    double measuredWidth = 0, measuredHeight = 0;
    int lines = 0;
    if (!text.isEmpty() && !hasBreaksOrTabs(text)) {
        const WrappedText words = wrapped(text, font, inner, QTextOption::WordWrap);
        measuredWidth = words.width;
        measuredHeight = words.height;
        lines = words.width > inner ? wrapped(text, font, inner, QTextOption::WrapAtWordBoundaryOrAnywhere).lines
                                    : words.lines;
    } else if (!text.isEmpty()) {
        // Breaks and tab stops as the metrics read them.
        const QRectF measured =
            metrics.boundingRect(QRectF(0, 0, inner, 1e6), Qt::TextWordWrap | Qt::AlignHCenter, text);
        measuredWidth = measured.width();
        measuredHeight = measured.height();
        lines = wrapped(text, font, inner, QTextOption::WrapAtWordBoundaryOrAnywhere).lines;
    }
    // As tall as the field lays the text out: its lines, each with the leading under it,
    // so that no line typed is scrolled out of sight.
    const double textHeight = std::max({metrics.height(), measuredHeight, lines * metrics.lineSpacing()});
    const double width = std::min(insetX + std::ceil(measuredWidth) + insetX + 12, maximumWidth);
    const double height = insetY + std::ceil(textHeight) + insetY;
    const QSizeF size(width, height);
    fitted_[nextFitted_] = Fitted{text, font, maximumWidth, size};
    nextFitted_ = (nextFitted_ + 1) % fitted_.size();
    return size;
}

QSize InlineCaptionTextView::sizeHint() const
{
    const double available = parentWidget() ? parentWidget()->width() : 10000;
    return fittingSize(available).toSize() + QSize(4, 4); // the border
}

void InlineCaptionTextView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (onEnd)
            onEnd();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

bool InlineCaptionTextView::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Polish:
    case QEvent::StyleChange: {
        // The style has just polished the field: what it would paint behind the frame is
        // painted here instead, with the frame (see paintBackground).
        const bool handled = QPlainTextEdit::event(event);
        styledBackground_ = testAttribute(Qt::WA_StyledBackground);
        setAttribute(Qt::WA_StyledBackground, false);
        return handled;
    }
    case QEvent::Paint:
        if (styledBackground_) {
            QPainter painter(this);
            paintBackground(painter, static_cast<QPaintEvent*>(event)->region());
        }
        break;
    default:
        break;
    }
    return QPlainTextEdit::event(event);
}

void InlineCaptionTextView::paintBackground(QPainter& painter, const QRegion& region)
{
    // Away from the border and its rounded corners the style sheet's background is the
    // scrim filling each pixel whole: an area due wholly there is filled as that, and
    // only an area reaching the border is handed to the style, as Qt would hand it.
    if (!inside_ || inside_->first != size())
        inside_.emplace(size(), insideBorder(size(), theme_.appearance.radii.captionBox));
    if ((region - inside_->second).isEmpty()) {
        // Filled as the sheet fills its rounded background: an antialiased path.
        QPainterPath area;
        for (const QRect& part : region)
            area.addRect(part);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(area, scrim_);
        return;
    }
    painter.setClipRegion(region);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

QRegion InlineCaptionTextView::insideBorder(QSize size, double radius)
{
    // Rows inside the 2-pixel border; in a corner's rows, the pixels whose farthest
    // point from the corner's centre stays a pixel and a half within the border's inner
    // arc (antialiasing and the stroke's own rounding reach no further).
    constexpr int border = 2;
    const int corner = std::max(border, int(std::ceil(radius)));
    const double reach = radius - border - 1.5;
    QRegion inside(QRect(border, corner, size.width() - 2 * border, size.height() - 2 * corner));
    for (int row = border; row < corner; ++row) {
        int from = corner;
        for (int x = border; x < corner; ++x)
            if (reach > 0 && std::hypot(radius - x, radius - row) <= reach) {
                from = x;
                break;
            }
        const int width = size.width() - 2 * from;
        if (width <= 0)
            continue;
        inside += QRect(from, row, width, 1);
        inside += QRect(from, size.height() - 1 - row, width, 1);
    }
    return inside;
}

void InlineCaptionTextView::paintEvent(QPaintEvent* event)
{
    if (paintsOutlinedText())
        paintOutlinedText(event);
    else
        QPlainTextEdit::paintEvent(event);
    // Every area that was due is painted now: the whole field shows its lines as they are.
    notePaintedLines();
}

namespace {

// The one format all of the paragraph's text takes; none for an empty paragraph or one
// of several formats.
std::optional<QTextCharFormat> blockFormat(const QTextBlock& block)
{
    std::optional<QTextCharFormat> format;
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
        if (format && fragment.fragment().charFormat() != *format)
            return std::nullopt;
        format = fragment.fragment().charFormat();
    }
    return format;
}

// Whether the text control lays `text` out as one run of text (one script besides the
// shared marks, digits and spaces, left to right, no tab or object): the run it draws
// as one outlined path.
bool isOneRun(QStringView text)
{
    std::optional<QChar::Script> script;
    for (const char32_t code : text.toUcs4()) {
        if (code < 0x20 || code == QChar::ObjectReplacementCharacter || code == QChar::LineSeparator ||
            code == QChar::ParagraphSeparator)
            return false;
        switch (QChar::direction(code)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirPDF:
        case QChar::DirRLI:
        case QChar::DirLRI:
        case QChar::DirFSI:
        case QChar::DirPDI: return false;
        default: break;
        }
        const QChar::Script own = QChar::script(code);
        if (own == QChar::Script_Common || own == QChar::Script_Inherited)
            continue;
        if (script && *script != own)
            return false;
        script = own;
    }
    return true;
}

// The width the outline of `format` reaches beyond a glyph's outline, with a pixel of
// smoothing either side.
double inkMargin(const QTextCharFormat& format)
{
    const QPen outline = format.textOutline();
    return std::ceil(outline.style() == Qt::NoPen ? 0.0 : outline.widthF()) + 2;
}

// The place of each block's layout in the viewport, as the text control paints them:
// from the first block shown down, its own layout's place added.
std::vector<std::pair<QTextBlock, QPointF>> blockOrigins(const QPlainTextEdit& field, QTextBlock first, QPointF offset)
{
    std::vector<std::pair<QTextBlock, QPointF>> origins;
    const QAbstractTextDocumentLayout* layout = field.document()->documentLayout();
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        if (!block.isVisible())
            continue;
        origins.emplace_back(block, offset);
        offset.ry() += layout->blockBoundingRect(block).height();
    }
    return origins;
}

} // namespace

namespace {

// The path kept in `kept` for glyph `index` of `font`, made by `make` when missing. A few
// fonts (the look's and those standing in for missing characters), their glyphs those
// typed: let go all at once past `most` of a font, more than one line's edit types.
template <class Make>
const QPainterPath& keptGlyphPath(std::vector<std::pair<QRawFont, QHash<quint32, QPainterPath>>>& kept,
                                  const QRawFont& font, quint32 index, qsizetype most, const Make& make)
{
    auto fontPaths = std::find_if(kept.begin(), kept.end(), [&](const auto& entry) { return entry.first == font; });
    if (fontPaths == kept.end()) {
        if (kept.size() >= 8)
            kept.clear();
        kept.emplace_back(font, QHash<quint32, QPainterPath>{});
        fontPaths = kept.end() - 1;
    }
    if (fontPaths->second.size() >= most)
        fontPaths->second.clear();
    auto found = fontPaths->second.find(index);
    if (found == fontPaths->second.end())
        found = fontPaths->second.insert(index, make());
    return *found;
}

} // namespace

const QPainterPath& InlineCaptionTextView::glyphPath(const QRawFont& font, quint32 index) const
{
    return keptGlyphPath(glyphPaths_, font, index, 2048, [&] { return font.pathForGlyph(index); });
}

const QPainterPath& InlineCaptionTextView::glyphOutline(const QRawFont& font, quint32 index, const QPen& pen) const
{
    if (!outlinePen_ || *outlinePen_ != pen) {
        outlinePen_ = pen;
        glyphOutlines_.clear();
    }
    // The stroker the paint engine strokes a pen with, at the scale it strokes in. A
    // stroke holds about three times the elements of its outline: fewer are kept.
    return keptGlyphPath(glyphOutlines_, font, index, 512,
                         [&] { return QPainterPathStroker(pen).createStroke(glyphPath(font, index)); });
}

std::optional<std::vector<InlineCaptionTextView::PaintedGlyph>>
InlineCaptionTextView::glyphsOf(const QTextLine& line, QStringView text, QPointF origin, double margin) const
{
    if (!isOneRun(text.mid(line.textStart(), line.textLength())))
        return std::nullopt;
    std::vector<PaintedGlyph> glyphs;
    for (const QGlyphRun& run : line.glyphRuns()) {
        const QRawFont font = run.rawFont();
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype k = 0; k < indexes.size() && k < positions.size(); ++k) {
            const QPointF position = origin + positions[k];
            const QPainterPath& path = glyphPath(font, indexes[k]);
            const QRectF ink = path.isEmpty() ? QRectF()
                                              : path.controlPointRect().translated(position).adjusted(-margin, -margin,
                                                                                                      margin, margin);
            glyphs.push_back({font, indexes[k], position, ink});
        }
    }
    return glyphs;
}

bool InlineCaptionTextView::paintsOutlinedText() const
{
    if (textCursor().hasSelection() || !extraSelections().isEmpty() || overwriteMode() || document()->isEmpty())
        return false;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        const std::optional<QTextCharFormat> format = blockFormat(block);
        if (!layout || !layout->preeditAreaText().isEmpty() || !layout->formats().isEmpty() ||
            block.blockFormat().background().style() != Qt::NoBrush)
            return false;
        if (block.length() <= 1)
            continue;
        if (!format || format->textOutline().style() == Qt::NoPen || format->background().style() != Qt::NoBrush ||
            format->fontUnderline() || format->fontOverline() || format->fontStrikeOut() ||
            format->underlineStyle() != QTextCharFormat::NoUnderline)
            return false;
    }
    return true;
}

namespace {

// A glyph to paint: its fill and kept outline (none where the pen strokes it), and the
// device pixels they reach.
struct Piece {
    QPainterPath fill;
    QPainterPath outline;
    QRect pixels;
};

// Fills the pieces and outlines them (with their kept outlines filled in `outline`'s
// brush, or stroked with `outline`), as one path of them all would be: the rasteriser
// keeps each scanline's cells in a list it walks for every cell it adds, so a path of
// many glyphs costs far more than its glyphs alone. Glyphs whose pixels lie a column apart
// from all others share no cell, so each such run is painted on its own with the same
// pixels.
void paintPieces(QPainter& painter, std::vector<Piece>& pieces, const QBrush& fill, const QPen& outline, bool kept)
{
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const Piece& a, const Piece& b) { return a.pixels.left() < b.pixels.left(); });
    for (std::size_t first = 0; first < pieces.size();) {
        int right = pieces[first].pixels.right();
        std::size_t end = first + 1;
        while (end < pieces.size() && pieces[end].pixels.left() <= right + 1)
            right = std::max(right, pieces[end++].pixels.right());
        QPainterPath fills;
        fills.setFillRule(Qt::WindingFill);
        QPainterPath outlines;
        outlines.setFillRule(Qt::WindingFill);
        // Filled paths are added right to left: the list of a scanline's cells is kept in
        // order from the left, so each glyph's cells go in at its front instead of after
        // every cell of the glyphs before it. A pixel's coverage is a sum over its cells,
        // the same in any order; a hairline pen draws its lines one by one, blended over
        // each other, so stroked glyphs keep their order.
        if (kept) {
            for (std::size_t k = end; k-- > first;) {
                fills.addPath(pieces[k].fill);
                outlines.addPath(pieces[k].outline);
            }
        } else {
            for (std::size_t k = first; k < end; ++k)
                fills.addPath(pieces[k].fill);
        }
        painter.setBrush(fill);
        if (kept) {
            // Filled, then outlined, as a path drawn with the pen is.
            painter.setPen(Qt::NoPen);
            painter.drawPath(fills);
            painter.setBrush(outline.brush());
            painter.drawPath(outlines);
        } else {
            painter.setPen(outline);
            painter.drawPath(fills);
        }
        first = end;
    }
}

} // namespace

void InlineCaptionTextView::paintOutlinedText(QPaintEvent* event)
{
    // As the text control paints the paragraphs: the same clip, pen, order of lines and
    // caret; each line's glyphs one outlined path, of those that reach the area due.
    QPainter painter(viewport());
    const QPointF offset = contentOffset();
    QRect due = event->rect();
    const QRect viewportRect = viewport()->rect();
    const qreal widest = document()->documentLayout()->documentSize().width();
    painter.setBrushOrigin(offset);
    const int right = int(offset.x() + std::max(qreal(viewportRect.width()), widest) - document()->documentMargin() +
                          cursorWidth());
    due.setRight(std::min(due.right(), right));
    painter.setClipRect(due);
    // The area due is often two or three rectangles (the tail of the line typed in, the
    // caret, a word wrapped onto the next line): a glyph none of them reaches leaves no
    // pixel of it changed, however near their bounds.
    const QRegion dueArea = event->region() & due;
    const QAbstractTextDocumentLayout::PaintContext context = getPaintContext();
    painter.setPen(context.palette.text().color());
    const bool caretShows = !isReadOnly() || (textInteractionFlags() & Qt::TextSelectableByKeyboard);
    for (const auto& [block, origin] : blockOrigins(*this, firstVisibleBlock(), offset)) {
        if (origin.y() > viewportRect.height())
            break;
        const QRectF bounds = document()->documentLayout()->blockBoundingRect(block).translated(origin);
        if (!(bounds.bottom() >= due.top() && bounds.top() <= due.bottom()))
            continue;
        QTextLayout* layout = block.layout();
        if (const std::optional<QTextCharFormat> format = blockFormat(block)) {
            const QBrush fill =
                format->foreground().style() != Qt::NoBrush ? format->foreground() : painter.pen().brush();
            const double margin = inkMargin(*format);
            for (int i = 0; i < layout->lineCount(); ++i) {
                const auto glyphs = glyphsOf(layout->lineAt(i), layout->text(), origin + layout->position(), margin);
                if (!glyphs) {
                    layout->lineAt(i).draw(&painter, origin + layout->position());
                    continue;
                }
                // The glyphs' outlines stroked once each and kept: stroking is much of a
                // paint, and a key paints most of a line's glyphs again, moved. Only where
                // the painter strokes as the stroker does: at a scale of one, with a pen
                // wider than a pixel (a thinner one it draws as hairlines of its own).
                const QPen& pen = format->textOutline();
                const QTransform transform = painter.combinedTransform();
                const bool keptOutlines =
                    transform.type() <= QTransform::TxTranslate && !pen.isCosmetic() && pen.widthF() > 1;
                // How far past a glyph's outline the pen may reach, in device pixels (a
                // mitred corner as far as its limit), with a pixel of smoothing; any glyph
                // may reach any other under a turn or shear.
                const double scale = std::max(std::abs(transform.m11()), std::abs(transform.m22()));
                const int reach =
                    int(std::ceil(pen.widthF() * std::max(scale, 1.0) * std::max(pen.miterLimit(), 1.0))) + 2;
                const bool apart = transform.type() <= QTransform::TxScale;
                std::vector<Piece> pieces;
                for (const PaintedGlyph& glyph : *glyphs) {
                    if (!glyph.ink.intersects(due) || !dueArea.intersects(glyph.ink.toAlignedRect()))
                        continue;
                    Piece piece{glyphPath(glyph.font, glyph.index).translated(glyph.position), {}, {}};
                    if (piece.fill.isEmpty())
                        continue;
                    if (keptOutlines) {
                        piece.outline = glyphOutline(glyph.font, glyph.index, pen).translated(glyph.position);
                        piece.pixels =
                            transform.mapRect(piece.fill.controlPointRect() | piece.outline.controlPointRect())
                                .toAlignedRect();
                    } else if (apart) {
                        piece.pixels = transform.mapRect(piece.fill.controlPointRect())
                                           .toAlignedRect()
                                           .adjusted(-reach, -reach, reach, reach);
                    } else {
                        piece.pixels = QRect(-(1 << 28), 0, 1 << 29, 1);
                    }
                    pieces.push_back(std::move(piece));
                }
                if (pieces.empty())
                    continue;
                painter.save();
                painter.setRenderHint(QPainter::Antialiasing);
                paintPieces(painter, pieces, fill, pen, keptOutlines);
                painter.restore();
            }
        }
        const int cursor = context.cursorPosition - block.position();
        if (caretShows && cursor >= 0 && cursor < block.length())
            layout->drawCursor(&painter, origin, cursor, cursorWidth());
    }
}

void InlineCaptionTextView::notePaintedLines()
{
    painted_.clear();
    paintedCaret_ = caretArea();
    const auto origins = blockOrigins(*this, firstVisibleBlock(), contentOffset());
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        PaintedBlock shown{blockFormat(block), {}};
        const QTextLayout* layout = block.layout();
        const auto placed = std::find_if(origins.begin(), origins.end(), [&](const auto& entry) { return entry.first == block; });
        if (layout && placed != origins.end()) {
            const QPointF origin = placed->second + layout->position();
            const QString text = layout->text();
            const double margin = shown.format ? inkMargin(*shown.format) : 0;
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                shown.lines.push_back({line.naturalTextRect().translated(origin), line.ascent(),
                                       text.mid(line.textStart(), line.textLength()),
                                       shown.format ? glyphsOf(line, text, origin, margin) : std::nullopt});
            }
        }
        painted_.push_back(std::move(shown));
    }
}

void InlineCaptionTextView::repaintChangedLines(const QTextBlock& block)
{
    const QTextLayout* layout = block.layout();
    const auto number = std::size_t(block.blockNumber());
    // A composition, several formats, a format or a line count that differs, or a
    // paragraph not painted yet: all of it, as the text control would.
    const std::optional<QTextCharFormat> format = blockFormat(block);
    if (!layout || !layout->preeditAreaText().isEmpty() || !layout->formats().isEmpty() || !format ||
        number >= painted_.size() || painted_[number].lines.size() != std::size_t(layout->lineCount()) ||
        painted_[number].format != format) {
        viewport()->update();
        return;
    }
    const PaintedBlock& shown = painted_[number];

    const auto origins = blockOrigins(*this, firstVisibleBlock(), contentOffset());
    const auto placed = std::find_if(origins.begin(), origins.end(), [&](const auto& entry) { return entry.first == block; });
    if (placed == origins.end()) {
        viewport()->update();
        return;
    }
    const QPointF origin = placed->second + layout->position();
    const QString text = layout->text();
    // Each line's ink: its glyphs as the fonts measure them, the outline around them and a
    // pixel of smoothing.
    const double margin = inkMargin(*format);
    const QFontMetricsF metrics(format->font());
    const auto ink = [&](const PaintedLine& line) {
        const QRectF glyphs = metrics.boundingRect(line.text).translated(line.rect.left(), line.rect.top() + line.ascent);
        return (line.rect | glyphs).adjusted(-margin, -margin, margin, margin);
    };
    QRegion changed;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const PaintedLine now{line.naturalTextRect().translated(origin), line.ascent(),
                              text.mid(line.textStart(), line.textLength()), glyphsOf(line, text, origin, margin)};
        const PaintedLine& before = shown.lines[std::size_t(i)];
        if (now == before)
            continue;
        // On the same baseline, the glyphs both show in the same places leave their pixels
        // as they are (a pixel shows only the glyphs whose ink reaches it): a letter typed
        // repaints itself and those after it.
        if (now.glyphs && before.glyphs && now.rect.top() == before.rect.top() && now.ascent == before.ascent) {
            std::size_t same = 0;
            while (same < now.glyphs->size() && same < before.glyphs->size() &&
                   (*now.glyphs)[same] == (*before.glyphs)[same])
                ++same;
            for (const auto* glyphs : {&*before.glyphs, &*now.glyphs})
                for (std::size_t k = same; k < glyphs->size(); ++k)
                    if (!(*glyphs)[k].ink.isEmpty())
                        changed += (*glyphs)[k].ink.toAlignedRect();
            continue;
        }
        changed += ink(before).toAlignedRect();
        changed += ink(now).toAlignedRect();
    }
    if (changed.isEmpty())
        return;
    // The caret where it showed and where it goes: the text control leaves it to the
    // paragraph's repaint.
    changed += paintedCaret_;
    changed += caretArea();
    viewport()->update(changed);
}

QRect InlineCaptionTextView::caretArea() const
{
    return cursorRect().adjusted(-1, 0, 1, 0);
}

void InlineCaptionTextView::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason && onEnd)
        onEnd();
}

// MARK: the strip

CaptionWordStrip::CaptionWordStrip(EditorTheme theme, QWidget* parent)
    : QWidget(parent)
    , theme_(std::move(theme))
{
}

void CaptionWordStrip::setUp()
{
    const auto& colors = theme_.appearance.colors;
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAutoFillBackground(false);

    done_ = new QPushButton(this);
    done_->setAccessibleName(QStringLiteral("Done"));
    done_->setObjectName(QStringLiteral("editor_caption_done"));
    done_->setIcon(QIcon(QPixmap::fromImage(
        theme_.image(EditorIcon::done, 15, QStringLiteral("checkmark"), ui::SymbolWeight::bold))));
    done_->setFixedSize(44, 44);
    // Like a keyboard accessory: pressing the strip never takes the focus from the field.
    done_->setFocusPolicy(Qt::NoFocus);
    const double radius = theme_.appearance.radii.pill.value_or(22);
    done_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: %3px; }")
                             .arg(colors.accent.qColor().name(), colors.onAccent.qColor().name())
                             .arg(radius));
    connect(done_, &QPushButton::clicked, this, [this] {
        if (onDone)
            onDone();
    });

    prompt_ = new QLabel(QStringLiteral("Tap a word for size, colour, emoji or timing"), this);
    prompt_->setFont(theme_.uiFont(12.5, QFont::Normal));
    QPalette palette = prompt_->palette();
    palette.setColor(QPalette::WindowText, colors.textTertiary.qColor());
    prompt_->setPalette(palette);

    scroll_ = new QScrollArea(this);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setWidgetResizable(true);
    row_ = new QWidget;
    words_ = new QHBoxLayout(row_);
    words_->setContentsMargins(12, 0, 12, 0);
    words_->setSpacing(6);
    words_->addStretch(1);
    scroll_->setWidget(row_);
    // See-through by filling nothing, not by a style sheet: a sheet is resolved again for
    // each chip put in the row (a key that adds a word), as a style change it answers.
    scroll_->viewport()->setAutoFillBackground(false);
    row_->setAutoFillBackground(false);
}

void CaptionWordStrip::setWords(const std::vector<QWidget*>& views)
{
    const std::vector<QWidget*> shown = words();
    if (shown == views)
        return;
    // A key changes a chip or two: those before and after them keep their places in the row.
    const std::size_t most = std::min(shown.size(), views.size());
    std::size_t front = 0;
    while (front < most && shown[front] == views[front])
        ++front;
    std::size_t back = 0;
    while (back < most - front && shown[shown.size() - 1 - back] == views[views.size() - 1 - back])
        ++back;
    for (std::size_t k = front; k < shown.size() - back; ++k) {
        QLayoutItem* item = words_->takeAt(int(front));
        if (QWidget* widget = item->widget(); widget && std::find(views.begin(), views.end(), widget) == views.end())
            widget->deleteLater();
        delete item;
    }
    // A new chip shows at once, not in the later turn the layout would show it in: the row
    // is laid out and painted in one round, not once without the chip and once with it.
    const QWidget* row = words_->parentWidget();
    for (std::size_t k = front; k < views.size() - back; ++k) {
        views[k]->setFocusPolicy(Qt::NoFocus);
        words_->insertWidget(int(k), views[k]);
        if (row && row->isVisible() && views[k]->isHidden() &&
            !views[k]->testAttribute(Qt::WA_WState_ExplicitShowHide))
            views[k]->show();
    }
}

std::vector<QWidget*> CaptionWordStrip::words() const
{
    std::vector<QWidget*> views;
    for (int i = 0; i < words_->count(); ++i)
        if (QWidget* widget = words_->itemAt(i)->widget())
            views.push_back(widget);
    return views;
}

QSize CaptionWordStrip::sizeHint() const
{
    return {0, height};
}

void CaptionWordStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    done_->move(w - 12 - 44, 8);
    const int promptWidth = std::max(0, done_->x() - 8 - 12);
    prompt_->setGeometry(12, 8, promptWidth, 44);
    scroll_->setGeometry(0, 8 + 44 + 6, w, 34);
}

void CaptionWordStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const auto& colors = theme_.appearance.colors;
    painter.fillRect(rect(), colors.surface.qColor());
    painter.setPen(QPen(colors.hairline.qColor(), 0.5));
    painter.drawLine(QPointF(0, 0.25), QPointF(width(), 0.25));
}

CaptionWordChip::CaptionWordChip(const QString& title, QColor text, QColor fill)
    : QPushButton(title), text_(text), fill_(fill)
{
}

void CaptionWordChip::restyle(const QString& title, QColor text, QColor fill)
{
    if (text_ != text || fill_ != fill) {
        text_ = text;
        fill_ = fill;
        update();
    }
    setText(title);
}

QSize CaptionWordChip::sizeHint() const
{
    if (measured_ && measured_->title == text() && measured_->font == font())
        return measured_->size;
    const QFontMetrics metrics(font());
    measured_ = Measured{text(), font(), QSize(metrics.horizontalAdvance(text()) + 20, metrics.height() + 8)};
    return measured_->size;
}

void CaptionWordChip::changeEvent(QEvent* event)
{
    // A font resolved again (another screen's resolution) may measure otherwise while it
    // compares equal.
    if (event->type() == QEvent::FontChange)
        measured_.reset();
    QPushButton::changeEvent(event);
}

void CaptionWordChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isDown() ? fill_.lighter(130) : fill_);
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
    painter.setPen(text_);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace YDVideoEditor
