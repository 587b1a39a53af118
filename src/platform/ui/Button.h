#pragma once
// The platform's button: a title (any number of lines) in a plain or filled style.
// A tap (touch up inside), the space bar or the return key while focused, and
// activation by an assistive technology trigger its primary action.

#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

namespace ui {

class Button : public Control {
public:
    enum class Style { plain, filled };

    explicit Button(const QString& title = {}, QWidget* parent = nullptr);

    QString title() const { return title_->text(); }
    void setTitle(const QString& title);
    Label* titleLabel() const { return title_; }
    Style style() const { return style_; }
    void setStyle(Style style);
    // The title's colour (plain) or the fill (filled).
    Color tintColor() const { return tint_; }
    void setTintColor(const Color& color);
    // The title's colour on a filled button.
    void setFilledTitleColor(const Color& color);
    EdgeInsets contentInsets() const { return insets_; }
    void setContentInsets(const EdgeInsets& insets);

    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSize sizeHint() const override;

    QString accessibilityLabel() const override;
    AccessibilityTraits accessibilityTraits() const override;
    bool accessibilityActivate() override;
    bool canBecomeFocused() const override { return isEnabled(); }

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;
    void stateDidChange() override;
    void pressesEnded(QKeyEvent* event) override;
    QPainterPath focusHaloShape() const override;

private:
    void applyColors();

    Label* title_;
    Style style_ = Style::plain;
    Color tint_;
    Color filledTitle_;
    EdgeInsets insets_{8, 12, 8, 12};
};

} // namespace ui
