/*
 * A ui::Pill whose content is a single label, which also gives the pill its size and its spoken
 * text.
 */
#include "YDVideoCapture/views/PillLabel.h"

namespace YDVideoCapture {

ui::PillStyle PillLabel::pillStyle()
{
    ui::PillStyle look;
    look.insets = {8, 14, 8, 14};
    look.capsule = true;
    look.mostRadius = 18;
    look.fitsOfferedWidth = true;
    return look;
}

PillLabel::PillLabel(QWidget* parent) : ui::Pill(pillStyle(), parent), label_(new ui::Label({}, this))
{
    label_->setAlignment(Qt::AlignCenter);
    // The pill itself speaks for the text, so exposing the label too would have it read twice.
    label_->setIsAccessibilityElement(false);
    label_->setUserInteractionEnabled(false);
    setContent(label_);
}

void PillLabel::setText(const QString& text)
{
    label_->setText(text);
    // The pill's size is measured from the label, so new text needs a new layout.
    setNeedsLayout();
}

QString PillLabel::accessibilityLabel() const
{
    const QString own = ui::View::accessibilityLabel();
    return own.isEmpty() ? text() : own;
}

} // namespace YDVideoCapture
