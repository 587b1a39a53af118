#pragma once
// A stack of controls over the take preview's page: a touch between its controls falls
// through to the page below, its controls keep theirs. Main thread.

#include "platform/ui/parts/StackView.h"

namespace Pellora {

class PreviewPassThroughStack : public ui::StackView {
public:
    using ui::StackView::StackView;

    QWidget* hitTest(const QPointF& point) override;
};

} // namespace Pellora
