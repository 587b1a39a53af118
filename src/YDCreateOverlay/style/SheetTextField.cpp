/*
 * Paints a rounded surface and lets the inset field draw its text over it. The look is kept with
 * its adaptable colours and unscaled font; they are resolved into a palette and a font at
 * construction and again when appearance, contrast or text size changes. The surface colour stays
 * out of the palette and is resolved at each paint.
 */
#include "YDCreateOverlay/style/SheetTextField.h"

#include "platform/ui/Geometry.h"

#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace YDCreateOverlay {

SheetTextField::SheetTextField(Look look, QWidget* parent) : InsetTextField(parent), look_(std::move(look))
{
    // The field's colours come from the palette built in `applyLook`, and its surface from
    // `paintEvent`, so system colours, frame and background fill are all turned off.
    setUsesSystemColors(false);
    setFrame(false);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setClearButtonMode(ui::TextFieldViewMode::whileEditing);
    setReturnKeyType(ui::ReturnKeyType::done);
    // The ring runs inside the rounded fill, not round the square bounds.
    setFocusRingRadius(look_.cornerRadius);
    applyLook();
    ui::registerForTraitChanges(this,
                                ui::Trait::userInterfaceStyle | ui::Trait::accessibilityContrast |
                                    ui::Trait::preferredContentSizeCategory,
                                [](QWidget* view, const ui::TraitCollection&) {
                                    static_cast<SheetTextField*>(view)->applyLook();
                                });
}

void SheetTextField::applyLook()
{
    const ui::TraitCollection traits = ui::traitCollection(this);
    QPalette colors = palette();
    // Setting all three groups keeps the colours the same when the window loses focus or the field
    // is disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colors.setColor(group, QPalette::Text, look_.text.qColor(traits));
        colors.setColor(group, QPalette::PlaceholderText, look_.placeholder.qColor(traits));
        // Highlight is the role Qt uses behind selected text, so the selection takes the caret's
        // colour.
        colors.setColor(group, QPalette::Highlight, look_.caret.qColor(traits));
        // An opaque base could cover the rounded surface, which is painted before the field's own
        // content.
        colors.setColor(group, QPalette::Base, Qt::transparent);
        colors.setColor(group, QPalette::Window, Qt::transparent);
    }
    setPalette(colors);
    setFont(ui::scaledFont(look_.font, ui::TextStyle::body, traits));
    // The new font can change the height the field asks for.
    updateGeometry();
    update();
}

QSize SheetTextField::sizeHint() const
{
    const QSize hint = InsetTextField::sizeHint();
    // Only the height is raised: a hint 30 high becomes 44, one 52 high stays.
    return QSize(hint.width(), std::max(hint.height(), int(minimumHeight)));
}

QSize SheetTextField::minimumSizeHint() const
{
    const QSize hint = InsetTextField::minimumSizeHint();
    return QSize(hint.width(), std::max(hint.height(), int(minimumHeight)));
}

void SheetTextField::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends this painter before the base class paints, since a widget allows
        // only one active painter at a time.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(ui::continuousRoundedRect(QRectF(rect()), look_.cornerRadius),
                         look_.background.brush(ui::traitCollection(this)));
    }
    InsetTextField::paintEvent(event);
}

} // namespace YDCreateOverlay
