/*
 * Works out how many of the selected clips carry each library tag and lays the user's unsaved
 * choices over those counts. Taps and newly made tags are gathered in choices_, and rebuild turns
 * them, the library's tags and the clip records into rows. Nothing is written to the clips until
 * done() sends all choices in one call. Failures go out as notices and leave the picker open with
 * its choices kept.
 */
#include "Pellora/project/TagsViewModel.h"

#include "Pellora/services/ListTexts.h"
#include "PelloraCore/values/FailureTexts.h"
#include "platform/runtime/Task.h"

#include <QCoreApplication>

#include <set>

namespace Pellora {

namespace {

QString tagsFailureText(const std::exception_ptr& error)
{
    return PelloraCore::message(RUZadedaDUR::APIFailure::from(error));
}

} // namespace

// The model has to be owned by a shared_ptr: the subscription and both tasks reach it through
// weak_from_this, which would be empty otherwise, and their answers would be dropped.
std::shared_ptr<TagsViewModel> TagsViewModel::create(std::vector<QString> clipIds,
                                                     std::shared_ptr<LibraryClientProtocol> library,
                                                     std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips,
                                                     std::shared_ptr<TagsRouting> router,
                                                     std::function<void(PelloraUI::PelloraHaptic)> play)
{
    return std::shared_ptr<TagsViewModel>(
        new TagsViewModel(std::move(clipIds), std::move(library), std::move(clips), std::move(router), std::move(play)));
}

TagsViewModel::TagsViewModel(std::vector<QString> clipIds, std::shared_ptr<LibraryClientProtocol> library,
                             std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips, std::shared_ptr<TagsRouting> router,
                             std::function<void(PelloraUI::PelloraHaptic)> play)
    : clipIds_(std::move(clipIds)),
      library_(std::move(library)),
      clips_(std::move(clips)),
      router_(std::move(router)),
      play_(std::move(play))
{
    State first;
    first.title = tagClipsText(static_cast<qint64>(clipIds_.size()));
    first.clipCount = static_cast<int>(clipIds_.size());
    state_.send(std::move(first));
}

// Edits a copy and publishes it whole, so subscribers see one finished state per edit and the
// fields left alone keep their latest values.
void TagsViewModel::change(const std::function<void(State&)>& edit)
{
    State next = state();
    edit(next);
    state_.send(std::move(next));
}

// Call after construction, since weak_from_this is still empty inside the constructor. The direct
// rebuild fills the rows at once, without waiting for the first delivery on the main thread.
void TagsViewModel::start()
{
    rebuild(library_->state().tags);
    std::weak_ptr<TagsViewModel> weak = weak_from_this();
    subscription_ = library_->statePublisher()
                        .combineLatest(clips_->pagesPublisher())
                        .receiveOnMain()
                        .sink([weak](const std::tuple<LibraryState, PelloraCore::ClipPagesTable>& both) {
                            // The clip table in the pair serves only as a signal that clips
                            // changed; rebuild looks each clip up in the store itself.
                            if (auto self = weak.lock())
                                self->rebuild(std::get<0>(both).tags);
                        });
}

void TagsViewModel::rebuild(const std::vector<Tag>& tags)
{
    QHash<QString, int> carried;
    for (const QString& id : clipIds_) {
        const auto clip = clips_->clip(id);
        if (!clip)
            continue;
        // A clip lists a tag once; count it once even if a record repeats it.
        const std::set<QString> own(clip->tagIds.begin(), clip->tagIds.end());
        for (const QString& tagId : own)
            ++carried[tagId];
    }
    // Counts every selected id, including clips the store could not find. With 3 selected, one of
    // them not found and the other two carrying a tag, the row reads as some(2), not all.
    const int selected = static_cast<int>(clipIds_.size());
    std::vector<Row> rows;
    rows.reserve(tags.size());
    for (const Tag& tag : tags) {
        Mark mark;
        // A choice outranks the counted mark, so library or clip updates arriving while the picker
        // is open do not undo a tap.
        if (const auto choice = choices_.constFind(tag.id); choice != choices_.cend()) {
            mark = *choice ? Mark::all() : Mark::none();
        } else {
            const int count = carried.value(tag.id);
            // Zero is tested first, so an empty selection gives none rather than all. With 3
            // clips, counts of 0, 2 and 3 give none, some(2) and all.
            mark = count == 0 ? Mark::none() : count == selected ? Mark::all() : Mark::some(count);
        }
        rows.push_back(Row{tag, mark});
    }
    change([&](State& state) { state.rows = std::move(rows); });
}

void TagsViewModel::toggle(const QString& tagId)
{
    const State now = state();
    const auto row = std::find_if(now.rows.begin(), now.rows.end(), [&](const Row& each) { return each.tag.id == tagId; });
    if (row == now.rows.end())
        return;
    if (play_)
        play_(PelloraUI::PelloraHaptic::pick);
    // Anything short of all becomes chosen, and all becomes removed. A tag on 2 of 3 clips goes to
    // all on the first tap and to none on the second; further taps alternate between those two and
    // never bring back the partial mark.
    choices_.insert(tagId, row->mark.kind != Mark::Kind::all);
    rebuild(library_->state().tags);
}

void TagsViewModel::create(const QString& name)
{
    const QString trimmed = name.trimmed();
    // One creation runs at a time: a second call before the answer is ignored, as is a name of
    // nothing but spaces.
    if (trimmed.isEmpty() || state().isCreating)
        return;
    change([](State& state) { state.isCreating = true; });
    std::weak_ptr<TagsViewModel> weak = weak_from_this();
    runtime::spawnOnMain([weak, library = library_, trimmed]() -> runtime::Task<void> {
        std::optional<Tag> made;
        std::exception_ptr error;
        try {
            made = co_await library->createTag(trimmed);
        } catch (...) {
            error = std::current_exception();
        }
        // Locked only after the wait, so a pending request does not keep the model alive. The tag
        // may still be created after the picker has gone.
        auto self = weak.lock();
        if (!self)
            co_return;
        if (made) {
            // The new tag counts as chosen for every clip. The choice is stored before the
            // rebuild, and it also holds for later rebuilds if the library's list does not have
            // the tag yet.
            self->choices_.insert(made->id, true);
            self->rebuild(self->library_->state().tags);
        } else {
            self->noticeSubject_.send(tagsFailureText(error));
        }
        // Reached on success and failure alike; if the flag stayed set, create() would refuse
        // every later name.
        self->change([](State& state) { state.isCreating = false; });
    });
}

void TagsViewModel::done()
{
    std::set<QString> add, remove;
    // Each tag has a single choice, so it lands in one set only. Tags that were not tapped are in
    // neither, which leaves a partial mark as it is on the clips.
    for (auto choice = choices_.cbegin(); choice != choices_.cend(); ++choice)
        (choice.value() ? add : remove).insert(choice.key());
    if (add.empty() && remove.empty()) {
        router_->close();
        return;
    }
    change([](State& state) { state.isSaving = true; });
    std::weak_ptr<TagsViewModel> weak = weak_from_this();
    // The task holds its own copies of the store, ids and sets, so the write carries on even if
    // the model is gone before it ends.
    runtime::spawnOnMain([weak, clips = clips_, ids = clipIds_, add, remove]() -> runtime::Task<void> {
        std::exception_ptr error;
        try {
            co_await clips->setTags(ids, add, remove);
        } catch (...) {
            error = std::current_exception();
        }
        auto self = weak.lock();
        if (!self)
            co_return;
        if (error)
            self->noticeSubject_.send(tagsFailureText(error));
        else
            self->router_->close();
        // After a failure this lets Done be pressed again with the same choices.
        self->change([](State& state) { state.isSaving = false; });
    });
}

// For one clip the check mark says enough, so all gives no text; for 3 clips it gives "On all 3",
// and some(2) gives "On 2 of 3".
std::optional<QString> TagsViewModel::markSubtitle(const Mark& mark, int clipCount)
{
    switch (mark.kind) {
    case Mark::Kind::all:
        if (clipCount < 2)
            return std::nullopt;
        return QCoreApplication::translate("TagsViewModel", "On all %1").arg(clipCount);
    case Mark::Kind::some:
        return QCoreApplication::translate("TagsViewModel", "On %1 of %2").arg(mark.count).arg(clipCount);
    case Mark::Kind::none:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace Pellora
