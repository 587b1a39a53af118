/*
 * Carries the user's choices from the sheet to the reference library and the router. The model
 * mirrors the library's items and phase into its own state after start, while pickedId stays as
 * given at construction. Choosing or adding a video ends in the router's use, which reports the
 * reference and dismisses the sheet, so the selection is not changed here.
 */
#include "Pellora/autoedit/ReferencePickerViewModel.h"

#include <QUuid>

namespace Pellora {

// Reports the choice before dismissing. The sheet is tested only after the callback, so it may
// already be gone by then.
void ReferencePickerRouter::use(const YDAutoEdits::AutoEditReference& reference)
{
    if (picked)
        picked(reference);
    if (sheet)
        sheet->dismiss(true);
}

void ReferencePickerRouter::forget(const QString& id)
{
    if (forgot)
        forgot(id);
}

void ReferencePickerRouter::addFromPhotos(ImportRouter::Completion then)
{
    if (videos)
        videos->pickFromPhotos(std::move(then));
}

void ReferencePickerRouter::addFromFiles(ImportRouter::Completion then)
{
    if (videos)
        videos->pickFromFiles(std::move(then));
}

void ReferencePickerRouter::close()
{
    if (sheet)
        sheet->dismiss(true);
}

// The parameter library has been moved from, so state_ reads this->library, which works because
// library is declared before state_. The sheet thus has the library's current content even before
// start.
ReferencePickerViewModel::ReferencePickerViewModel(std::shared_ptr<ReferenceLibrary> library, std::optional<QString> pickedId,
                                                   std::shared_ptr<ReferencePickerRouting> router,
                                                   std::function<void(PelloraUI::PelloraHaptic)> play)
    : library(std::move(library)), router(std::move(router)),
      makeId([] { return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower(); }),
      state_(State{this->library->state().items, this->library->state().phase, std::move(pickedId)}),
      play_(std::move(play))
{
}

// Needs a shared_ptr to own the model already, since otherwise the weak pointer is empty and
// updates are dropped. Call it once: each call adds another subscription.
void ReferencePickerViewModel::start()
{
    std::weak_ptr<ReferencePickerViewModel> weak = weak_from_this();
    cancellables_.push_back(library->statePublisher().receiveOnMain().sink([weak](const ReferenceLibrary::State& shown) {
        auto self = weak.lock();
        if (!self)
            return;
        // Starting from the current state keeps pickedId, which the library does not know.
        State next = self->state();
        next.items = shown.items;
        next.phase = shown.phase;
        self->state_.send(std::move(next));
    }));
}

// An id that has left the list, or one whose status is neither ready nor sending, is ignored
// without a haptic.
void ReferencePickerViewModel::pick(const QString& id)
{
    const State current = state();
    const auto found = std::find_if(current.items.begin(), current.items.end(),
                                    [&](const ReferenceItem& item) { return item.id == id; });
    if (found == current.items.end())
        return;
    using Kind = ReferenceItem::Status::Kind;
    if (found->status.kind != Kind::ready && found->status.kind != Kind::sending)
        return;
    if (play_)
        play_(PelloraUI::PelloraHaptic::pick);
    router->use(found->reference());
}

ImportRouter::Completion ReferencePickerViewModel::adding()
{
    std::weak_ptr<ReferencePickerViewModel> weak = weak_from_this();
    return [weak](std::vector<std::shared_ptr<DAVuvuvoziz::PickedVideo>> videos) {
        if (auto self = weak.lock())
            self->addVideos(videos);
    };
}

void ReferencePickerViewModel::addFromPhotos() { router->addFromPhotos(adding()); }

void ReferencePickerViewModel::addFromFiles() { router->addFromFiles(adding()); }

// Each video gets its own id, shared by its upload and its remembered entry. With a null entry
// followed by two videos, both are sent and the first of them becomes the choice.
void ReferencePickerViewModel::addVideos(const std::vector<std::shared_ptr<DAVuvuvoziz::PickedVideo>>& videos)
{
    std::optional<QString> first;
    for (const auto& video : videos) {
        if (!video)
            continue;
        const QString id = makeId();
        library->uploads()->add(video, id);
        library->rememberSent(PelloraCore::ReferenceUpload{.id = id,
                                                           .name = video->name(),
                                                           .stage = PelloraCore::ReferenceUpload::Stage::sampling()});
        library->publish();
        if (!first)
            first = id;
    }
    // Cancelled: nothing more.
    if (!first)
        return;
    router->use(YDAutoEdits::AutoEditReference{
        .id = *first,
        .readiness = YDAutoEdits::AutoEditReference::Readiness::uploading,
        .copyableParts = {PelloraCore::ReferencePart::pacing, PelloraCore::ReferencePart::overlays}});
}

// The router is told as well, so that the auto-edit sheet can drop a reference it may still hold.
void ReferencePickerViewModel::remove(const QString& id)
{
    library->deleteReference(id);
    router->forget(id);
}

void ReferencePickerViewModel::retry(const QString& id) { library->uploads()->retry(id); }

void ReferencePickerViewModel::reload() { library->read(); }

void ReferencePickerViewModel::close() { router->close(); }

} // namespace Pellora
