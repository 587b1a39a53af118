#pragma once
// Tells that the shown moment plays in a loop: a 36-point pill, the retry symbol and
// "Moment" in light text on a faint light fill; one accessibility element. Follows the
// theme. Main thread.

#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/controls/PelloraSymbolView.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/View.h"

#include <QPointer>

namespace Pellora {

class PreviewLoopPill : public ui::View {
public:
    static constexpr double height = 36;
    static constexpr double sideInset = 11;
    static constexpr double spacing = 4;
    static constexpr double cornerRadius = 10;

    explicit PreviewLoopPill(const YDDesignSystem::ComponentTheme& theme);

    PelloraUI::PelloraLabel* label() const { return label_; }
    PelloraUI::PelloraSymbolView* icon() const { return icon_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSize sizeHint() const override { return sizeThatFits(QSizeF(-1, -1)).toSize(); }

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;

private:
    QPointer<PelloraUI::PelloraLabel> label_;
    QPointer<PelloraUI::PelloraSymbolView> icon_;
    QColor fill_;
};

} // namespace Pellora
