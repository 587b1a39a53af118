#pragma once
// The editor's button: a control drawn whole from one Configuration (an alpha-mask
// image tinted with the foreground, a title beside or under it, a background with its
// corner radius, insets), as the editor's views style their buttons. A configuration is
// replaced as a whole; the update handler, when set, runs on every change of the
// enabled or highlighted state and may replace it. A primary action (tap, space bar,
// assistive activation) runs the actions added for primaryActionTriggered. Main thread.
//
//     auto* button = new EditorButton(parent);
//     EditorButton::Configuration look;
//     look.image = theme.image(EditorIcon::split, 19, ui::SymbolWeight::regular);
//     look.title = QStringLiteral("Split");
//     button->setConfiguration(look);
//     button->addAction(ui::ControlEvent::primaryActionTriggered, [] { split(); });

#include "platform/ui/Control.h"

#include <QFont>
#include <QImage>
#include <functional>
#include <optional>

namespace YDVideoEditor {

class EditorButton : public ui::Control {
public:
    struct Configuration {
        enum class ImagePlacement { leading, top };
        enum class LineBreak { truncateTail, wordWrap };

        // Null for none; drawn square at imagePoints, tinted with the foreground.
        QImage image;
        double imagePoints = 0;
        ImagePlacement imagePlacement = ImagePlacement::leading;
        double imagePadding = 0;
        QString title;
        QFont titleFont;
        LineBreak titleLineBreak = LineBreak::truncateTail;
        ui::Color foreground;
        // None draws no background.
        std::optional<ui::Color> background;
        double cornerRadius = 0;
        // Corners of half the height, whatever cornerRadius says.
        bool capsule = false;
        ui::EdgeInsets insets;
    };

    explicit EditorButton(QWidget* parent = nullptr);

    const Configuration& configuration() const { return configuration_; }
    void setConfiguration(Configuration configuration);
    std::function<void(EditorButton&)> configurationUpdateHandler;

    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSize sizeHint() const override;
    QSizeF intrinsicContentSize() const;
    // The title's font for a line `width` wide: a wrapping title whose longest word is
    // wider than the line is set smaller (down to seven tenths) rather than broken inside
    // the word ("Keyfram" over "e").
    QFont fittedTitleFont(double width) const;

    // The title unless a label is set.
    QString accessibilityLabel() const override;
    ui::AccessibilityTraits accessibilityTraits() const override;
    bool accessibilityActivate() override;
    bool canBecomeFocused() const override { return isEnabled(); }

protected:
    void draw(QPainter& painter) override;
    void stateDidChange() override;
    void pressesEnded(QKeyEvent* event) override;

private:
    QSizeF titleSize(double width) const;

    Configuration configuration_;
};

} // namespace YDVideoEditor
