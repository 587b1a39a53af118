#pragma once
// A small badge: one line in the caption font (following the text size) on a plate of
// its own colour, 3 points above and below the text and 8 at its sides, with corners of
// half the style's radius; its size includes the padding. The script card's "Best pick"
// and "Used", and the saved list's "Used".
//
//   auto* used = new PaddedLabel(style, style.colors.surface, style.colors.link);
//   used->setText(ScriptsWords::used());
//
// Main thread only.

#include "YDScripts/views/ScriptsStyle.h"
#include "platform/ui/View.h"
#include "platform/ui/parts/Label.h"

namespace YDScripts {

class PaddedLabel : public ui::View {
public:
    static constexpr ui::EdgeInsets padding{3, 8, 3, 8};

    PaddedLabel(const ScriptsStyle& style, const ui::Color& background, const ui::Color& textColor);

    QString text() const { return label_->text(); }
    void setText(const QString& text);
    ui::Label* label() const { return label_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSize sizeHint() const override;
    bool isAccessibilityElement() const override { return false; }

protected:
    void layoutSubviews() override;

private:
    ui::Label* label_;
};

} // namespace YDScripts
