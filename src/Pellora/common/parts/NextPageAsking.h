#pragma once
// The next page of a grid listed a page at a time (all footage, the footage a video is
// made from, the video picker), asked for as its scroll view comes within a screen of its
// content's end: after a scroll, and when a state is drawn (a page shorter than the
// screen). Asking again before the page comes is harmless: the store reads it once.
//
//   pages_ = std::make_unique<NextPageAsking>(collection_, [this] { viewModel_->showMore(); });
//   collection_->setDelegate(pages_.get());
//   pages_->drawn(state.hasMore);
//
// Main thread only. A screen whose scroll view has a delegate of its own calls
// `scrolled` from it.

#include "platform/ui/ScrollView.h"

#include <QPointer>

#include <functional>

namespace Pellora {

class NextPageAsking final : public ui::ScrollViewDelegate {
public:
    NextPageAsking(ui::ScrollView* view, std::function<void()> askMore);

    // A state was drawn; `hasMore` tells whether its list has a next page.
    void drawn(bool hasMore);
    void scrolled();
    void scrollViewDidScroll(ui::ScrollView*) override { scrolled(); }

private:
    QPointer<ui::ScrollView> view_;
    std::function<void()> askMore_;
    bool hasMore_ = false;
};

} // namespace Pellora
