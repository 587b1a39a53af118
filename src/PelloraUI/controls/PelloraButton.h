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
#include "platform/ui/StackView.h"

#include <functional>
#include <optional>

namespace PelloraUI {

class PelloraButton : public PelloraPressable {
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
    QString accessibilityLabel() const override;

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;
    void stateDidChange() override;
    void changeEvent(QEvent* event) override;
    QPainterPath focusHaloShape() const override;

private:
    class Content;
    void applyLook();
    void applyPressState();
    // Draws the symbol or spinner space and the title (above any background view).
    void drawContent(QPainter& painter);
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
    QColor foreground_;
    QColor fill_;
    QImage symbolImage_;
    ui::View* content_;
    QWidget* background_ = nullptr;
    PelloraGradientView* gradient_ = nullptr;
    PelloraAnodizedView* anodized_ = nullptr;
    PelloraSpinner* spinner_ = nullptr;
    bool wasHighlighted_ = false;
    int builds_ = 0;
};

} // namespace PelloraUI
