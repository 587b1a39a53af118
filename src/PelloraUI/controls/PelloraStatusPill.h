#pragma once
// PelloraStatusPill: a list row's status text on a soft wash whose colour says the
// tone (waiting, positive, accent, quiet); hidden from assistive technologies (the row
// reads its status). The kit's look of the one ui::Pill. PelloraMarkView: one kit
// symbol in the tint on an accent-muted rounded square, at a row's or field's leading
// edge. Main thread.
//
//     pill->label()->setText(tr("Ready"));  pill->setTone(PelloraStatusTone::positive);

#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/controls/PelloraStatusTone.h"
#include "PelloraUI/tokens/PelloraSymbol.h"
#include "PelloraUI/tokens/PelloraTheming.h"
#include "platform/ui/controls/Pill.h"

#include <optional>

namespace PelloraUI {

class PelloraStatusPill : public ui::Pill {
public:
    static constexpr double verticalInset = 3;
    static constexpr double horizontalInset = 7;
    static constexpr double cornerRadius = 6;
    // The pill's look: the insets and continuous corners of a fixed radius.
    static ui::PillStyle pillStyle();

    explicit PelloraStatusPill(const ComponentTheme& theme);

    PelloraLabel* label() const { return label_; }
    PelloraStatusTone tone() const { return tone_; }
    void setTone(PelloraStatusTone tone);

    QSize sizeHint() const override;
    bool isAccessibilityElement() const override { return false; }

private:
    void applyLook();

    PelloraStatusTone tone_ = PelloraStatusTone::quiet;
    ColorTokens colors_;
    PelloraLabel* label_;
};

} // namespace PelloraUI
