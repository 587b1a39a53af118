/*
 * Sets up the outline's look and its fixed screen-reader label at construction, then paints the
 * centred text.
 */
#include "YDVideoEditor/timeline/PendingCaptionsView.h"

#include <QPainter>

namespace YDVideoEditor {

PendingCaptionsView::PendingCaptionsView(EditorTheme theme)
    : theme_(std::move(theme))
{
    const auto& colors = theme_.colors();
    setUserInteractionEnabled(false);
    setBackgroundColor(colors.caption.withAlphaComponent(0.12));
    setCornerRadius(theme_.appearance.radii.laneItem);
    setBorder({colors.caption.withAlphaComponent(0.75), 1.5, {4, 3}});
    setIsAccessibilityElement(true);
    setAccessibilityLabel(QStringLiteral("Captions coming"));
}

void PendingCaptionsView::draw(QPainter& painter)
{
    // Keeps the text 4 pt clear of the left and right edges, and so off the outline.
    const QRectF area = bounds().adjusted(4, 0, -4, 0);
    painter.save();
    // This clip does the cutting, since the text is drawn with TextDontClip and may overflow the
    // area; restoring the painter afterwards lifts it.
    painter.setClipRect(area);
    painter.setFont(theme_.uiFont(10.5, QFont::Bold));
    painter.setPen(theme_.colors().textSecondary.qColor());
    // Centred, and cut at the edges rather than shortened with an ellipsis.
    painter.drawText(area, Qt::AlignCenter | Qt::TextDontClip, QStringLiteral("Captions coming\u2026"));
    painter.restore();
}

} // namespace YDVideoEditor
