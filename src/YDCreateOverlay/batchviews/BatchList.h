#pragma once
// The batch cards under the settings strip, oldest first: one card view per card id,
// made when the id first shows, moved only when its position changes, released when the
// id leaves. `show` hands back the card view it made last, so the panel can scroll a
// new card into sight. Not a view: its owner places `view`. Main thread.
//
//   BatchList list(model, style);
//   if (BatchCardView* made = list.show(*state.batches)) reveal(made);

#include "YDCreateOverlay/model/CreateOverlayViewModel.h"
#include "YDCreateOverlay/style/CreateOverlayStyle.h"

#include <QHash>
#include <QUuid>

#include <memory>

namespace ui {
class StackView;
}

namespace YDCreateOverlay {

class BatchCardView;

class BatchList {
public:
    BatchList(std::shared_ptr<CreateOverlayViewModel> viewModel, const CreateOverlayStyle& style);
    BatchList(const BatchList&) = delete;
    BatchList& operator=(const BatchList&) = delete;

    BatchCardView* show(const BatchDescribeState& state);

    ui::StackView* const view;
    const QHash<QUuid, BatchCardView*>& cardViews() const { return cardViews_; }

private:
    const std::shared_ptr<CreateOverlayViewModel> viewModel_;
    const CreateOverlayStyle style_;
    QHash<QUuid, BatchCardView*> cardViews_;
};

} // namespace YDCreateOverlay
