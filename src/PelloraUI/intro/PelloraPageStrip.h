#pragma once
// PelloraPageStrip: the names of a slide-over pager's two pages side by side in a row
// that glides so the shown page's name stays centred. The shown name is opaque and
// selected, the other half transparent; the names cross-fade from white (under page
// showing) to the theme's primary text (over page covering). Tapping a name reports
// its side to the owner. Progress runs 0 (under) to 1 (over), the pager's scale.
// Touches beside the names fall through. Main thread.
//
//     strip->setOnPick([this](PelloraPageStrip::Side side) { slide->settle(side == Side::over, true, 0); });
//     pager->setOnProgress([strip](double p) { strip->setProgress(p); });

#include "PelloraUI/tokens/PelloraTheming.h"
#include "design-system/YDDesignSystem/YDControl.h"
#include "platform/ui/ValueOut.h"
#include "platform/ui/parts/Label.h"

#include <functional>

namespace PelloraUI {

// One page name: the same text twice, in white and in ink, laid on each other.
class PelloraPageName : public YDDesignSystem::YDControl {
public:
    static constexpr double horizontalPadding = 4;
    static constexpr double fittingHeight = 44;
    explicit PelloraPageName(QString text);
    QString text() const { return text_; }
    ui::Label* light() const { return light_; }
    ui::Label* ink() const { return ink_; }
    // Styles both labels and makes the name an accessibility element; once.
    void install(const QFont& font);
    void setNameFont(const QFont& font);
    QSizeF sizeThatFits(const QSizeF& size) const override;
    QString accessibilityLabel() const override { return text_; }

protected:
    void layoutSubviews() override;

private:
    QString text_;
    ui::Label* light_;
    ui::Label* ink_;
};

class PelloraPageStrip : public ui::View {
public:
    enum class Side { over, under };

    static constexpr double nameGap = 20;
    static constexpr double fontSize = 14;
    static constexpr double maximumFontSize = 16.8;

    PelloraPageStrip(const ComponentTheme& theme, const QString& overTitle, const QString& underTitle);

    std::function<void(Side)> onPick() const { return onPick_.handler(); }
    void setOnPick(std::function<void(Side)> onPick) { onPick_.setHandler(std::move(onPick)); }
    // Every pick, for owners other than the one that set onPick.
    runtime::Publisher<Side> picks() const { return onPick_.publisher(); }
    double progress() const { return progress_; }
    void setProgress(double progress);
    bool showsUnder() const { return showsUnder_; }
    bool showsOver() const { return showsOver_; }
    void setShows(bool under, bool over);

    PelloraPageName* overName() const { return overName_; }
    PelloraPageName* underName() const { return underName_; }
    ui::View* row() const { return row_; }
    // The name font: 14-point semibold scaled like subheadline text, at most 16.8 points.
    QFont nameFont() const;

    QWidget* hitTest(const QPointF& point) override;
    QSize sizeHint() const override;

protected:
    void layoutSubviews() override;

private:
    void install();
    void applyProgress();

    ui::ValueOut<Side> onPick_{[](Side) {}};
    ComponentTheme theme_;
    PelloraPageName* overName_;
    PelloraPageName* underName_;
    ui::View* row_;
    double progress_ = 0;
    bool showsUnder_ = true;
    bool showsOver_ = true;
    ColorTokens colors_;
};

} // namespace PelloraUI
