#pragma once
// The scripts screens' one-line field: the inset text field on a rounded fill of its own,
// in the style's body font (following the text size), text and tint colours, with its
// placeholder in the secondary colour, a clear button while editing, the done return
// key, and at least 44 points tall. Made by ScriptsStyle::textField.
//
// Main thread only.

#include "YDControls/text/InsetTextField.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"

#include <QFont>

namespace YDScripts {

class ScriptsTextField : public YDControls::InsetTextField {
public:
    struct Look {
        QFont font;
        ui::TextStyle textStyle = ui::TextStyle::body;
        ui::Color text;
        ui::Color tint;
        ui::Color fill;
        ui::Color placeholder;
        double cornerRadius = 10;
        double minimumHeight = 44;
    };

    explicit ScriptsTextField(Look look);

    const Look& look() const { return look_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyLook();

    Look look_;
};

} // namespace YDScripts
