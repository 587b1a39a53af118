#pragma once
// The editor's button: ui::ConfiguredButton (the one configured button) in the editor's
// look, set from one Configuration (an alpha-mask image drawn square at imagePoints and
// tinted with the foreground, a title painted beside or under it, a background with its
// corner radius or capsule ends, insets). A wrapping title whose longest word is wider
// than its line is set smaller, down to seven tenths, before a word breaks. Highlighted,
// the foreground takes half its alpha; a disabled look is the update handler's to give.
// Its focus ring, keys and accessibility are every button's (ui::ButtonControl). A
// configuration is replaced as a whole; the update handler, when set, runs on every
// change of the enabled or highlighted state and may replace it. A primary action (tap,
// space bar or Return, assistive activation) runs the actions added for
// primaryActionTriggered.
// Its size is its content's as drawn at the width offered. Main thread.
//
//     auto* button = new EditorButton(parent);
//     EditorButton::Configuration look;
//     look.image = theme.image(EditorIcon::split, 19, ui::SymbolWeight::regular);
//     look.title = QStringLiteral("Split");
//     button->setConfiguration(look);
//     button->addAction(ui::ControlEvent::primaryActionTriggered, [] { split(); });

#include "platform/ui/controls/ConfiguredButton.h"

#include <QFont>
#include <QImage>
#include <functional>
#include <optional>

namespace YDVideoEditor {

class EditorButton : public ui::ConfiguredButton {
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
        // As given, whatever the text size: the editor makes its fonts for it.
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

    QSize sizeHint() const override;
    // The size of the content laid out without a limit.
    QSizeF intrinsicContentSize() const;
    // Laid out by frames, not by Qt's height-for-width.
    bool hasHeightForWidth() const override { return false; }
    int heightForWidth(int width) const override { return ui::View::heightForWidth(width); }

protected:
    void configurationWillUpdate() override;

private:
    Configuration configuration_;
};

} // namespace YDVideoEditor
