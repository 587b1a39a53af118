#pragma once
// A tappable row: a title (any number of lines) over an optional detail (at most two
// lines), and a 22-point tick at the trailing side, on the surface colour with the
// style's rounded corners; at least 44 points tall; one accessibility element. The owner
// adds its action for the primary action (a click) and shows a state with `configure`.
//
//   auto* row = new TickRow(style);
//   row->setPrimaryAction([this, key] { viewModel->toggle(key); });
//   row->configure(framework.name, framework.summary, ticked, ticked || count < 3);
//
// A disabled row sends nothing; it is drawn at half opacity unless it is ticked. Main
// thread only.

#include "YDScripts/views/ScriptsStyle.h"
#include "design-system/YDDesignSystem/YDControl.h"
#include "platform/ui/parts/Label.h"

#include <optional>

namespace YDScripts {

class TickRow : public YDDesignSystem::YDControl {
public:
    static constexpr double verticalInset = 12;
    static constexpr double horizontalInset = 16;
    static constexpr double tickSide = 22;
    static constexpr double tickGap = 12;
    static constexpr double detailGap = 2;
    static constexpr double minimumHeight = 44;
    static constexpr double dimmedAlpha = 0.5;

    explicit TickRow(const ScriptsStyle& style);

    void configure(const QString& title, const std::optional<QString>& detail, bool ticked, bool enabled);

    ui::Label* title() const { return title_; }
    ui::Label* detail() const { return detail_; }
    bool isTicked() const { return ticked_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

    QString accessibilityLabel() const override;
    ui::AccessibilityTraits accessibilityTraits() const override;

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;
    void stateDidChange() override;

private:
    double textWidth(double width) const;
    QRectF tickFrame() const;

    ScriptsStyle style_;
    ui::Label* title_;
    ui::Label* detail_;
    bool ticked_ = false;
};

} // namespace YDScripts
