/*
 * Turns the editor's own button description into the settings of the general configurable button.
 * The style is fixed once at construction, while the configuration is translated again each time
 * setConfiguration replaces it. Before an update the button can call its handler, which receives
 * the button itself and can adjust it.
 */
#include "YDVideoEditor/host/EditorButton.h"

#include <cmath>

namespace YDVideoEditor {

namespace {

// The editor's look: drawn whole, its title painted, faded only in the foreground when
// highlighted, plain corners.
ui::ConfiguredButtonStyle editorStyle()
{
    ui::ConfiguredButtonStyle style;
    style.highlightedAlpha = 0.5;
    style.fade = ui::ConfiguredButtonStyle::Fade::foreground;
    style.titleDrawing = ui::ConfiguredButtonStyle::TitleDrawing::paintedAsMeasured;
    style.curve = ui::ConfiguredButtonStyle::Curve::circular;
    return style;
}

ui::ButtonConfiguration editorConfiguration(const EditorButton::Configuration& look)
{
    using Placement = EditorButton::Configuration::ImagePlacement;
    ui::ButtonConfiguration button;
    // A background decides the kind: with one the button is filled, without one it is plain.
    button.kind = look.background ? ui::ButtonConfiguration::Kind::filled : ui::ButtonConfiguration::Kind::plain;
    button.title = look.title;
    button.font = look.titleFont;
    button.fontFollowsTextSize = false;
    // Only tail truncation holds the title to one line; other line breaks pass 0.
    button.numberOfLines = look.titleLineBreak == EditorButton::Configuration::LineBreak::truncateTail ? 1 : 0;
    // A word is set smaller, down to seven tenths, before it breaks inside.
    button.smallestTitleScale = 0.7;
    button.image = look.image;
    button.imageSide = look.imagePoints;
    button.imagePlacement =
        look.imagePlacement == Placement::top ? ui::ButtonConfiguration::ImagePlacement::top : ui::ButtonConfiguration::ImagePlacement::leading;
    button.imagePadding = look.imagePadding;
    button.background = look.background;
    button.foreground = look.foreground;
    button.contentInsets = look.insets;
    button.corners = look.capsule ? ui::ButtonConfiguration::Corners::capsule : ui::ButtonConfiguration::Corners::fixed;
    button.cornerRadius = look.cornerRadius;
    button.dimsWhenDisabled = false;
    return button;
}

} // namespace

EditorButton::EditorButton(QWidget* parent) : ui::ConfiguredButton(editorStyle(), parent)
{
    setHeightFollowsWidth(false);
    // configuration_ already holds its defaults here, so a button that is never configured still
    // gets the editor's settings.
    setButtonConfiguration(editorConfiguration(configuration_));
}

void EditorButton::setConfiguration(Configuration configuration)
{
    configuration_ = std::move(configuration);
    // Translates the stored copy, because the parameter has been moved from.
    setButtonConfiguration(editorConfiguration(configuration_));
}

void EditorButton::configurationWillUpdate()
{
    if (configurationUpdateHandler)
        configurationUpdateHandler(*this);
}

// The offered size is far larger than a button needs, so the result is the size wanted without
// constraint.
QSizeF EditorButton::intrinsicContentSize() const { return sizeThatFits(QSizeF(1e6, 1e6)); }

QSize EditorButton::sizeHint() const
{
    const QSizeF size = intrinsicContentSize();
    // Rounded up, since cutting 80.2 to 80 would leave the content short of room.
    return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}

} // namespace YDVideoEditor
