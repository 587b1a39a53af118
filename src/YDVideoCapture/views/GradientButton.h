#pragma once
// The camera screens' call to action: a title in the display font on the theme's
// gradient (left to right), corner radius 16; at least 44 pt tall, its natural size the
// title's plus 48 by 28 (at least 52 tall). A tap fires its primary action.
//
//   auto* start = new GradientButton(sheet);
//   start->configure(QStringLiteral("Start countdown"), theme);
//   start->setPrimaryAction([this] { ... });
//
// Main thread.

#include "YDVideoCapture/views/RecordingTheme.h"
#include "design-system/YDDesignSystem/YDControl.h"
#include "platform/ui/parts/Label.h"

namespace YDVideoCapture {

class GradientButton : public YDDesignSystem::YDControl {
public:
    explicit GradientButton(QWidget* parent = nullptr);

    void configure(const QString& title, const RecordingTheme& theme);
    ui::Label* title() const { return title_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;
    QString accessibilityLabel() const override { return title_->text(); }

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;
    void stateDidChange() override;

private:
    ui::Label* title_;
    std::vector<QColor> fill_;
};

} // namespace YDVideoCapture
