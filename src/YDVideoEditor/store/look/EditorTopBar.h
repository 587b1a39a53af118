#pragma once
// The strip across the top of the editor: from the leading edge a close button and the
// save chip, and at the trailing edge a group of feedback, re-cut and Export. It draws
// no background and does nothing by itself: each tap sends one of six events that the
// screen handles. On every layout it works out the chip's room and
// switches the chip between its labelled and icon-only styles. Its hit test gives the
// group's bar buttons their enlarged touch areas. Main thread.
//
//     auto* bar = new EditorTopBar(theme, screen);
//     bar->setUp(title, /*showsFeedback*/ true, /*showsRecut*/ false);
//     bar->onExport = [this] { openExport(); };

#include "YDVideoEditor/host/EditorTheme.h"
#include "YDVideoEditor/store/look/BarButton.h"
#include "YDVideoEditor/store/look/EditorSaveChip.h"
#include "platform/ui/ValueOut.h"

#include <functional>
#include <vector>

namespace YDVideoEditor {

class EditorTopBar : public ui::View {
public:
    EditorTopBar(EditorTheme theme, QWidget* parent = nullptr);

    // Taps out of the bar; each is assigned a handler (`bar->onExport = ...`) or bound.
    ui::ValueOut<void> onClose;
    ui::ValueOut<void> onSave;
    ui::ValueOut<void> onExport;
    ui::ValueOut<void> onTitle;
    ui::ValueOut<void> onFeedback;
    ui::ValueOut<void> onRecut;

    // Builds the content; once, right after creation.
    void setUp(const QString& name, bool showsFeedback, bool showsRecut);
    // Pointer hover on close, feedback and re-cut; once, after setUp, with key commands.
    void enableHover();

    const EditorTheme& theme() const { return theme_; }
    EditorButton* closeButton() const { return closeButton_; }
    EditorSaveChip* saveChip() const { return saveChip_; }
    BarButton* feedbackButton() const { return feedbackButton_; }
    BarButton* recutButton() const { return recutButton_; }
    BarButton* exportButton() const { return exportButton_; }
    ui::View* trailingGroup() const { return trailingGroup_; }

    // Extra room the owner reserves before the close button (window controls).
    double leadingInset = 0;
    // The close button's leading edge from the bar's: leadingInset + 6 once the owner
    // moves it (it marks the bar as needing layout after).
    double closeLeading = 6;

    // The width the chip may take.
    double chipRoom() const;

    QWidget* hitTest(const QPointF& point) override;
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    void styleButton(BarButton* button, EditorIcon icon, const ui::Color& tint, const QString& label);
    // The group's visible buttons, in order, with their sizes.
    std::vector<std::pair<BarButton*, QSizeF>> shownGroup() const;
    void updateChipRoom();

    EditorTheme theme_;
    EditorButton* closeButton_;
    EditorSaveChip* saveChip_ = nullptr;
    BarButton* feedbackButton_;
    BarButton* recutButton_;
    BarButton* exportButton_;
    ui::View* trailingGroup_;
};

} // namespace YDVideoEditor
