#pragma once
// PelloraButton: the kit's text button. A title with an optional leading symbol, in one
// of six treatments and two sizes, with a loading state (a spinner before the title),
// an optional anodized finish, and press feedback: 0.9 alpha at once and, except for
// the text treatment, a 0.97 scale over 0.12 s (at once under Reduce Motion); disabled
// buttons show at 0.45. Its colours are pinned by the treatment (no platform dimming or
// tinting). It rebuilds its look from its inputs on every change, theme state and
// text-size change. Touches count within at least 44 × 44 points about its centre.
// Events out: the stored action on the primary action (tap, Space, assistive
// activation). Main thread.
//
// The kit's configuration of the one ui::ConfiguredButton, which draws the fill, the
// corners, the symbol and the title: buttonStyle() is the kit's look of a size (the
// whole button fades, circular corners, symbol and title painted above the finish, the
// symbol against the title's widest line, the spinner's place kept) and each change
// rebuilds the configuration from the treatment, size, title, symbol, loading state,
// finish and theme. The button adds the finish views under the title, its
// PelloraSpinner in the kept place, the shadow, and the press scale, Space handling
// and touch area of PelloraPress; it keeps its own measure (a point of room so a
// fitting title stays on one line) and a fixed height in Qt layouts.
//
//     auto* save = new PelloraButton(theme, tr("Save"), std::nullopt,
//                                    PelloraButton::Treatment::primary, PelloraButton::Size::regular,
//                                    [this] { model_.save(); });

#include "PelloraUI/controls/PelloraAnodizedView.h"
#include "PelloraUI/controls/PelloraGradientView.h"
#include "PelloraUI/controls/PelloraPressable.h"
#include "PelloraUI/controls/PelloraSpinner.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "PelloraUI/tokens/PelloraSymbol.h"
#include "PelloraUI/tokens/PelloraTheming.h"
#include "PelloraUI/tokens/PelloraType.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/ui/AnimatedValue.h"
#include "platform/ui/controls/ConfiguredButton.h"
#include "platform/ui/parts/StackView.h"

#include <functional>
#include <optional>

namespace PelloraUI {

class PelloraButton : public ui::ConfiguredButton {
public:
    enum class Treatment { primary, secondary, destructive, text, record, overVideo };
    enum class Size { regular, small };

    // The metrics of a size.
    struct Metrics {
        PelloraType::Style style;
        double minimumHeight;
        double symbolPoints;
        double horizontalInset;
        double textHorizontalInset;
    };
    static Metrics metrics(Size size);
    static constexpr double verticalInset = 8;
    static constexpr double symbolSpacing = 8;
    static constexpr double cornerRadius = PelloraRadius::control;
    static constexpr double disabledAlpha = 0.45;

    // The colours a treatment pins, and its shadow.
    struct Look {
        ui::Color foreground;
        ui::Color background;
        std::optional<YDDesignSystem::ShadowLayer> shadow;
    };
    static Look look(Treatment treatment, const ColorTokens& colors);
    // The kit's look of every button of a size.
    static ui::ConfiguredButtonStyle buttonStyle(Size size);

    PelloraButton(const ComponentTheme& theme, QString title, std::optional<PelloraSymbol> symbol,
                  Treatment treatment, Size size, std::function<void()> action);

    QString title() const { return title_; }
    void setTitle(const QString& title);
    std::optional<PelloraSymbol> symbol() const { return symbol_; }
    void setSymbol(std::optional<PelloraSymbol> symbol);
    bool isLoading() const { return loading_; }
    void setLoading(bool loading);
    PelloraFinish finish() const { return finish_; }
    void setFinish(PelloraFinish finish);
    Treatment treatment() const { return treatment_; }
    void setTreatment(Treatment treatment);
    Size buttonSize() const { return size_; }
    void setAction(std::function<void()> action) { setPrimaryAction(std::move(action)); }

    // What is shown now.
    QWidget* backgroundView() const { return background_; }
    PelloraGradientView* gradient() const { return gradient_; }
    PelloraAnodizedView* anodized() const { return anodized_; }
    PelloraSpinner* spinner() const { return spinner_; }
    QFont titleFont() const;
    double symbolPointSize() const;
    // The title's width on one line, with the point the wrapping layout needs to keep it so.
    double naturalTitleWidth(const QFontMetricsF& metrics) const;
    int lookBuilds() const { return builds_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return false; }
    int heightForWidth(int width) const override { return QWidget::heightForWidth(width); }
    bool pointInside(const QPointF& point) const override { return press_.contains(point); }
    double pressScale() const { return press_.scale(); }

protected:
    void layoutSubviews() override;
    void stateDidChange() override;

private:
    void applyLook();
    double horizontalInset() const;
    // Width of the leading symbol or spinner and its spacing; 0 without.
    double leadingWidth() const;

    ComponentTheme theme_;
    QString title_;
    std::optional<PelloraSymbol> symbol_;
    Treatment treatment_;
    Size size_;
    bool loading_ = false;
    PelloraFinish finish_ = PelloraFinish::flat;
    ColorTokens colors_;
    QImage symbolImage_;
    QWidget* background_ = nullptr;
    PelloraGradientView* gradient_ = nullptr;
    PelloraAnodizedView* anodized_ = nullptr;
    PelloraSpinner* spinner_ = nullptr;
    PelloraPress press_{this};
    int builds_ = 0;
};

} // namespace PelloraUI
