#pragma once
// PelloraRowContentView: draws one PelloraRow: a leading element (symbol, poster,
// overlay picture or round mark), a text column (title, subtitle, status pill,
// progress bar) and a trailing row of the views the row's trailing case needs. It shows
// and hides the views per row; every view but the title is made on first use (by a row
// or an accessor) and kept, so a list of rows holds only the views its rows show. Views
// made later take the place among the children they would have had from the start: the
// painting and accessibility order never depends on the order rows came in. It follows
// the theme and the text size by itself. Its hosts (the list cell and the row
// view) decide taps, menus and the accessibility of the whole row. Main thread.
//
//     auto* content = new PelloraRowContentView(theme);
//     content->apply(row);            // on every refresh; the whole row each time

#include "PelloraUI/lists/PelloraOverlayPaper.h"
#include "PelloraUI/controls/PelloraPosterView.h"
#include "PelloraUI/rows/PelloraRow.h"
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

#include <array>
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

    // The parts, for hosts (the row view flips the switch) and tests; a part not made yet
    // is made (hidden) by asking for it.
    YDControls::SoftSwitch* toggle() const;
    // The switch once made; none before a toggle row or a call to toggle().
    YDControls::SoftSwitch* madeToggle() const { return toggle_; }
    PelloraSymbolView* leadingSymbol() const;
    PelloraPosterView* leadingPoster() const;
    PelloraOverlayPaper* leadingOverlay() const;
    PelloraMarkView* leadingMark() const;
    PelloraLabel* titleLabel() const { return title_; }
    PelloraLabel* subtitleLabel() const;
    PelloraStatusPill* statusPill() const;
    PelloraProgressBar* progressBar() const;
    PelloraLabel* valueLabel() const;
    PelloraButton* button() const { return button_; }
    PelloraChip* actionChip() const { return actionChip_; }
    PelloraIconButton* symbolButton() const { return symbolButton_; }
    PelloraIconButton* moreButton() const { return moreButton_; }
    PelloraStepper* stepper() const { return stepper_; }
    PelloraSpinner* spinner() const { return spinner_; }
    PelloraSelectionMark* selectionMark() const;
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

    // The views shown and hidden per row, in their order among the children (the
    // controls made on first use follow them, in the order they were first shown).
    enum class Part : std::size_t {
        leadingSymbol, leadingPoster, leadingOverlay, leadingMark, title, subtitle, status, progress,
        chip, value, chevron, expand, check, dash, selectionMark, toggle, count
    };

    void applyTrailing(const PelloraRow& row);
    void setValueLook(PelloraType::Style style, ColorKey color);
    void applyLook();
    Plan plan(double width) const;
    QSizeF leadingSize(const QWidget* view) const;
    // `slot`'s view, made by `make` and put in its place (hidden) when there is none yet.
    template <class T, class Make>
    T* part(T*& slot, Part which, Make make) const;
    void place(QWidget* view, Part which) const;
    TextChip* chip() const;
    ValueLabel* value() const;
    PelloraSymbolView* chevron() const;
    PelloraSymbolView* expand() const;
    PelloraSymbolView* check() const;
    PelloraSymbolView* dash() const;

    ComponentTheme theme_;
    Metrics metrics_;
    // Made on first use (see part()); the accessors make them from const members.
    mutable PelloraSymbolView* leadingSymbol_ = nullptr;
    mutable PelloraPosterView* leadingPoster_ = nullptr;
    mutable PelloraOverlayPaper* leadingOverlay_ = nullptr;
    mutable PelloraMarkView* leadingMark_ = nullptr;
    PelloraLabel* title_;
    mutable TextChip* chip_ = nullptr;
    mutable PelloraLabel* subtitle_ = nullptr;
    mutable PelloraStatusPill* status_ = nullptr;
    mutable PelloraProgressBar* progress_ = nullptr;
    mutable ValueLabel* value_ = nullptr;
    mutable PelloraSymbolView* chevron_ = nullptr;
    mutable PelloraSymbolView* expand_ = nullptr;
    mutable PelloraSymbolView* check_ = nullptr;
    mutable PelloraSymbolView* dash_ = nullptr;
    mutable PelloraSelectionMark* selectionMark_ = nullptr;
    mutable YDControls::SoftSwitch* toggle_ = nullptr;
    mutable std::array<QWidget*, std::size_t(Part::count)> placed_{};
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
