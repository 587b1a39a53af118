#pragma once
// The sheet's button, drawn whole from one configuration as the design describes its
// buttons: plain or filled, a title in a font that follows the text size, an optional
// system symbol before it, a size (small, medium, large: its insets), capsule or fixed
// corners, an optional ring around it (inside or outside its edge), and an activity
// indicator in place of the symbol while work runs. A configuration is replaced whole;
// an update handler, when set, may adjust it whenever the button's enabled or
// highlighted state changes. A tap, the space bar or return while focused, and
// assistive activation run the primary action. The sheet's configuration of the one
// ui::ConfiguredButton: the whole button fades, the spinner is the overlay's spokes.
// Main thread.
//
//   SheetButtonConfiguration look = SheetButtonConfiguration::filled();
//   look.title = QStringLiteral("Try Again");
//   look.baseBackground = style.colors.surface;
//   auto* button = style.makeButton(look);
//   button->setPrimaryAction([model] { model->tryAgain(); });

#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/controls/ConfiguredButton.h"
#include "platform/ui/parts/SystemSymbols.h"

#include <QFont>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace YDCreateOverlay {

struct SheetButtonConfiguration {
    using Kind = ui::ButtonConfiguration::Kind;
    enum class Size { small, medium, large };
    using Corners = ui::ButtonConfiguration::Corners;

    static SheetButtonConfiguration plain();
    static SheetButtonConfiguration filled();

    Kind kind = Kind::plain;
    QString title;
    // A system symbol before the title; empty for none.
    QString symbol;
    // The symbol's size; 0 follows the title font.
    double symbolPoints = 0;
    ui::SymbolWeight symbolWeight = ui::SymbolWeight::regular;
    double imagePadding = 0;
    ui::Color baseBackground;
    ui::Color baseForeground;
    Size size = Size::medium;
    Corners corners = Corners::capsule;
    double cornerRadius = 0;
    // None: the size's insets.
    std::optional<ui::EdgeInsets> contentInsets;
    // The title font at the default text size, scaled for the button's as `textStyle`,
    // never past `maximumPointSize` when one is set.
    QFont font;
    ui::TextStyle textStyle = ui::TextStyle::body;
    std::optional<double> maximumPointSize;
    bool showsActivityIndicator = false;
    // A ring `strokeWidth` wide, `strokeOutset` outside the edge (inside it when 0).
    ui::Color strokeColor;
    double strokeWidth = 0;
    double strokeOutset = 0;

    // The insets a configuration without its own gets.
    static ui::EdgeInsets insets(Size size);

    bool operator==(const SheetButtonConfiguration&) const = default;
};

class SheetButton : public ui::ConfiguredButton {
public:
    using Configuration = SheetButtonConfiguration;

    explicit SheetButton(QWidget* parent = nullptr);

    // The sheet's look of every button: its insets, alphas and spinner.
    static ui::ConfiguredButtonStyle buttonStyle();

    const std::optional<Configuration>& configuration() const { return configuration_; }
    void setConfiguration(std::optional<Configuration> configuration);
    // Runs on every change of the enabled or highlighted state and of the configuration.
    std::function<void(SheetButton&)> configurationUpdateHandler;

    static constexpr double disabledAlpha = 0.45;
    static constexpr double highlightedAlpha = 0.7;

protected:
    void configurationWillUpdate() override;

private:
    void show();
    void runUpdateHandler();

    std::optional<Configuration> configuration_;
    bool updating_ = false;
};

} // namespace YDCreateOverlay
