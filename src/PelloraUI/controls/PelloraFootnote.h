#pragma once
// PelloraFootnote: a note under a group of rows, in the footnote style and secondary
// ink, inset 4 points, growing with its text. Main thread.
#include "PelloraUI/controls/PelloraLabel.h"

namespace PelloraUI {

class PelloraFootnote : public ui::View {
public:
    PelloraFootnote(const ComponentTheme& theme, const QString& text);
    PelloraLabel* label() const { return label_; }
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    PelloraLabel* label_;
};

} // namespace PelloraUI
