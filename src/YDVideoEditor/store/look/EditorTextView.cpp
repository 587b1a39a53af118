/*
 * Draws text made of runs with different fonts and colours through Qt's QTextLayout. The setters
 * store state and, where it matters, ask for a new size or a repaint; layOut() breaks the lines
 * for both sizeThatFits() and draw(), so the two agree at the same width unless draw() shrinks the
 * font. No layout is kept between calls: each measure and each paint builds its own from the runs,
 * the line limit and the current traits.
 */
#include "YDVideoEditor/store/look/EditorTextView.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace YDVideoEditor {

namespace {

// Lays the runs out at `width` in at most `lines` lines (0: any number); the layout's
// lines, and the height they take.
double layOut(QTextLayout& layout, const std::vector<EditorTextView::Run>& runs, double width, int lines,
              const ui::TraitCollection& traits)
{
    QString text;
    QList<QTextLayout::FormatRange> formats;
    for (const auto& run : runs) {
        QTextLayout::FormatRange range;
        range.start = int(text.size());
        range.length = int(run.text.size());
        range.format.setFont(run.font);
        range.format.setForeground(run.color.qColor(traits));
        formats.push_back(range);
        text += run.text;
    }
    layout.setText(text);
    if (!runs.empty())
        layout.setFont(runs.front().font);
    layout.setFormats(formats);
    QTextOption option;
    option.setWrapMode(lines == 1 ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double height = 0;
    int count = 0;
    while (lines == 0 || count < lines) {
        QTextLine line = layout.createLine();
        // An invalid line means the text is used up, so fewer than `lines` lines may come out.
        if (!line.isValid())
            break;
        line.setLineWidth(std::max(1.0, width));
        line.setPosition(QPointF(0, height));
        height += line.height();
        ++count;
    }
    layout.endLayout();
    // Rounded up so the last line keeps its full height: two lines of 17.2 give 35, not 34.4.
    return std::ceil(height);
}

} // namespace

EditorTextView::EditorTextView(QWidget* parent) : ui::View(parent)
{
    setUserInteractionEnabled(false);
}

void EditorTextView::setRuns(std::vector<Run> runs)
{
    runs_ = std::move(runs);
    updateGeometry();
    update();
}

void EditorTextView::setText(const QString& text, const QFont& font, const ui::Color& color)
{
    setRuns({Run{text, font, color}});
}

QString EditorTextView::text() const
{
    QString joined;
    for (const auto& run : runs_)
        joined += run.text;
    return joined;
}

void EditorTextView::setNumberOfLines(int lines)
{
    lines_ = lines;
    updateGeometry();
    update();
}

// Only draw() reads the scale, so sizeThatFits() goes on reporting the size of the unshrunk text.
void EditorTextView::setMinimumScaleFactor(double scale) { minimumScale_ = scale; }

void EditorTextView::setCentered(bool centered)
{
    centered_ = centered;
    // Centring moves the lines without changing the size, so a repaint is enough.
    update();
}

QSizeF EditorTextView::sizeThatFits(const QSizeF& size) const
{
    if (runs_.empty())
        return {};
    QTextLayout layout;
    const double height = layOut(layout, runs_, size.width(), lines_, traitCollection());
    double width = 0;
    for (int i = 0; i < layout.lineCount(); ++i)
        width = std::max(width, layout.lineAt(i).naturalTextWidth());
    // Reports the widest line, not the offered width: a text 80.3 wide offered 200 gives 81.
    return {std::ceil(std::min(width, size.width())), height};
}

QSize EditorTextView::sizeHint() const { return sizeThatFits(QSizeF(1e6, 1e6)).toSize(); }

QString EditorTextView::accessibilityLabel() const
{
    const QString label = ui::View::accessibilityLabel();
    return label.isEmpty() ? text() : label;
}

void EditorTextView::draw(QPainter& painter)
{
    if (runs_.empty())
        return;
    // The font is changed on a copy, so the next paint starts again from the full size.
    std::vector<Run> runs = runs_;
    if (runs.size() == 1 && lines_ == 1 && minimumScale_ < 1) {
        // Shrink to fit, down to the minimum scale.
        const double natural = QFontMetricsF(runs[0].font).horizontalAdvance(runs[0].text);
        if (natural > bounds().width() && natural > 0) {
            const double scale = std::max(minimumScale_, bounds().width() / natural);
            // A text 200 wide in 150 gets scale 0.75, so 16 px becomes 12. The run's font needs a
            // pixel size: Qt reports -1 for one set in points, and the result would be 1 px.
            runs[0].font.setPixelSize(std::max(1, int(std::floor(runs[0].font.pixelSize() * scale))));
        }
    }
    QTextLayout layout;
    const double height = layOut(layout, runs, bounds().width(), lines_, traitCollection());
    // Centres the block vertically; text taller than the view starts at the top edge, keeping its
    // first line in sight.
    const double top = std::max(0.0, (bounds().height() - height) / 2);
    // The last line that fits is cut at the tail.
    const int last = layout.lineCount() - 1;
    for (int i = 0; i < layout.lineCount(); ++i) {
        QTextLine line = layout.lineAt(i);
        const bool cut = i == last && line.textStart() + line.textLength() < layout.text().size();
        if (!cut) {
            const double x = centered_ ? (bounds().width() - line.naturalTextWidth()) / 2 : 0;
            line.draw(&painter, QPointF(x, top));
            continue;
        }
        // elidedText() handles one font only, so the whole cut line takes the last run's font and
        // colour, even where it began in another run.
        const QString rest = layout.text().mid(line.textStart());
        const QFont font = runs.back().font;
        painter.setFont(font);
        painter.setPen(runs.back().color.qColor(traitCollection()));
        const QString shown = QFontMetricsF(font).elidedText(rest, Qt::ElideRight, bounds().width());
        painter.drawText(QRectF(0, top + line.y(), bounds().width(), line.height()),
                         (centered_ ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter, shown);
    }
}

} // namespace YDVideoEditor
