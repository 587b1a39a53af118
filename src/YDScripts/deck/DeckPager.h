#pragma once
// The deck's pager: a horizontal paging scroll view whose scrolling can be turned off
// (while lines are edited), when it takes neither drags nor the wheel and leaves them to
// the views around it.
//
//   pager->setScrollEnabled(!state.isEditing());
//
// Main thread only.

#include "platform/ui/ScrollView.h"

namespace YDScripts {

class DeckPager : public ui::ScrollView {
public:
    DeckPager();

    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    bool scrollEnabled_ = true;
};

} // namespace YDScripts
