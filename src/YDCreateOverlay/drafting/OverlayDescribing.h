#pragma once
// Which describe flow the create-overlay sheet runs, fixed when the sheet is made: one
// image at a time (one draft per request, followed by `OneImageDescribe`) or batches
// over several image models times variations (followed by `BatchDescribe`). The values
// and ports of the service's drafts are PelloraCore's; this module names them here.
//
//   auto describing = OverlayDescribing::batches(std::make_shared<PelloraCore::LiveOverlayDrafts>(api));
//   std::shared_ptr<OverlayDrafting> drafting = describing.drafting(); // either way
//
// A plain value; it holds its port strongly. Ports are called on the main thread.

#include "PelloraCore/footage/OverlayDrafting.h"
#include "RUZadedaDUR/SignedImages.h"

#include <memory>

namespace YDCreateOverlay {

using PelloraCore::OverlayBatchDrafting;
using PelloraCore::OverlayBatchRun;
using PelloraCore::OverlayDraft;
using PelloraCore::OverlayDraftBatch;
using PelloraCore::OverlayDrafting;
using PelloraCore::OverlayModelChoice;
using PelloraCore::OverlayModelMenu;
using RUZadedaDUR::OverlayImageLoading;

class OverlayDescribing {
public:
    enum class Kind { oneImage, batches };

    static OverlayDescribing oneImage(std::shared_ptr<OverlayDrafting> drafting)
    {
        return OverlayDescribing(Kind::oneImage, std::move(drafting), nullptr);
    }
    static OverlayDescribing batches(std::shared_ptr<OverlayBatchDrafting> drafting)
    {
        std::shared_ptr<OverlayDrafting> plain = drafting;
        return OverlayDescribing(Kind::batches, std::move(plain), std::move(drafting));
    }

    Kind kind() const { return kind_; }
    // The drafting port of either case (a batch port drafts single images too).
    const std::shared_ptr<OverlayDrafting>& drafting() const { return drafting_; }
    // The batch port; null for `oneImage`.
    const std::shared_ptr<OverlayBatchDrafting>& batchDrafting() const { return batchDrafting_; }

private:
    OverlayDescribing(Kind kind, std::shared_ptr<OverlayDrafting> drafting,
                      std::shared_ptr<OverlayBatchDrafting> batchDrafting)
        : kind_(kind), drafting_(std::move(drafting)), batchDrafting_(std::move(batchDrafting))
    {
    }

    Kind kind_;
    std::shared_ptr<OverlayDrafting> drafting_;
    std::shared_ptr<OverlayBatchDrafting> batchDrafting_;
};

} // namespace YDCreateOverlay
