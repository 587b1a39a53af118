#pragma once
// A text field whose text sits inside fixed insets (top 10, left 14, bottom 10,
// right 10), as the create-overlay and script screens draw their fields.

#include "platform/ui/Geometry.h"
#include "platform/ui/controls/TextField.h"

namespace YDControls {

class InsetTextField : public ui::TextField {
public:
    explicit InsetTextField(QWidget* parent = nullptr);

    static constexpr ui::EdgeInsets inset{10, 14, 10, 10};

    QRectF textRect(const QRectF& bounds) const override;
    QRectF editingRect(const QRectF& bounds) const override;
    QRectF placeholderRect(const QRectF& bounds) const override;
};

} // namespace YDControls
