#pragma once
// The sheet's button, drawn whole from one configuration as the design describes its
// buttons: plain or filled, a title in a font that follows the text size, an optional
// system symbol before it, a size (small, medium, large: its insets), capsule or fixed
// corners, an optional ring around it (inside or outside its edge), and an activity
// indicator in place of the symbol while work runs. A configuration is replaced whole;
// an update handler, when set, may adjust it whenever the button's enabled or
// highlighted state changes. A tap, the space bar or return while focused, and
// assistive activation run the primary action. Main thread.
//
//   SheetButtonConfiguration look = SheetButtonConfiguration::filled();
//   look.title = QStringLiteral("Try Again");
//   look.baseBackground = style.colors.surface;
//   auto* button = style.makeButton(look);
//   button->setPrimaryAction([model] { model->tryAgain(); });

#include "design-system/YDDesignSystem/YDControl.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/SystemSymbols.h"

#include <QFont>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace ui {
class Label;
}

namespace YDCreateOverlay {

class SheetButton;
// A bar item showing `button` at its natural size: the bar gives a kit view the whole
// row, so the button sits in a plain holder of its own size.
std::shared_ptr<ui::BarButtonItem> barItem(SheetButton* button, ui::BarButtonItem::Style style);

class ActivityIndicator;

struct SheetButtonConfiguration {
    enum class Kind { plain, filled };
    enum class Size { small, medium, large };
    enum class Corners { capsule, fixed };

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

class SheetButton : public YDDesignSystem::YDControl {
public:
    using Configuration = SheetButtonConfiguration;

    explicit SheetButton(QWidget* parent = nullptr);

    const std::optional<Configuration>& configuration() const { return configuration_; }
    void setConfiguration(std::optional<Configuration> configuration);
    // Runs on every change of the enabled or highlighted state and of the configuration.
    std::function<void(SheetButton&)> configurationUpdateHandler;

    QString title() const;
    // Room kept around the drawn button inside its bounds, for a ring outside its edge.
    double outsetRoom() const { return room_; }
    void setOutsetRoom(double room);
    // The title's font as drawn now.
    QFont titleFont() const;

    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    QString accessibilityLabel() const override;
    ui::AccessibilityTraits accessibilityTraits() const override;
    bool accessibilityActivate() override;
    bool canBecomeFocused() const override { return isEnabled(); }

    static constexpr double disabledAlpha = 0.45;
    static constexpr double highlightedAlpha = 0.7;

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;
    void stateDidChange() override;
    void pressesEnded(QKeyEvent* event) override;
    QPainterPath focusHaloShape() const override;

private:
    void apply();
    QPainterPath shape(const QRectF& rect) const;
    double imageSide() const;
    ui::EdgeInsets contentInsets() const;

    std::optional<Configuration> configuration_;
    ui::Label* title_;
    ActivityIndicator* spinner_;
    bool updating_ = false;
    double room_ = 0;
};

} // namespace YDCreateOverlay
