/*
 * Shrinks the bounds by the fixed insets and uses one rectangle for text, editing and placeholder,
 * so they line up.
 */
#include "YDControls/text/InsetTextField.h"

namespace YDControls {

InsetTextField::InsetTextField(QWidget* parent) : ui::TextField(parent) { applyTextRects(); }

QRectF InsetTextField::textRect(const QRectF& bounds) const
{
    // A 200 by 40 field leaves 176 by 20 at (14, 10).
    return QRectF(bounds.x() + inset.left, bounds.y() + inset.top, bounds.width() - inset.left - inset.right,
                  bounds.height() - inset.top - inset.bottom);
}

QRectF InsetTextField::editingRect(const QRectF& bounds) const { return textRect(bounds); }
QRectF InsetTextField::placeholderRect(const QRectF& bounds) const { return textRect(bounds); }

} // namespace YDControls
