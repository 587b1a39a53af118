#pragma once
// PelloraRowView: one tappable list row of the kit's grouped container: a control
// hosting a PelloraRowContentView that shows the row assigned to it. A tap runs the
// row's action, flips its switch (toggle rows) or opens its menu (menu rows, also on
// a secondary click); chosen rows sit on `accentMuted`, pressed rows that do something
// on `fillFaint`. VoiceOver reads the row as one element (label, value, traits from
// the row) unless its trailing element is a control of its own. Inner controls keep
// their own touches; labels and pictures pass them to the row. Main thread.
//
//     auto* view = new PelloraRowView(theme);
//     view->apply(PelloraRow::titleTrailing(tr("Account"), PelloraRow::Trailing::of(Kind::chevron), open));

#include "PelloraUI/controls/PelloraPressable.h"
#include "PelloraUI/lists/PelloraRowContentView.h"

#include <QMenu>
#include <QPointer>

namespace PelloraUI {

class PelloraRowView : public PelloraPressable {
public:
    explicit PelloraRowView(const ComponentTheme& theme);

    // Every assignment applies the row in full, also one like the last.
    void apply(const PelloraRow& row);
    void setRow(const PelloraRow& row) { apply(row); }
    bool hasRow() const { return row_.has_value(); }
    // The row shown (an empty row before the first assignment).
    const PelloraRow& row() const;
    PelloraRowContentView* content() const { return content_; }
    PelloraLabel* titleLabel() const { return content_->titleLabel(); }
    PelloraLabel* subtitleLabel() const { return content_->subtitleLabel(); }
    PelloraLabel* trailingLabel() const { return content_->valueLabel(); }
    int applyCount() const { return applies_; }
    // The menu of a menu row while it is open (or was last opened).
    QMenu* openMenu() const { return openMenu_; }

    bool isAccessibilityElement() const override { return element_; }
    QString accessibilityLabel() const override { return label_; }
    QString accessibilityValue() const override;
    ui::AccessibilityTraits accessibilityTraits() const override;
    bool accessibilityActivate() override;
    // A row that does something when pressed (its action, its switch, its menu) is a stop
    // of Tab; one that only shows (a value, a control of its own beside it) is none.
    bool canBecomeFocused() const override;
    // A toggle row is its switch: Space flips it, Return is the screen's.
    bool pressesOnReturn() const override { return !isToggleRow() && PelloraPressable::pressesOnReturn(); }
    QWidget* hitTest(const QPointF& point) override;
    QSizeF sizeThatFits(const QSizeF& size) const override { return content_->sizeThatFits(size); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return content_->heightForWidth(width); }
    // A row at the top or bottom of a rounded group, which clips it there: its focus ring
    // turns those corners with the group's radius rather than being cut off by them.
    void setRoundedEnds(double radius, bool top, bool bottom);

protected:
    void layoutSubviews() override;
    void stateDidChange() override;
    QPainterPath focusHaloShape() const override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void primaryAction();
    void applyBackground();
    void openRowMenu(const QPoint& at);
    bool isToggleRow() const;

    PelloraRowContentView* content_;
    std::optional<PelloraRow> row_;
    ColorTokens colors_;
    bool element_ = false;
    double endRadius_ = 0;
    bool roundedTop_ = false;
    bool roundedBottom_ = false;
    QString label_;
    QString value_;
    ui::AccessibilityTraits traits_;
    QPointer<QMenu> openMenu_;
    int applies_ = 0;
};

} // namespace PelloraUI
