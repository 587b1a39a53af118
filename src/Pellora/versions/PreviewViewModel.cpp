/*
 * Keeps the preview's state as one value and publishes a fresh copy when a change makes it differ.
 * The mutators go through `update`, which edits a copy, compares it with `current_` and sends it
 * on. `show` drives a page change: index, loop, pick control, haptic, then links. `loadLink` runs
 * a task on the main thread that writes its result back through `update`, with the entry in
 * `links` marking what has already been asked for.
 */
#include "Pellora/versions/PreviewViewModel.h"

#include "PelloraCore/values/FailureTexts.h"
#include "RUZadedaDUR/APIFailure.h"

#include <QCoreApplication>

namespace Pellora {

namespace {

QString previewWords(const char* text)
{
    return QCoreApplication::translate("PreviewViewModel", text);
}

// Checks the sign before the upper bound, so the -1 that `loadLinks` forms on the first page is
// refused; with no items no index passes.
bool pageWithin(int index, const std::vector<PreviewItem>& items)
{
    return index >= 0 && index < static_cast<int>(items.size());
}

} // namespace

void PreviewRouter::close()
{
    if (controller)
        controller->dismiss(true);
}

// With subtitle "Intro" and index 1 of 5 this gives "Intro · 2 of 5"; an empty subtitle gives "2
// of 5" without the dot.
QString PreviewViewModel::State::subtitleLine() const
{
    const QString subtitle = item().subtitle;
    if (items.size() <= 1)
        return subtitle;
    const QString position = positionText(index, static_cast<int>(items.size()));
    return subtitle.isEmpty() ? position : subtitle + QStringLiteral(" · ") + position;
}

PreviewViewModel::PreviewViewModel(Dependencies dependencies, std::vector<PreviewItem> items, int start)
    : dependencies_(std::move(dependencies)), state_(State{})
{
    if (!dependencies_.pickTitle) {
        // Copied out so the default title holds its own function and doesn't point back into this
        // model.
        auto isPicked = dependencies_.isPicked;
        dependencies_.pickTitle = [isPicked](QString clipId) { return defaultPickTitle(clipId, isPicked); };
    }
    State first;
    // The range check has to come before `items` is moved from. A start of 7 with 5 items becomes
    // 0.
    first.index = pageWithin(start, items) ? start : 0;
    first.items = std::move(items);
    first.isLooping = !first.items.empty() && first.item().end.has_value();
    current_ = first;
    state_.send(std::move(first));
}

PreviewViewModel::~PreviewViewModel() = default;

// Equal states are dropped, so setting mute to its present value sends nothing. `current_` is
// assigned before the send, so a subscriber that reads `currentState()` while being notified sees
// the new state.
void PreviewViewModel::update(const std::function<void(State&)>& change)
{
    State next = current_;
    change(next);
    if (next == current_)
        return;
    current_ = next;
    state_.send(std::move(next));
}

void PreviewViewModel::setMuted(bool muted)
{
    update([&](State& state) { state.isMuted = muted; });
}

void PreviewViewModel::setLooping(bool looping)
{
    update([&](State& state) { state.isLooping = looping; });
}

void PreviewViewModel::refreshPick()
{
    const QString clipId = current_.item().clipId;
    const auto picked = dependencies_.isPicked ? dependencies_.isPicked(clipId) : std::nullopt;
    update([&](State& state) {
        if (picked)
            state.pick = Pick{*picked, dependencies_.pickTitle(clipId)};
        else
            state.pick.reset();
    });
}

void PreviewViewModel::loadLinks(int index)
{
    // The current take first, then the page below, then the one above.
    for (const int page : {index, index + 1, index - 1})
        if (pageWithin(page, current_.items)) {
            // A copy: loading changes the state the id was read from.
            const QString clipId = current_.items[std::size_t(page)].clipId;
            loadLink(clipId);
        }
}

void PreviewViewModel::loadLink(const QString& clipId)
{
    // A loading or ready entry ends the call here; a failed one is asked for again, so calling
    // `loadLink` once more is the retry.
    if (const auto known = current_.links.find(clipId); known != current_.links.end() && known->second.kind != Link::Kind::failed)
        return;
    update([&](State& next) { next.links[clipId] = Link::loading(); });
    // The task holds the model weakly and carries copies of `links` and `cantPlay`, so waiting for
    // an address doesn't keep the model alive.
    std::weak_ptr<PreviewViewModel> weak = weak_from_this();
    auto handle = runtime::spawnOnMain([weak, links = dependencies_.links, cantPlay = dependencies_.cantPlay,
                                        clipId]() -> runtime::Task<void> {
        Link link;
        try {
            const auto url = co_await links(clipId);
            link = url ? Link::ready(*url) : Link::failed(cantPlay);
        } catch (...) {
            link = Link::failed(PelloraCore::message(RUZadedaDUR::APIFailure::from(std::current_exception())));
        }
        // Checked after both outcomes, so a cancelled request stores neither an address nor a
        // failure text.
        if (runtime::isCancelled())
            co_return;
        if (auto self = weak.lock()) {
            self->loads_.remove(clipId);
            self->update([&](State& state) { state.links[clipId] = link; });
        }
    });
    loads_.insert(clipId, handle);
}

void PreviewViewModel::show(int index)
{
    if (!pageWithin(index, current_.items) || index == current_.index)
        return;
    update([&](State& next) { next.index = index; });
    // The loop follows the page just selected: a take with an `end` loops, whatever `setLooping`
    // chose on the page before.
    update([&](State& next) { next.isLooping = next.item().end.has_value(); });
    refreshPick();
    if (dependencies_.play)
        dependencies_.play(PelloraUI::PelloraHaptic::tick);
    loadLinks(index);
}

void PreviewViewModel::pick()
{
    const auto before = current_.pick;
    if (!before)
        return;
    if (dependencies_.pickTake)
        dependencies_.pickTake(current_.item().clipId);
    refreshPick();
    const auto after = current_.pick;
    // The haptic confirms a real change: if `pickTake` leaves `isPicked` as it was, nothing plays.
    if ((!after || after->isPicked != before->isPicked) && dependencies_.play)
        dependencies_.play(PelloraUI::PelloraHaptic::pick);
}

void PreviewViewModel::cancelLoads()
{
    for (auto& handle : loads_)
        handle.cancel();
    loads_.clear();
}

void PreviewViewModel::close()
{
    if (dependencies_.router)
        dependencies_.router->close();
}

QString PreviewViewModel::defaultPickTitle(const QString& clipId, const std::function<std::optional<bool>(QString)>& isPicked)
{
    // A missing `isPicked` and an answer of none both count as not picked.
    const bool picked = isPicked && isPicked(clipId).value_or(false);
    return picked ? previewWords("Picked") : previewWords("Pick for Auto Edit");
}

QString PreviewViewModel::positionText(int index, int count)
{
    return QCoreApplication::translate("PreviewViewModel", "%1 of %2").arg(index + 1).arg(count);
}

} // namespace Pellora
