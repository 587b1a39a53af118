#pragma once
// The platform's button: a title (any number of lines) in a plain or filled style, as a
// configuration of ui::ConfiguredButton (the one configured button). Plain draws the title
// in the tint; filled fills a 12-point rounded rectangle with the tint under the title's
// own colour. Disabled parts take 0.35 alpha and a highlighted title 0.55. A tap (touch up
// inside), the space bar or the return key while focused, and activation by an assistive
// technology trigger its primary action. Main thread.
//
//     auto* button = new ui::Button(QStringLiteral("Undo"), parent);
//     button->setTitleFont(ui::systemFont(15, QFont::DemiBold), ui::TextStyle::headline);
//     button->addAction(ui::ControlEvent::primaryActionTriggered, [] { undo(); });

#include "platform/ui/controls/ConfiguredButton.h"

namespace ui {

class Button : public ConfiguredButton {
public:
    enum class Style { plain, filled };

    explicit Button(const QString& title = {}, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    Style style() const { return style_; }
    void setStyle(Style style);
    // The title's colour (plain) or the fill (filled): the button's own when set, else
    // the tint it inherits (ui::tintColor: its window's, else the system blue).
    Color tintColor() const;
    void setTintColor(const Color& color);
    // The title's colour on a filled button.
    void setFilledTitleColor(const Color& color);
    EdgeInsets contentInsets() const { return insets_; }
    void setContentInsets(const EdgeInsets& insets);
    // The title's font at the default text size, scaled for the button's as `textStyle`
    // (17-point body unless set).
    void setTitleFont(const QFont& font, TextStyle textStyle);

protected:
    void configurationWillUpdate() override { configure(); }
    void tintColorDidChange() override;

private:
    void configure();

    QString title_;
    Style style_ = Style::plain;
    std::optional<Color> tint_;
    // The tint the configuration was last made with.
    Color configuredTint_;
    Color filledTitle_;
    EdgeInsets insets_{8, 12, 8, 12};
    QFont font_;
    TextStyle textStyle_ = TextStyle::body;
};

} // namespace ui
