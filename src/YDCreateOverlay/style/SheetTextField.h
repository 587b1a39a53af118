#pragma once
// The sheet's one-line text field, as `CreateOverlayStyle::makeTextField` makes it: the
// inset field on a rounded surface, its colours and font re-applied for light and dark
// and the text size, at least 44 points tall. Main thread.
//
//   auto* name = style.makeTextField(tr("Name"));
//   name->setPlaceholderText(tr("Optional"));

#include "YDControls/text/InsetTextField.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"

#include <QFont>

namespace YDCreateOverlay {

class SheetTextField : public YDControls::InsetTextField {
public:
    struct Look {
        QFont font; // at the default text size
        ui::Color text;
        ui::Color caret;
        ui::Color background;
        ui::Color placeholder;
        double cornerRadius = 0;
    };

    static constexpr double minimumHeight = 44;

    explicit SheetTextField(Look look, QWidget* parent = nullptr);

    const Look& look() const { return look_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyLook();
    Look look_;
};

} // namespace YDCreateOverlay
