#pragma once
// A button that paints a ButtonLook: its background, its image or spinner and its
// title, centred. Its keys and accessibility are every button's (ui::ButtonControl): a
// tap, the space bar or Return and activation by an assistive technology fire its
// primary action. While pressed it dims to `pressedAlpha`.
//
//   auto* keep = new LookButton(this);
//   keep->setLook({.title = QStringLiteral("Keep"), .foreground = Qt::black, .background = Qt::white});
//   keep->setPrimaryAction([this] { onKeep_.send(); });
//
// Main thread.

#include "YDVideoCapture/views/ButtonLook.h"
#include "platform/ui/Control.h"

namespace YDVideoCapture {

class LookButton : public ui::ButtonControl {
public:
    explicit LookButton(QWidget* parent = nullptr);

    const ButtonLook& look() const { return look_; }
    void setLook(ButtonLook look);
    // How many looks it was given (a reconfiguration counts once).
    int lookChanges() const { return changes_; }
    double pressedAlpha() const { return pressedAlpha_; }
    void setPressedAlpha(double alpha) { pressedAlpha_ = alpha; }

    QSizeF sizeThatFits(const QSizeF& size) const override;
    QString accessibilityLabel() const override;

protected:
    void draw(QPainter& painter) override;
    void stateDidChange() override;

private:
    ButtonLook look_;
    int changes_ = 0;
    double pressedAlpha_ = 1;
};

} // namespace YDVideoCapture
