#pragma once
// The action sheet: a short list of actions for one item, each a full-width row with an
// optional icon. In a regular-width window it is a popover at a source view, otherwise
// a page sheet with a grabber fitted to its content. Choosing a row closes the sheet,
// then runs the row's handler; closing it any other way runs nothing.

#include "YDPresentationUI/YDAlert.h"
#include "design-system/YDDesignSystem/YDControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ValueOut.h"
#include "platform/ui/parts/StackView.h"

#include <QImage>

namespace YDPresentationUI {

struct YDActionSheet {
    struct Action {
        QString title;
        // Drawn as a template in the row's tint.
        std::optional<QImage> image;
        bool isDestructive = false;
        QString accessibilityIdentifier;
        std::function<void()> handler;
    };

    std::optional<QString> title;
    std::optional<QString> subtitle;
    std::vector<Action> actions;
    QString accessibilityIdentifier;
};

// The sheet's fixed sizes, in points.
struct YDActionSheetMetrics {
    double rowMargin = 12;
    double rowSpacing = 12;
    double rowMinimumHeight = 52;
    double rowCornerRadius = 16;
    // Icons are centred in a column this wide, without scaling.
    double iconWidth = 24;
    // Rows sit this far apart; a header this far above the first row, a hairline this
    // far from the rows on either side of it.
    double stackSpacing = 2;
    double headerSpacing = 12;
    double hairlineSpacing = 4;
    double headerMargin = 12;
    double sideInset = 12;
    double bottomInset = 12;
    double popoverTopInset = 12;
    double sheetTopInset = 30;
    double popoverWidth = 320;
    // The width a row or the sheet assumes before it has one.
    double fallbackWidth = 320;
};

// One row: icon and title, highlighted while pressed.
class YDActionSheetRow : public YDDesignSystem::YDControl {
public:
    YDActionSheetRow(YDActionSheet::Action action, const YDDialogStyle& style,
                     const YDActionSheetMetrics& metrics = {});

    const YDActionSheet::Action& action() const { return action_; }
    // Told about a tap (the row's primary action); set by its sheet.
    ui::ValueOut<void> onSelect;
    const YDDesignSystem::ColorTokens& colors() const { return colors_; }
    bool isIconShown() const { return iconShown_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;
    QString accessibilityLabel() const override { return action_.title; }

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;
    void stateDidChange() override;

private:
    void applyLook();

    YDActionSheet::Action action_;
    YDActionSheetMetrics metrics_;
    QWidget* label_;
    YDDesignSystem::ColorTokens colors_;
    bool iconShown_ = false;
    QImage tintedIcon_;
};

class YDActionSheetViewController : public ui::ViewController {
public:
    YDActionSheetViewController(YDActionSheet sheet, const YDDialogStyle& style,
                                const YDActionSheetMetrics& metrics = {});

    const YDActionSheet& sheet() const { return sheet_; }
    const std::vector<YDActionSheetRow*>& rows() const { return rows_; }
    ui::StackView* stack() const { return stack_; }
    // The hairlines that set destructive rows off from ordinary ones above them.
    std::vector<QWidget*> hairlines() const;

    // The content's height at a width.
    double fittingHeight(double width) const;
    // The metrics' popover or sheet top inset, by the form it is presented in.
    double topInset() const;
    double stackTop() const { return stackTop_; }
    double measuredWidth() const { return measuredWidth_; }
    double availableWidth();

    void configurePopover(QWidget* source);
    void configureSheet();
    // Fits the size again for the current width and text size.
    void refit();
    // A chosen row: close, then run its handler.
    void select(YDActionSheetRow* row);

    bool accessibilityPerformEscape() override;

protected:
    void loadView() override;

private:
    void layOut(QWidget* root);
    QSizeF popoverContentSize() const;

    YDActionSheet sheet_;
    YDActionSheetMetrics metrics_;
    YDDesignSystem::ComponentTheme theme_;
    std::vector<YDActionSheetRow*> rows_;
    std::vector<QWidget*> hairlines_;
    ui::ScrollView* scroll_ = nullptr;
    ui::StackView* stack_;
    double stackTop_;
    double measuredWidth_ = 0;
};

struct YDActionSheetPresenter {
    // Presents the sheet from `presenting` at `source`; none when `presenting` already
    // presents something or the sheet has no actions.
    static YDActionSheetViewController* present(const YDActionSheet& sheet, ui::ViewController* presenting,
                                                QWidget* source, const YDDialogStyle& style);
};

} // namespace YDPresentationUI
