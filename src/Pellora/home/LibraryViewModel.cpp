/*
 * Turns the clips store's page table and the overlays client's state into the two short texts the
 * library screen shows. start() first sends a state built from what both sources hold at that
 * moment. When both exist, it then follows their combined publishers and rebuilds the state
 * through texts() on each delivery. The footage text last sent goes back into texts(), so a reload
 * does not blank it.
 */
#include "Pellora/home/LibraryViewModel.h"

#include "Pellora/services/ListTexts.h"

#include <QCoreApplication>

namespace Pellora {

using PelloraCore::ClipPages;
using PelloraCore::ClipScope;

std::shared_ptr<LibraryViewModel> LibraryViewModel::create(Dependencies dependencies)
{
    // The constructor is private, out of std::make_shared's reach. The shared owner made here is
    // what lets start() use weak_from_this().
    return std::shared_ptr<LibraryViewModel>(new LibraryViewModel(std::move(dependencies)));
}

LibraryViewModel::State LibraryViewModel::texts(const PelloraCore::ClipPagesTable& pages, const OverlaysState& overlays,
                                                 const std::optional<QString>& shownFootage)
{
    State next;
    if (const auto all = pages.find(ClipScope::all()); all != pages.end()) {
        switch (all->second.phase.kind) {
        case ClipPages::Phase::Kind::loading:
            // The text passed in comes back unchanged, so none stays none on a first load.
            next.footageCount = shownFootage;
            break;
        case ClipPages::Phase::Kind::loaded: {
            const auto count = all->second.count();
            next.footageCount = count == 0 ? QCoreApplication::translate("LibraryViewModel", "None yet") : clipCountText(count);
            break;
        }
        // A failed read leaves the count none, even if one was shown before.
        case ClipPages::Phase::Kind::failed:
            break;
        }
    }
    if (const auto known = overlays.knownCount())
        next.overlayCount = overlayCountText(*known);
    return next;
}

void LibraryViewModel::start()
{
    const auto clips = dependencies_.clips;
    const auto overlays = dependencies_.overlays;
    const OverlaysState overlayState = overlays ? overlays->state() : OverlaysState::initial();
    state_.send(texts(clips ? clips->pages() : PelloraCore::ClipPagesTable{}, overlayState, std::nullopt));
    if (!clips || !overlays)
        return;
    // The subscription is stored in the model itself, so a strong capture would keep the model
    // alive through its own member.
    std::weak_ptr<LibraryViewModel> weak = weak_from_this();
    using SharedPages = std::shared_ptr<const PelloraCore::ClipPagesTable>;
    subscriptions_.push_back(clips->sharedPagesPublisher()
                                 .combineLatest(overlays->statePublisher())
                                 .receiveOnMain()
                                 .sink([weak](const std::tuple<SharedPages, OverlaysState>& both) {
                                     auto self = weak.lock();
                                     if (!self)
                                         return;
                                     self->state_.send(
                                         texts(*std::get<0>(both), std::get<1>(both), self->state_.value().footageCount));
                                 }));
}

} // namespace Pellora
