#pragma once
// PelloraFieldRow: one form row where the user types a short name and confirms it: a
// 46-point symbol mark, a one-line field that takes the remaining width, and a small
// primary button that never compresses. PelloraFootnote: a note in the footnote style
// and secondary ink, inset 4 points, that grows with its text. Main thread.
//
//     auto* name = new PelloraFieldRow(theme, PelloraSymbol::add, tr("Video name"), tr("Move"),
//                                      [this] { move(name->field()->text()); });

#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/controls/PelloraMarkView.h"
#include "platform/ui/controls/TextField.h"

namespace PelloraUI {

class PelloraFieldRow : public ui::View {
public:
    static constexpr double minimumHeight = 50;
    static constexpr double markSide = 46;
    static constexpr double verticalInset = 10;
    static constexpr double horizontalInset = 16;

    PelloraFieldRow(const ComponentTheme& theme, std::optional<PelloraSymbol> symbol, QString placeholder,
                    const QString& buttonTitle, std::function<void()> action);

    ui::TextField* field() const { return field_; }
    PelloraButton* button() const { return button_; }
    PelloraMarkView* mark() const { return mark_; }
    QFont fieldFont() const;

    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSize sizeHint() const override;

protected:
    void layoutSubviews() override;

private:
    void applyLook();

    QString placeholder_;
    ColorTokens colors_;
    PelloraMarkView* mark_;
    ui::TextField* field_;
    PelloraButton* button_;
};

} // namespace PelloraUI
