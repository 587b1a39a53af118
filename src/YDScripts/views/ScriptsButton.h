#pragma once
// The button every scripts screen is made of: a title (and an optional template image
// beside it) on a plain or filled background, sized by one of four sizes, with fixed or
// capsule corners, an activity indicator in place of the content while something runs,
// and an optional menu that a click opens. Its look is one Configuration value, as the
// style's makers prepare it (ScriptsStyle.h); the title keeps the font it was made with
// in every state and follows the text size.
//
//   ScriptsButton::Configuration look;
//   look.kind = ScriptsButton::Kind::filled;
//   look.title = ScriptsWords::useScript();
//   auto* use = style.actionButton(look);
//   use->setPrimaryAction([this] { viewModel->use(); });
//
// A click (touch up inside), the space bar or Return while focused, and activation by an
// assistive technology trigger the primary action; with a menu shown as the primary
// action they open the menu instead. The feature's configuration of the one
// ui::ConfiguredButton: each part fades on its own, the spinner is a three-quarter ring
// that holds still under Reduce Motion. Main thread only.

#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/controls/ConfiguredButton.h"
#include "platform/ui/parts/Label.h"

#include <QFont>
#include <QImage>
#include <QMenu>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>


namespace YDScripts {

class ScriptsButton : public ui::ConfiguredButton {
public:
    using Kind = ui::ButtonConfiguration::Kind;
    using Size = ui::ButtonConfiguration::Size;
    using CornerStyle = ui::ButtonConfiguration::Corners;
    using ImagePlacement = ui::ButtonConfiguration::ImagePlacement;

    struct Configuration {
        Kind kind = Kind::plain;
        QString title;
        // An alpha mask drawn in the foreground colour; none when null.
        QImage image;
        // The image's height follows this font's line height at the current text size;
        // none: the image's own size.
        std::optional<QFont> imageFont;
        ImagePlacement imagePlacement = ImagePlacement::leading;
        double imagePadding = 4;
        // Filled: the background; none leaves it clear.
        std::optional<ui::Color> background;
        // The title's and the image's colour.
        ui::Color foreground;
        CornerStyle cornerStyle = CornerStyle::fixed;
        double cornerRadius = 0;
        Size size = Size::medium;
        // In place of the size's own insets.
        std::optional<ui::EdgeInsets> contentInsets;
        // Leading, centred or trailing in the button.
        Qt::Alignment alignment = Qt::AlignHCenter;
        QFont font;
        ui::TextStyle textStyle = ui::TextStyle::body;
        // 0: any number; 1: one line, cut at the tail.
        int numberOfLines = 0;
        bool showsActivityIndicator = false;
    };

    struct MenuItem {
        QString title;
        // Shows a tick.
        bool isOn = false;
        std::function<void()> action;
    };

    ScriptsButton();
    explicit ScriptsButton(Configuration configuration);

    const Configuration& configuration() const { return configuration_; }
    void setConfiguration(Configuration configuration);
    QString title() const { return configuration_.title; }
    void setTitle(const QString& title);
    void setShowsActivityIndicator(bool shows);
    bool showsActivityIndicator() const { return configuration_.showsActivityIndicator; }

    // The items of the menu a click opens (when `showsMenuAsPrimaryAction`), in order.
    void setMenu(std::vector<MenuItem> items);
    const std::vector<MenuItem>& menu() const { return menu_; }
    void setShowsMenuAsPrimaryAction(bool shows) { showsMenu_ = shows; }
    // The open menu, while one shows.
    QMenu* openMenu() const { return openMenu_; }

    // The scripts feature's look of every button: its insets, alphas, least height and spinner.
    static ui::ConfiguredButtonStyle buttonStyle();
    // The insets around the content for the configuration's size.
    static ui::EdgeInsets insets(Size size);
    // The rounding of the background at a height.
    double cornerRadiusAt(double height) const;

    static constexpr double disabledOpacity = 0.45;
    static constexpr double highlightedOpacity = 0.7;
    static constexpr double minimumHeight = 44;
    static constexpr double spinnerSide = 18;

private:
    void apply();
    void showMenu();

    Configuration configuration_;
    std::vector<MenuItem> menu_;
    bool showsMenu_ = false;
    QPointer<QMenu> openMenu_;
};

} // namespace YDScripts
