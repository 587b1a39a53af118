#pragma once
// A label on a capsule: its text drawn inside insets (8 pt top and bottom, 14 pt at the
// sides unless changed), so its size grows by them; its corner radius is half its
// height, at most 18 pt. Banners, notes, the zoom factor and the title. The recording
// screen's look of the one ui::Pill.
//
//   auto* banner = new PillLabel(this);
//   banner->setText(QStringLiteral("Switched to 3s timer"));
//   ui::setFrame(banner, {{x, y}, banner->sizeThatFits({maxWidth, 200})});
//
// Main thread.

#include "platform/ui/controls/Pill.h"
#include "platform/ui/parts/Label.h"

namespace YDVideoCapture {

class PillLabel : public ui::Pill {
public:
    // The pill's look: the insets, capsule corners of at most 18 points, wrapping text.
    static ui::PillStyle pillStyle();

    explicit PillLabel(QWidget* parent = nullptr);

    ui::Label* label() const { return label_; }
    QString text() const { return label_->text(); }
    void setText(const QString& text);
    void setFont(const QFont& font) { label_->setFont(font); }
    void setTextColor(const QColor& color) { label_->setTextColor(color); }
    void setNumberOfLines(int lines) { label_->setNumberOfLines(lines); }

    ui::EdgeInsets insets() const { return style().insets; }

    QString accessibilityLabel() const override;
    bool isAccessibilityElement() const override { return !text().isEmpty(); }

protected:
    QSizeF contentSize(double width) const override { return label_->textSize(width); }

private:
    ui::Label* label_;
};

} // namespace YDVideoCapture
