/*
 * Paints one pill per take in a single line, the current one 16 points wide in the accent colour
 * and the rest 6 points wide and faint.
 */
#include "YDVideoEditor/script-panels/TakeDotsView.h"

#include "YDVideoEditor/host/EditorImageView.h"
#include "YDVideoEditor/store/look/EditorTextView.h"
#include "platform/ui/Gestures.h"

#include <QPainter>

namespace YDVideoEditor {

TakeDotsView::TakeDotsView(int count, int current, EditorTheme theme, QWidget* parent)
    : ui::View(parent), count_(count), current_(current), theme_(std::move(theme))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setIsAccessibilityElement(false);
}

QSizeF TakeDotsView::sizeThatFits(const QSizeF&) const
{
    // Has to match what draw() steps through: each narrow dot plus its gap is 11, and the wide one
    // adds 16 with no gap after it, so three takes need 2 * 11 + 16 = 38.
    const double width = count_ > 0 ? (count_ - 1) * (6 + 5) + 16 : 0;
    return {width, 6};
}

void TakeDotsView::draw(QPainter& painter)
{
    double x = 0;
    for (int i = 0; i < count_; ++i) {
        const double width = i == current_ ? 16 : 6;
        const ui::Color color =
            i == current_ ? theme_.colors().accent : theme_.colors().textPrimary.withAlphaComponent(0.28);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color.qColor());
        painter.drawRoundedRect(QRectF(x, 0, width, 6), 3, 3);
        x += width + 5;
    }
}

} // namespace YDVideoEditor
