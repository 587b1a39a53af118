/*
 * Joins the library's videos with the clip pages into one list and publishes it together with the
 * typed query. Changes in either store go through apply, which replaces just the list, while
 * setQuery replaces just the query, so neither undoes the other. Narrowing is not part of the
 * state: matching is a pure function to run over the published list and query.
 */
#include "Pellora/search/VideoFilterViewModel.h"

#include "PelloraUI/tokens/PelloraText.h"

namespace Pellora {

std::shared_ptr<VideoFilterViewModel> VideoFilterViewModel::create(std::shared_ptr<LibraryClientProtocol> library,
                                                                   std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips,
                                                                   std::shared_ptr<VideoFilterRouting> router,
                                                                   std::optional<QString> pickedId)
{
    // The constructor is private, so std::make_shared cannot reach it. The object must be owned by
    // a shared_ptr because start calls weak_from_this.
    return std::shared_ptr<VideoFilterViewModel>(
        new VideoFilterViewModel(std::move(library), std::move(clips), std::move(router), std::move(pickedId)));
}

VideoFilterViewModel::VideoFilterViewModel(std::shared_ptr<LibraryClientProtocol> library,
                                           std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips,
                                           std::shared_ptr<VideoFilterRouting> router, std::optional<QString> pickedId)
    : library_(std::move(library)), clips_(std::move(clips)), router_(std::move(router)),
      state_(State{.all = {}, .pickedId = std::move(pickedId), .query = {}})
{
}

void VideoFilterViewModel::start()
{
    // Filled before subscribing, so the list is current when start returns, whether or not the
    // publishers replay their latest value.
    apply(library_->state(), clips_->pages());
    // Either store changing lists the videos again from the latest of both.
    std::weak_ptr<VideoFilterViewModel> weak = weak_from_this();
    // This object owns the subscription, so a strong capture here would be a cycle that keeps it
    // alive.
    subscriptions_.push_back(library_->statePublisher().sink([weak](const LibraryState& library) {
        if (auto self = weak.lock())
            self->apply(library, self->clips_->pages());
    }));
    subscriptions_.push_back(clips_->pagesPublisher().sink([weak](const PelloraCore::ClipPagesTable& pages) {
        if (auto self = weak.lock())
            self->apply(self->library_->state(), pages);
    }));
}

void VideoFilterViewModel::apply(const LibraryState& library, const PelloraCore::ClipPagesTable& pages)
{
    // Without the entry for all clips the videos are still listed, just without covers.
    const auto entry = pages.find(PelloraCore::ClipScope::all());
    State next = state_.value();
    next.all = ProjectListItem::items(library.projects, entry == pages.end() ? nullptr : &entry->second);
    // A store change that leaves the rows equal sends nothing.
    if (!(next == state_.value()))
        state_.send(std::move(next));
}

void VideoFilterViewModel::setQuery(const QString& text)
{
    const QString trimmed = text.trimmed();
    State next = state_.value();
    // Typing a space after "beach" trims to the same query and stops here.
    if (trimmed == next.query)
        return;
    next.query = trimmed;
    state_.send(std::move(next));
}

std::vector<ProjectListItem> VideoFilterViewModel::matching(const std::vector<ProjectListItem>& items,
                                                            const QString& query)
{
    if (query.isEmpty())
        return items;
    std::vector<ProjectListItem> kept;
    for (const ProjectListItem& item : items)
        if (!PelloraUI::PelloraText::ranges(query, item.project.name).empty())
            kept.push_back(item);
    return kept;
}

} // namespace Pellora
