/*
 * Shows a line of script in an embedded editor, sizes itself to the wrapped text and strokes a
 * wave beneath it. Changes to the text, look or underlining ask for a layout pass, which places
 * the editor and then rebuilds the wave path from its width, font and position. Painting only
 * strokes the stored path, resolving the colour at that moment. Measuring is separate: it depends
 * on the text, the font and the offered width, and keeps its last result.
 */
#include "YDScripts/deck/WavyTextView.h"

#include "PelloraUI/tokens/PelloraPalette.h"
#include "PelloraUI/tokens/PelloraTheming.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Traits.h"

#include <QPainter>
#include <QPlainTextEdit>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace YDScripts {

namespace {

YDDesignSystem::ComponentTheme kitTheme(const ScriptsStyle& style)
{
    // A style without a theme of its own falls back to the kit's light palette.
    return style.theme.value_or(YDDesignSystem::ComponentTheme(PelloraUI::PelloraPalette::lightProvider()));
}

} // namespace

WavyTextView::WavyTextView(const ScriptsStyle& style)
    : PelloraUI::ScriptsTextView(kitTheme(style), QString(), 0), style_(style)
{
    textView()->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // After the kit's own look, which gives the view a card: the line has none.
    PelloraUI::followTheme(this, kitTheme(style), colors_, [this] { applyLook(); });
    PelloraUI::followTextSize(this, [this] { applyLook(); });
    // The wave's colour is fixed once stroked: resolved again for the new look.
    QObject::connect(textView()->document(), &QTextDocument::contentsChanged, this, [this] { setNeedsLayout(); });
    ui::registerForTraitChanges(this, ui::Trait::userInterfaceStyle, [this](QWidget*, const ui::TraitCollection&) {
        setNeedsLayout();
        update();
    });
}

QFont WavyTextView::lineFont() const
{
    return ui::scaledFont(style_.fonts.speech, style_.textStyle(style_.fonts.speech), traitCollection());
}

void WavyTextView::applyLook()
{
    const ui::TraitCollection traits = traitCollection();
    // The current fill, not a clear one, so a theme or text size change during editing keeps the
    // fill given to `setFill`.
    setBackgroundColor(fill_);
    setLayerShadow(ui::Shadow{});
    QPalette palette = textView()->palette();
    // Set for all three groups, so the colours stay the same when the editor loses focus or is
    // disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Text, style_.colors.text.qColor(traits));
        palette.setColor(group, QPalette::Highlight, style_.colors.link.qColor(traits));
    }
    textView()->setPalette(palette);
    textView()->setFont(lineFont());
    updateGeometry();
    setNeedsLayout();
}

void WavyTextView::setUnderlined(bool underlined)
{
    if (underlined_ == underlined)
        return;
    underlined_ = underlined;
    setNeedsLayout();
    update();
}

void WavyTextView::setWaveColor(const ui::Color& color)
{
    // A repaint is enough: the path holds no colour.
    waveColor_ = color;
    update();
}

void WavyTextView::setFill(const ui::Color& fill)
{
    fill_ = fill;
    setBackgroundColor(fill_);
}

QColor WavyTextView::resolvedWaveColor() const { return waveColor_.qColor(traitCollection()); }

QSizeF WavyTextView::sizeThatFits(const QSizeF& size) const
{
    const double width = size.width() > 0 ? size.width() : 320;
    const QString shown = text();
    const QFont font = lineFont();
    // The stored width starts at -1 and a measured width is above 0, so the first call always
    // measures. The lower bound of 1 keeps the wrapping width positive in a view narrower than its
    // two insets.
    if (width != measured_.width || shown != measured_.text || font != measured_.font)
        measured_ = {shown, font, width, wrappedHeight(shown, font, std::max(1.0, width - 2 * inset))};
    // Rounded up so the last line is not cut: a text height of 40.5 gives 52.5 with the insets,
    // hence 53.
    return QSizeF(width, std::ceil(measured_.height + 2 * inset));
}

QSize WavyTextView::sizeHint() const
{
    const QSizeF size = sizeThatFits(QSizeF(320, 0));
    return QSize(int(size.width()), int(size.height()));
}

int WavyTextView::heightForWidth(int width) const { return int(sizeThatFits(QSizeF(width, 0)).height()); }

void WavyTextView::layoutSubviews()
{
    // The editor gets its frame first, because the wave is built from its viewport's position and
    // width.
    ui::setFrame(textView(), bounds().adjusted(inset, inset, -inset, -inset));
    redrawWave();
}

void WavyTextView::redrawWave()
{
    wave_ = QPainterPath();
    if (!underlined_) {
        update();
        return;
    }
    // The text laid out as the editor lays it out: its font, its wrapping, its width.
    const QPointF origin = textView()->viewport()->mapTo(this, QPoint(0, 0));
    const double width = std::max(1.0, double(textView()->viewport()->width()));
    QTextOption option;
    option.setWrapMode(textView()->wordWrapMode());
    // Runs on across paragraphs, since each one has its own layout but its lines must continue
    // below the previous one's.
    double top = 0;
    // Empty paragraphs are kept by the split and still lay out one line, so a blank line pushes
    // the later waves down.
    for (const QString& paragraph : text().split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, textView()->font());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, top));
            top += line.height();
        }
        layout.endLayout();
        for (int index = 0; index < layout.lineCount(); ++index) {
            const QTextLine line = layout.lineAt(index);
            const double start = origin.x() + line.naturalTextRect().left();
            const double end = start + line.naturalTextWidth();
            const double y = origin.y() + line.y() + line.height() + 1;
            // A line with no text has no width and gets no wave.
            if (!(start < end))
                continue;
            wave_.moveTo(start, y);
            bool rising = true;
            for (double x = start; x < end;) {
                // The last curve is cut at the end of the text: from 10 to 18 the curves end at
                // 13, 16 and 18.
                const double next = std::min(x + waveStep, end);
                // The control point lies `waveHeight` off the base line, and a quadratic curve
                // reaches half of that, so each crest is 1 high.
                wave_.quadTo(QPointF((x + next) / 2, rising ? y - waveHeight : y + waveHeight), QPointF(next, y));
                rising = !rising;
                x = next;
            }
        }
    }
    update();
}

void WavyTextView::draw(QPainter& painter)
{
    if (wave_.isEmpty())
        return;
    QPen pen(resolvedWaveColor());
    pen.setWidthF(1);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(wave_);
}

} // namespace YDScripts
