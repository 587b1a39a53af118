/*
 * Draws a text field on its own rounded fill, with colours and font resolved from a Look. The
 * constructor applies the look once and registers for trait changes, which apply it again, so the
 * palette and font follow dark mode, contrast and text size. Painting is in two layers: the fill
 * first, then the base field over it with a transparent background.
 */
#include "YDScripts/views/ScriptsTextField.h"

#include "platform/ui/Geometry.h"
#include "platform/ui/Traits.h"

#include <QPainter>
#include <QPalette>

#include <algorithm>

namespace YDScripts {

ScriptsTextField::ScriptsTextField(Look look) : look_(std::move(look))
{
    setUsesSystemColors(false);
    setFrame(false);
    setAutoFillBackground(false);
    setClearButtonMode(ui::TextFieldViewMode::whileEditing);
    setReturnKeyType(ui::ReturnKeyType::done);
    // The ring runs inside the rounded fill, not round the square bounds.
    setFocusRingRadius(look_.cornerRadius);
    applyLook();
    ui::registerForTraitChanges(this,
                                ui::Trait::userInterfaceStyle | ui::Trait::accessibilityContrast
                                    | ui::Trait::preferredContentSizeCategory,
                                [](QWidget* view, const ui::TraitCollection&) {
                                    static_cast<ScriptsTextField*>(view)->applyLook();
                                });
}

void ScriptsTextField::applyLook()
{
    const ui::TraitCollection traits = ui::traitCollection(this);
    QPalette colors = palette();
    // All three groups get the same colours, so the field does not change its look when its window
    // is inactive or it is disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colors.setColor(group, QPalette::Text, look_.text.qColor(traits));
        colors.setColor(group, QPalette::PlaceholderText, look_.placeholder.qColor(traits));
        colors.setColor(group, QPalette::Highlight, look_.tint.qColor(traits));
        // An opaque base or window colour could cover the rounded fill that paintEvent draws
        // underneath.
        colors.setColor(group, QPalette::Base, Qt::transparent);
        colors.setColor(group, QPalette::Window, Qt::transparent);
    }
    setPalette(colors);
    // Scaled from the look's unscaled font, not the current one, so repeated text size changes do
    // not add up.
    setFont(ui::scaledFont(look_.font, look_.textStyle, traits));
    updateGeometry();
    update();
}

QSize ScriptsTextField::sizeHint() const
{
    const QSize base = InsetTextField::sizeHint();
    return QSize(base.width(), std::max(base.height(), int(look_.minimumHeight)));
}

void ScriptsTextField::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends this painter before the base class paints; Qt allows only one
        // active painter on a widget.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(ui::continuousRoundedRect(QRectF(rect()), look_.cornerRadius),
                         look_.fill.brush(ui::traitCollection(this)));
    }
    InsetTextField::paintEvent(event);
}

} // namespace YDScripts
