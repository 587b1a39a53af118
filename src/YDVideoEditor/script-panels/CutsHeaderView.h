#pragma once
// The thin strip above the timeline in Show cuts mode: a one-line summary ("Auto edit",
// or how many cuts are shown) and the "Cuts" pill with the number of cuts, which turns
// the mode on and off. The mode sets its texts and whether it is folded to no height.
// Main thread.
//
//   auto* header = new CutsHeaderView(theme, parent);
//   header->setUp();
//   header->onToggle = [] { ... };
//   header->update(3, true);    // "3 cuts shown · playback skips them"

#include "YDVideoEditor/host/EditorTheme.h"
#include "platform/ui/Control.h"
#include "platform/ui/parts/Label.h"

#include <functional>

namespace YDVideoEditor {

class EditorImageView;

class CutsPillButton : public ui::ButtonControl {
public:
    explicit CutsPillButton(EditorTheme theme, QWidget* parent = nullptr);
    void setUp();
    void update(int count, bool showing);

    ui::Label* titleText() const { return titleText_; }
    ui::Label* badge() const { return badge_; }
    bool isShowing() const { return showing_; }
    double capsuleRadius() const;
    double badgeRadius() const;

    QSizeF sizeThatFits(const QSizeF& size) const override;
    // Its natural width, so a row that holds it lets it hug its text.
    QSize sizeHint() const override { return sizeThatFits({}).toSize(); }

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;
    void stateDidChange() override { update(); }

private:
    using ui::ButtonControl::update;
    EditorTheme theme_;
    EditorImageView* icon_;
    ui::Label* titleText_;
    ui::Label* badge_;
    bool showing_ = false;
};

class CutsHeaderView : public ui::View {
public:
    explicit CutsHeaderView(EditorTheme theme, QWidget* parent = nullptr);

    std::function<void()> onToggle;

    void setUp();
    void update(int count, bool showing);
    static QString summaryText(int count, bool showing);

    CutsPillButton* pill() const { return pill_; }
    ui::Label* summaryLabel() const { return summaryLabel_; }
    bool isFolded() const { return folded_; }
    void setFolded(bool folded);
    // Whether the pill sits in the header (the screen may move it into another row).
    bool holdsPill() const { return pill_->parentWidget() == this; }

protected:
    void layoutSubviews() override;

private:
    using ui::View::update;
    EditorTheme theme_;
    CutsPillButton* pill_;
    ui::Label* summaryLabel_;
    bool folded_ = false;
};

} // namespace YDVideoEditor
