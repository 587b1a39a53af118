#pragma once
// Rows for panels that list settings: a name with its value that may open choices, a
// row of equal choice buttons, and a group that stacks rows over a hairline. Main
// thread.

#include "YDVideoEditor/host/EditorButton.h"
#include "YDVideoEditor/host/EditorTheme.h"
#include "design-system/YDDesignSystem/YDControl.h"
#include "platform/ui/parts/Label.h"
#include "platform/ui/parts/StackView.h"

#include <functional>
#include <optional>
#include <vector>

namespace YDVideoEditor {

class PanelValueRow : public YDDesignSystem::YDControl {
public:
    PanelValueRow(const QString& title, EditorTheme theme);
    void setUpViews(bool opens);
    bool opens() const { return opens_; }
    ui::Label* titleLabel() const { return titleLabel_; }
    ui::Label* valueLabel() const { return valueLabel_; }
    // The chevron turned by π while the row's choices show.
    void setChevronTurned(bool turned);
    bool isChevronTurned() const { return turned_; }
    bool isChevronShown() const { return opens_; }
    // A picture drawn before the value (a folder before a place), in its own colour.
    void setValueImage(QImage image, ui::Color tint);

    QSizeF sizeThatFits(const QSizeF& size) const override;
    bool isAccessibilityElement() const override { return true; }
    QString accessibilityLabel() const override { return titleLabel_->text(); }
    ui::AccessibilityTraits accessibilityTraits() const override;
    bool accessibilityActivate() override;

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;
    void stateDidChange() override;

private:
    EditorTheme theme_;
    ui::Label* titleLabel_;
    ui::Label* valueLabel_;
    QImage chevron_;
    QImage valueImage_;
    ui::Color valueTint_;
    bool opens_ = false;
    bool turned_ = false;
};

class PanelChoicesRow : public ui::View {
public:
    PanelChoicesRow(std::vector<QString> titles, EditorTheme theme);
    void setUpViews();
    std::function<void(int)> onSelect;
    void showSelection(std::optional<int> index);
    const std::vector<EditorButton*>& buttons() const { return buttons_; }
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    void choose(int index);
    EditorTheme theme_;
    std::vector<QString> titles_;
    std::vector<EditorButton*> buttons_;
};

class PanelGroupRow : public ui::View {
public:
    PanelGroupRow(std::vector<QWidget*> rows, EditorTheme theme);
    void setUpViews(double gap);
    ui::View* hairline() const { return hairline_; }
    ui::StackView* stack() const { return stack_; }
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    EditorTheme theme_;
    std::vector<QWidget*> rows_;
    ui::StackView* stack_ = nullptr;
    ui::View* hairline_ = nullptr;
    double gap_ = 0;
};

} // namespace YDVideoEditor
