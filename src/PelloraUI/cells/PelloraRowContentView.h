#pragma once
// PelloraRowContentView: draws one PelloraRow: a leading element (symbol, poster,
// overlay picture or round mark), a text column (title, subtitle, status pill,
// progress bar) and a trailing row of the views the row's trailing case needs. It owns
// every view a row can need, shows and hides them per row, makes the rarer controls
// (stepper, spinner, button, chips, icon buttons) on first use and keeps them, and
// follows the theme and the text size by itself. Its hosts (the list cell and the row
// view) decide taps, menus and the accessibility of the whole row. Main thread.
//
//     auto* content = new PelloraRowContentView(theme);
//     content->apply(row);            // on every refresh; the whole row each time

#include "PelloraUI/cells/PelloraOverlayPaper.h"
#include "PelloraUI/cells/PelloraPosterView.h"
#include "PelloraUI/cells/PelloraRow.h"
#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraChip.h"
#include "PelloraUI/controls/PelloraIconButton.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/controls/PelloraMarkView.h"
#include "PelloraUI/controls/PelloraProgressBar.h"
#include "PelloraUI/controls/PelloraSelectionMark.h"
#include "PelloraUI/controls/PelloraSpinner.h"
#include "PelloraUI/controls/PelloraStatusPill.h"
#include "PelloraUI/controls/PelloraStepper.h"
#include "PelloraUI/controls/PelloraSymbolView.h"
#include "YDControls/SoftSwitch.h"
#include "platform/ui/ValueOut.h"

#include <vector>

namespace PelloraUI {

class PelloraRowContentView : public ui::View {
public:
    struct Metrics {
        double minimumHeight = 50;
        double verticalInset = 10;
        double sideInset = 16;
        double indentPerLevel = 24;
        double gap = 12;            // between leading, text and trailing; between trailing views
        double largePoster = 46;
        double smallPoster = 40;
        double overlaySide = 56;
        double markSide = 46;
        double symbolMinimumWidth = 28;
        double afterTitle = 2;
        double afterTitleStatusOnly = 4;
        double afterSubtitle = 6;
        double lineGap = 2;
        double dimmedAlpha = 0.4;
    };

    explicit PelloraRowContentView(const ComponentTheme& theme);

    void apply(const PelloraRow& row);

    // The first of the leading symbol, poster, overlay and mark that shows; none without.
    QWidget* visibleLeadingView() const;
    QWidget* visibleLeading() const { return visibleLeadingView(); }

    // The parts, for hosts (the row view flips the switch) and tests.
    YDControls::SoftSwitch* toggle() const { return toggle_; }
    PelloraSymbolView* leadingSymbol() const { return leadingSymbol_; }
    PelloraPosterView* leadingPoster() const { return leadingPoster_; }
    PelloraOverlayPaper* leadingOverlay() const { return leadingOverlay_; }
    PelloraMarkView* leadingMark() const { return leadingMark_; }
    PelloraLabel* titleLabel() const { return title_; }
    PelloraLabel* subtitleLabel() const { return subtitle_; }
    PelloraStatusPill* statusPill() const { return status_; }
    PelloraProgressBar* progressBar() const { return progress_; }
    PelloraLabel* valueLabel() const;
    PelloraButton* button() const { return button_; }
    PelloraChip* actionChip() const { return actionChip_; }
    PelloraIconButton* symbolButton() const { return symbolButton_; }
    PelloraIconButton* moreButton() const { return moreButton_; }
    PelloraStepper* stepper() const { return stepper_; }
    PelloraSpinner* spinner() const { return spinner_; }
    PelloraSelectionMark* selectionMark() const { return selectionMark_; }
    // The views of the trailing row, in order.
    const std::vector<QWidget*>& trailingViews() const { return trailing_; }
    // How often the trailing row was rebuilt (the same list of views keeps it).
    int trailingRebuilds() const { return trailingRebuilds_; }

    // Layout figures of the current row.
    double rowLeadingInset() const { return rowLeading_; }
    double posterSide() const { return posterSide_; }
    double spacingAfterTitleLine() const;
    QRectF textColumnFrame() const;

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    class TextChip;
    class ValueLabel;
    struct Plan;

    void applyTrailing(const PelloraRow& row);
    void setValueLook(PelloraType::Style style, ColorKey color);
    void applyLook();
    Plan plan(double width) const;
    QSizeF leadingSize(const QWidget* view) const;

    ComponentTheme theme_;
    Metrics metrics_;
    PelloraSymbolView* leadingSymbol_;
    PelloraPosterView* leadingPoster_;
    PelloraOverlayPaper* leadingOverlay_;
    PelloraMarkView* leadingMark_;
    PelloraLabel* title_;
    TextChip* chip_;
    PelloraLabel* subtitle_;
    PelloraStatusPill* status_;
    PelloraProgressBar* progress_;
    ValueLabel* value_;
    PelloraSymbolView* chevron_;
    PelloraSymbolView* expand_;
    PelloraSymbolView* check_;
    PelloraSymbolView* dash_;
    PelloraSelectionMark* selectionMark_;
    YDControls::SoftSwitch* toggle_;
    PelloraStepper* stepper_ = nullptr;
    PelloraSpinner* spinner_ = nullptr;
    PelloraButton* button_ = nullptr;
    PelloraChip* actionChip_ = nullptr;
    PelloraIconButton* symbolButton_ = nullptr;
    PelloraIconButton* moreButton_ = nullptr;
    std::vector<QWidget*> trailing_;
    int trailingRebuilds_ = 0;
    double rowLeading_ = 16;
    double posterSide_ = 40;
    bool hasSubtitle_ = false;
    bool hasStatus_ = false;
    bool hasProgress_ = false;
    ui::ValueOut<bool> toggleChanged_;
    ColorTokens colors_;
};

} // namespace PelloraUI
