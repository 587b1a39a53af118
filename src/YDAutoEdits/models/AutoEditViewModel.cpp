/*
 * Holds the state of a form that turns clips into one edit, or into one edit per clip, and offers
 * it to observers through a subject. The constructor fills it from footage or from an earlier
 * edit; `load` must follow, to apply the overlay limits, gather takes for a re-cut and listen to
 * the catalog. Setters alter the state through `change`, and many of them do nothing while a send
 * is under way. `start` turns the state into requests, which either wait for uploads or go out at
 * once in a main-thread task that holds the model weakly.
 */
#include "YDAutoEdits/models/AutoEditViewModel.h"

#include "YDAutoEdits/EditNames.h"
#include "YDAutoEdits/models/TakenIds.h"
#include "platform/defaults/Defaults.h"

#include <QCoreApplication>
#include <QUuid>

#include <algorithm>

namespace YDAutoEdits {

using DAVuvuvoziz::UploadPhase;

namespace {

// Keeps the first of equal ids and the order, so a, b, a becomes a, b. The order matters because
// the first clip can give the edit its name.
std::vector<QString> withoutRepeats(const std::vector<QString>& ids)
{
    std::vector<QString> unique;
    QSet<QString> seen;
    for (const QString& id : ids)
        if (!seen.contains(id)) {
            seen.insert(id);
            unique.push_back(id);
        }
    return unique;
}

bool contains(const std::vector<ReferencePart>& parts, ReferencePart part)
{
    return std::find(parts.begin(), parts.end(), part) != parts.end();
}

// Pacing wins wherever it stands in the list; otherwise the first copyable part is taken. With
// nothing copyable the result is empty.
std::vector<ReferencePart> defaultReferenceParts(const std::vector<ReferencePart>& copyable)
{
    if (contains(copyable, ReferencePart::pacing))
        return {ReferencePart::pacing};
    if (!copyable.empty())
        return {copyable.front()};
    return {};
}

// Blanks and tabs only: a name of line breaks is still a name to the sheet.
bool isBlankName(const QString& name)
{
    // An empty name is blank too, since `all_of` is true for an empty range.
    return std::all_of(name.begin(), name.end(), [](QChar c) { return c == u' ' || c == u'\t'; });
}

} // namespace

// MARK: State

std::vector<ClipRow> AutoEditViewModel::State::rows() const
{
    std::vector<ClipRow> rows;
    rows.reserve(clipIds.size());
    // A clip the catalog does not know still gets its row, without info, so the rows match
    // `clipIds` in number and order.
    for (const QString& id : clipIds) {
        const auto found = clips.constFind(id);
        rows.push_back(ClipRow{id, found == clips.cend() ? std::nullopt : std::optional<ClipInfo>(*found)});
    }
    return rows;
}

// Unknown clips and unknown lengths add 0: 10 s, unknown and 5 s give 15. `knowsAllDurations`
// tells whether the sum is complete.
double AutoEditViewModel::State::totalDurationSeconds() const
{
    double total = 0;
    for (const QString& id : clipIds)
        if (const auto found = clips.constFind(id); found != clips.cend())
            total += found->durationSeconds.value_or(0);
    return total;
}

bool AutoEditViewModel::State::knowsAllDurations() const
{
    return std::all_of(clipIds.begin(), clipIds.end(), [&](const QString& id) {
        const auto found = clips.constFind(id);
        return found != clips.cend() && found->durationSeconds.has_value();
    });
}

// Batch mode with a single clip still makes one ordinary edit, under the plain name without a
// number.
bool AutoEditViewModel::State::makesSeveralEdits() const
{
    return isBatch && clipIds.size() > 1;
}

int AutoEditViewModel::State::editCount() const
{
    return makesSeveralEdits() ? static_cast<int>(clipIds.size()) : 1;
}

// A list of exactly `clipLimit` clips is still allowed.
bool AutoEditViewModel::State::hasTooManyClips() const
{
    return clipIds.size() > static_cast<std::size_t>(clipLimit);
}

bool AutoEditViewModel::State::copiesPacing() const
{
    return contains(referenceParts, ReferencePart::pacing);
}

// Having no reference counts as ready, so a missing one does not hold up `canStart`.
bool AutoEditViewModel::State::isReferenceReady() const
{
    return !reference || reference->readiness == AutoEditReference::Readiness::ready;
}

bool AutoEditViewModel::State::canStart() const
{
    return !isWorking && !clipIds.empty() && !hasTooManyClips() && isReferenceReady() && !isBlankName(name);
}

// MARK: Building

std::shared_ptr<AutoEditViewModel> AutoEditViewModel::create(AutoEditOrigin origin, Dependencies dependencies)
{
    // The model has to live in a `shared_ptr`: its tasks and callbacks use `weak_from_this`, and
    // `showAdvanced` uses `shared_from_this`.
    return std::shared_ptr<AutoEditViewModel>(new AutoEditViewModel(std::move(origin), std::move(dependencies)));
}

AutoEditViewModel::AutoEditViewModel(AutoEditOrigin origin, Dependencies dependencies)
    : deps_(std::move(dependencies))
    , origin_(std::move(origin))
{
    // Remembered so that `catalogChanged` can tell the first load from later changes.
    wasLoaded_ = deps_.catalog->isLoaded();
    State state;
    std::vector<QString> clipIds;
    std::optional<QString> groupId;
    if (origin_.kind == AutoEditOrigin::Kind::footage) {
        clipIds = origin_.clipIds;
        groupId = origin_.groupId;
        state.options = defaultEditOptions();
        YDAutoEdits::setSpokenOverlayLimits(state.options, SpokenOverlayLimits::standard());
    } else {
        const Edit& source = origin_.source;
        clipIds = source.clipIds;
        groupId = source.groupId;
        // An earlier edit's options carry over only if it has `_auto` set; otherwise the form
        // starts from the defaults. If either overlay limit is present, the edit's limits are kept
        // in `ownLimits_`, which `load` prefers to the saved ones.
        if (source.options._auto) {
            state.options = source.options;
            if (source.options.spokenOverlayMinSeconds || source.options.spokenOverlayMaxSeconds)
                ownLimits_ = YDAutoEdits::spokenOverlayLimits(source.options);
            YDAutoEdits::setSpokenOverlayLimits(state.options, ownLimits_.value_or(SpokenOverlayLimits::standard()));
        } else {
            state.options = defaultEditOptions();
            YDAutoEdits::setSpokenOverlayLimits(state.options, SpokenOverlayLimits::standard());
        }
        // The reference counts as ready, and the parts used before stand in as its copyable parts
        // until `refreshReference` gets different ones.
        if (origin_.copiesReference && source.referenceId && !source.referenceParts.empty()) {
            state.reference = AutoEditReference{*source.referenceId, AutoEditReference::Readiness::ready,
                                                source.referenceParts};
            state.referenceParts = source.referenceParts;
        }
        // An edit without clips cannot be started from, so the choice falls to all takes and the
        // list stays empty until `takesGathered` fills it.
        const bool hasClips = !source.clipIds.empty();
        state.recut = RecutChoice{.sourceName = source.name,
                                  .start = hasClips ? RecutStart::thisVersion : RecutStart::allTakes,
                                  .canStartFromThisVersion = hasClips};
    }
    state.clipIds = withoutRepeats(clipIds);
    // A group given by the origin wins; the catalog is asked only without one. Clips and group
    // must both be set before `refreshClips`, which reads them.
    state.groupId = groupId ? groupId : deps_.catalog->groupId(state.clipIds);
    refreshClips(state);
    state.name = defaultName(state.groupId, state.clipIds);
    subject_.send(std::move(state));
}

// Waiting edits count as well, so a name already queued is not offered a second time.
QSet<QString> AutoEditViewModel::namesInUse() const
{
    QSet<QString> names;
    const EditsState edits = deps_.edits->state();
    for (const auto* list : {&edits.processing, &edits.projects})
        for (const Edit& edit : *list)
            names.insert(edit.name);
    for (const WaitingEdit& waiting : deps_.waiting->waiting())
        names.insert(waiting.edit.name);
    return names;
}

// Tries the group's title, then the title of the first clip, then a general name. Whichever is
// found is made unique against `namesInUse`.
QString AutoEditViewModel::defaultName(const std::optional<QString>& groupId, const std::vector<QString>& clipIds) const
{
    std::optional<QString> name;
    if (groupId)
        name = deps_.catalog->groupTitle(*groupId);
    if (!name && !clipIds.empty())
        if (const auto info = deps_.catalog->clipInfo(clipIds.front()))
            name = info->title;
    return uniqueName(name.value_or(QCoreApplication::translate("AutoEdit", "New edit")), namesInUse());
}

// Numbers start at 2: with "Launch" taken, the name numbered 2 is tried, then 3, until one is
// free. The comparison is case-sensitive, so "launch" does not block "Launch".
QString AutoEditViewModel::uniqueName(const QString& name, const QSet<QString>& namesInUse)
{
    const QString trimmed = name.trimmed();
    if (!namesInUse.contains(trimmed))
        return trimmed;
    for (long long number = 2;; ++number) {
        const QString candidate = numberedName(trimmed, number);
        if (!namesInUse.contains(candidate))
            return candidate;
    }
}

SpokenOverlayLimits AutoEditViewModel::savedSpokenOverlayLimits() const
{
    return SpokenOverlayLimits::saved(*deps_.defaults);
}

// Kept apart from the constructor because `weak_from_this` gives nothing until a `shared_ptr` owns
// the model. Call it once, as a further call would add a second catalog subscription.
void AutoEditViewModel::load()
{
    // The limits of the edit being re-cut go before the saved ones. They are applied to the
    // options here and not written back to the defaults.
    applyLimits(ownLimits_.value_or(savedSpokenOverlayLimits()));
    if (origin_.kind == AutoEditOrigin::Kind::recut)
        gatherTakes();
    std::weak_ptr<AutoEditViewModel> weak = weak_from_this();
    cancellables_.push_back(deps_.catalog->changes().receiveOnMain().sink([weak](const std::monostate&) {
        if (auto self = weak.lock())
            self->catalogChanged();
    }));
}

void AutoEditViewModel::catalogChanged()
{
    const bool was = wasLoaded_;
    wasLoaded_ = deps_.catalog->isLoaded();
    change([&](State& state) {
        refreshClips(state);
        // Group and name are worked out again only when the catalog goes from not loaded to
        // loaded, as the constructor may have asked it too early. Later changes refresh the clips
        // and the group title but leave the name alone.
        if (!was && wasLoaded_) {
            state.groupId = state.groupId ? state.groupId : deps_.catalog->groupId(state.clipIds);
            state.groupTitle = state.groupId ? deps_.catalog->groupTitle(*state.groupId) : std::nullopt;
            if (!isNameTyped_)
                state.name = defaultName(state.groupId, state.clipIds);
        }
    });
}

// Rebuilds the table from nothing, so a clip gone from the catalog loses its info while its id
// stays in the list.
void AutoEditViewModel::refreshClips(State& state) const
{
    state.clips.clear();
    for (const QString& id : state.clipIds)
        if (auto info = deps_.catalog->clipInfo(id))
            state.clips.insert(id, *info);
    state.groupTitle = state.groupId ? deps_.catalog->groupTitle(*state.groupId) : std::nullopt;
}

// MARK: Clips, name and video

void AutoEditViewModel::setClipIds(std::vector<QString> clipIds)
{
    // An unchanged list ends here, which also keeps the edit ids for a repeated send.
    if (state().isWorking || clipIds == state().clipIds)
        return;
    // A different clip list is a different request. Sent under an old id, it could be answered as
    // taken and counted as made by `createCountingTaken`.
    editIds_.clear();
    change([&](State& state) {
        state.clipIds = std::move(clipIds);
        refreshClips(state);
        if (!isNameTyped_)
            state.name = defaultName(state.groupId, state.clipIds);
    });
}

// An id that is not in the list leaves it equal, and `setClipIds` then changes nothing.
void AutoEditViewModel::removeClip(const QString& clipId)
{
    auto list = state().clipIds;
    std::erase(list, clipId);
    setClipIds(std::move(list));
}

void AutoEditViewModel::moveClip(const QString& clipId, int offset)
{
    auto list = state().clipIds;
    const auto found = std::find(list.begin(), list.end(), clipId);
    if (found == list.end())
        return;
    const auto from = static_cast<long long>(found - list.begin());
    // This is the clip's index in the finished list. Moving a by 2 in a, b, c gives 2: the erase
    // leaves b, c and the insert at 2 makes b, c, a. A target outside the list is refused, not
    // clamped.
    const long long to = from + offset;
    if (to < 0 || to >= static_cast<long long>(list.size()))
        return;
    // Copied first, because the erase makes `found` invalid.
    const QString id = *found;
    list.erase(found);
    list.insert(list.begin() + to, id);
    setClipIds(std::move(list));
}

// Accepts a new order of the same clips and nothing else. The size check turns away a, b, b for a,
// b, and the set check turns away a, d.
void AutoEditViewModel::reorderClips(const std::vector<QString>& clipIds)
{
    const std::vector<QString> current = state().clipIds;
    if (clipIds.size() != current.size())
        return;
    const QSet<QString> given(clipIds.begin(), clipIds.end());
    const QSet<QString> have(current.begin(), current.end());
    if (given != have)
        return;
    setClipIds(clipIds);
}

void AutoEditViewModel::addClips()
{
    if (state().isWorking)
        return;
    const std::vector<QString> ids = state().clipIds;
    QSet<QString> chosen(ids.begin(), ids.end());
    std::weak_ptr<AutoEditViewModel> weak = weak_from_this();
    runtime::spawnOnMain([weak, router = deps_.router, group = state().groupId, chosen]() -> runtime::Task<void> {
        const auto picked = co_await router->pickClips(group, chosen);
        if (auto self = weak.lock()) {
            // Picks join the list as it is when the picker answers, not as it was when it opened.
            // Clips already there are dropped as repeats, and `setClipIds` ignores the result if a
            // send has begun meanwhile.
            auto list = self->state().clipIds;
            list.insert(list.end(), picked.begin(), picked.end());
            self->setClipIds(withoutRepeats(list));
        }
    });
}

void AutoEditViewModel::rename(const QString& name)
{
    // From here on, changes of clips, group or catalog no longer replace the name, even if the
    // typed one is empty.
    isNameTyped_ = true;
    change([&](State& state) { state.name = name; });
}

void AutoEditViewModel::chooseGroup()
{
    std::weak_ptr<AutoEditViewModel> weak = weak_from_this();
    deps_.router->chooseGroup(state().groupId, [weak](std::optional<QString> groupId) {
        if (auto self = weak.lock())
            self->setGroup(std::move(groupId));
    });
}

// Passing none clears the group and its title; a name that was not typed then falls back to the
// first clip's title.
void AutoEditViewModel::setGroup(std::optional<QString> groupId)
{
    change([&](State& state) {
        state.groupId = std::move(groupId);
        state.groupTitle = state.groupId ? deps_.catalog->groupTitle(*state.groupId) : std::nullopt;
        if (!isNameTyped_)
            state.name = defaultName(state.groupId, state.clipIds);
    });
}

void AutoEditViewModel::setBatch(bool on)
{
    change([&](State& state) { state.isBatch = on; });
}

// MARK: Options

void AutoEditViewModel::setOption(bool EditOptions::*field, bool on)
{
    if (state().isWorking)
        return;
    change([&](State& state) { state.options.*field = on; });
}

void AutoEditViewModel::setOverlapAudio(bool on)
{
    setOption(&EditOptions::overlapAudio, on);
}

void AutoEditViewModel::setRemoveFillers(bool on)
{
    setOption(&EditOptions::removeFillers, on);
}

void AutoEditViewModel::setReorder(bool on)
{
    setOption(&EditOptions::reorder, on);
}

void AutoEditViewModel::setCaptions(bool on)
{
    setOption(&EditOptions::captions, on);
}

void AutoEditViewModel::setSpokenOverlays(bool on)
{
    if (state().isWorking)
        return;
    change([&](State& state) { state.options.spokenOverlays = on; });
}

void AutoEditViewModel::setPunchIn(bool on)
{
    // While pacing is copied from a reference, the punch-in switch is locked. Its stored value
    // stays as it was.
    if (state().isWorking || state().copiesPacing())
        return;
    change([&](State& state) { state.options.punchIn = on; });
}

void AutoEditViewModel::applyLimits(const SpokenOverlayLimits& limits)
{
    change([&](State& state) { YDAutoEdits::setSpokenOverlayLimits(state.options, limits); });
}

// Also saves the limits, so later forms start from them unless the edit they re-cut brings its
// own.
void AutoEditViewModel::setSpokenOverlayLimits(double shortest, double longest)
{
    const SpokenOverlayLimits limits(shortest, longest);
    applyLimits(limits);
    limits.save(*deps_.defaults);
}

// Goes through the setter, so the standard limits replace the saved ones as well.
void AutoEditViewModel::resetSpokenOverlayLimits()
{
    setSpokenOverlayLimits(SpokenOverlayLimits::standard().shortest(), SpokenOverlayLimits::standard().longest());
}

void AutoEditViewModel::showAdvanced()
{
    deps_.router->showAdvanced(shared_from_this());
}

void AutoEditViewModel::close()
{
    deps_.router->close();
}

// MARK: Starting

namespace {

// The ids of the edits made. A send whose answer was lost made its edits, and the same
// ids sent again (a second tap keeps them) come back as taken: that is no failure. A
// refusal does not say which id was taken, so a larger batch goes again one edit at a
// time, each taken one counted as made.
runtime::Task<std::vector<QString>> createCountingTaken(EditsClientProtocol& edits, std::vector<NewEdit> batch)
{
    std::vector<QString> made;
    // A flag carries the decision out of the handler, because `co_await` is not allowed inside a
    // `catch`.
    bool oneByOne = false;
    try {
        // The batch is not moved here, since the second round may have to send it again.
        for (const Edit& edit : co_await edits.create(batch))
            made.push_back(edit.id);
    } catch (...) {
        if (!isTakenId(RUZadedaDUR::APIFailure::from(std::current_exception())))
            throw;
        if (batch.size() == 1)
            made.push_back(batch.front().id);
        else
            oneByOne = true;
    }
    if (!oneByOne)
        co_return made;
    // With A already made and B and C new, the whole batch is refused; then A comes back as taken,
    // B and C are created, and the result is A, B, C.
    for (NewEdit& edit : batch) {
        // Copied before the edit is moved away, as the handler below needs it.
        const QString id = edit.id;
        try {
            for (const Edit& one : co_await edits.create({std::move(edit)}))
                made.push_back(one.id);
        } catch (...) {
            // Any other failure ends the whole call and drops the ids collected so far. Sending
            // the same ids again finds those edits taken and counts them.
            if (!isTakenId(RUZadedaDUR::APIFailure::from(std::current_exception())))
                throw;
            made.push_back(id);
        }
    }
    co_return made;
}

} // namespace

// Gives the same id for the same key until `setClipIds` clears the table, which is what makes a
// repeated send recognizable. A batch uses the clip ids as keys; a single edit uses one fixed key.
QString AutoEditViewModel::editId(const QString& key)
{
    if (const auto found = editIds_.constFind(key); found != editIds_.cend())
        return *found;
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
    editIds_.insert(key, id);
    return id;
}

std::vector<NewEdit> AutoEditViewModel::makeNewEdits()
{
    const State current = state();
    const QString base = cleanedEditName(current.name);
    std::optional<QString> referenceId;
    std::optional<std::vector<ReferencePart>> referenceParts;
    if (current.reference) {
        referenceId = current.reference->id;
        referenceParts = current.referenceParts;
    }
    std::vector<NewEdit> requests;
    // Clips a and b under the base "Launch" become two requests of one clip each, numbered 1 and
    // 2, that share group, options and reference. Without a reference, both its id and its parts
    // stay unset.
    if (current.makesSeveralEdits()) {
        long long number = 0;
        for (const QString& clip : current.clipIds)
            requests.push_back(NewEdit{.id = editId(clip),
                                       .name = numberedName(base, ++number),
                                       .clipIds = {clip},
                                       .groupId = current.groupId,
                                       .options = current.options,
                                       .referenceId = referenceId,
                                       .referenceParts = referenceParts});
    } else {
        requests.push_back(NewEdit{.id = editId(QString()),
                                   .name = base,
                                   .clipIds = current.clipIds,
                                   .groupId = current.groupId,
                                   .options = current.options,
                                   .referenceId = referenceId,
                                   .referenceParts = referenceParts});
    }
    return requests;
}

void AutoEditViewModel::start()
{
    // `canStart` is false while `isWorking` is set, so a second tap during a send does nothing.
    if (!state().canStart())
        return;
    std::vector<NewEdit> requests = makeNewEdits();

    // Job ids are matched against clip ids. A clip without an upload job counts as already in.
    QSet<QString> notIn;
    for (const auto& job : deps_.uploads->state().jobs)
        if (job.phase.kind != UploadPhase::Kind::done)
            notIn.insert(job.id);
    const std::vector<QString> clipIds = state().clipIds;
    // One unfinished clip sends all the requests to the waiting edits, including batch edits whose
    // own clip is done.
    if (std::any_of(clipIds.begin(), clipIds.end(), [&](const QString& id) { return notIn.contains(id); })) {
        // Collected before the requests are moved away.
        std::vector<QString> ids;
        for (const NewEdit& request : requests)
            ids.push_back(request.id);
        deps_.waiting->add(std::move(requests));
        if (state().recut)
            deps_.router->finishRecut(std::move(ids), true);
        else
            deps_.router->queued();
        return;
    }

    std::vector<QString> allIds;
    for (const NewEdit& request : requests)
        allIds.push_back(request.id);
    // Remembered before the request leaves, rest included: an application that ends
    // before the answer sends them at its next start through the waiting edits.
    deps_.waiting->rememberSending(requests);

    // Up to `createLimit` requests go out now. With three more than that, `rest` holds three; with
    // fewer, it is empty.
    const auto split = requests.begin() + static_cast<std::ptrdiff_t>(std::min(requests.size(), createLimit));
    std::vector<NewEdit> first(requests.begin(), split);
    std::vector<NewEdit> rest(split, requests.end());
    // Set before the task starts, so nothing can start a second send in between. After success it
    // stays set; only a failure clears it.
    change([](State& state) { state.isWorking = true; });

    using Result = std::variant<std::vector<QString>, std::exception_ptr>;
    std::weak_ptr<AutoEditViewModel> weak = weak_from_this();
    // The services are captured on their own, so the remembered requests can still be cleared when
    // the model is gone by the time the answer comes.
    runtime::spawnOnMain([weak, edits = deps_.edits, waiting = deps_.waiting, allIds = std::move(allIds),
                          first = std::move(first), rest = std::move(rest)]() mutable -> runtime::Task<void> {
        Result result;
        try {
            result = co_await createCountingTaken(*edits, std::move(first));
        } catch (const runtime::CancellationError&) {
            // A cancelled send leaves before `forgetSending`, so its requests stay remembered for
            // the next start.
            throw;
        } catch (...) {
            result = std::current_exception();
        }
        auto self = weak.lock();
        if (!self) {
            waiting->forgetSending(allIds);
            co_return;
        }
        // The form opens again with `editIds_` untouched, so another tap sends the same ids and
        // edits that were made after all are not doubled.
        if (const auto* error = std::get_if<std::exception_ptr>(&result)) {
            self->change([](State& state) { state.isWorking = false; });
            self->deps_.router->say(self->deps_.describe ? self->deps_.describe(*error) : QString());
            waiting->forgetSending(allIds);
            co_return;
        }
        std::vector<QString> ids = std::get<std::vector<QString>>(std::move(result));
        // Read before `rest` is moved into the queue, for the re-cut answer below.
        std::vector<QString> restIds;
        for (const NewEdit& request : rest)
            restIds.push_back(request.id);
        // The rest moves into the queue before the made ones are forgotten, so that no
        // moment leaves it out of the file.
        if (!rest.empty())
            waiting->add(std::move(rest));
        waiting->forgetSending(allIds);
        // A re-cut reports the made and the queued edits together, made ones first. Otherwise the
        // router hears only of those made now.
        if (self->state().recut) {
            ids.insert(ids.end(), restIds.begin(), restIds.end());
            self->deps_.router->finishRecut(std::move(ids), false);
        } else {
            self->deps_.router->started(std::move(ids));
        }
    });
}

// MARK: Reference and re-cut start

void AutoEditViewModel::setReference(std::optional<AutoEditReference> reference, std::vector<ReferencePart> parts)
{
    // Reference and parts change in one step, so observers do not see the parts of one reference
    // beside another.
    change([&](State& state) {
        state.reference = std::move(reference);
        state.referenceParts = std::move(parts);
    });
}

void AutoEditViewModel::useReference(const AutoEditReference& reference)
{
    if (state().isWorking)
        return;
    // Choosing the current reference again only refreshes it, which keeps the parts already picked
    // instead of going back to the default.
    if (state().reference && state().reference->id == reference.id) {
        refreshReference(reference);
        return;
    }
    setReference(reference, defaultReferenceParts(reference.copyableParts));
}

void AutoEditViewModel::refreshReference(const AutoEditReference& reference)
{
    const std::optional<AutoEditReference> chosen = state().reference;
    if (!chosen || chosen->id != reference.id)
        return;
    // Without a difference nothing is sent to observers.
    if (chosen->readiness == reference.readiness && chosen->copyableParts == reference.copyableParts)
        return;
    // Picked parts that can still be copied stay, in their order. If pacing and another part were
    // picked and only the other remains copyable, that one is kept; if none remain, the default
    // choice steps in.
    std::vector<ReferencePart> parts;
    const std::vector<ReferencePart> copied = state().referenceParts;
    for (const ReferencePart part : copied)
        if (contains(reference.copyableParts, part))
            parts.push_back(part);
    if (parts.empty())
        parts = defaultReferenceParts(reference.copyableParts);
    setReference(reference, std::move(parts));
}

// The list is taken as complete: a chosen reference missing from it is dropped from the form.
void AutoEditViewModel::referencesChanged(const std::vector<AutoEditReference>& references)
{
    if (!state().reference)
        return;
    const QString id = state().reference->id;
    const auto found = std::find_if(references.begin(), references.end(),
                                    [&](const AutoEditReference& reference) { return reference.id == id; });
    if (found != references.end())
        refreshReference(*found);
    else
        forgetReference(id);
}

void AutoEditViewModel::forgetReference(const QString& referenceId)
{
    if (state().reference && state().reference->id == referenceId)
        setReference(std::nullopt, {});
}

void AutoEditViewModel::setReferencePart(ReferencePart part, bool on)
{
    if (state().isWorking || !state().reference)
        return;
    std::vector<ReferencePart> parts;
    const State current = state();
    // Walks the copyable parts, so the result follows their order and a `part` outside them has no
    // effect. The part in question takes `on`; the others keep their present choice.
    for (const ReferencePart copyable : current.reference->copyableParts)
        if (copyable == part ? on : contains(current.referenceParts, copyable))
            parts.push_back(copyable);
    // Switching off the last part removes the reference itself, since one with nothing to copy is
    // not kept.
    if (parts.empty())
        setReference(std::nullopt, {});
    else
        setReference(state().reference, std::move(parts));
}

void AutoEditViewModel::removeReference()
{
    if (state().isWorking || !state().reference)
        return;
    setReference(std::nullopt, {});
}

void AutoEditViewModel::gatherTakes()
{
    const auto& groupId = origin_.source.groupId;
    // Without a group, or a way to list its takes, the gathering ends at once with an empty list,
    // so the counts are still set.
    if (!groupId || !origin_.allTakes) {
        takesGathered({});
        return;
    }
    std::weak_ptr<AutoEditViewModel> weak = weak_from_this();
    runtime::spawnOnMain([weak, allTakes = origin_.allTakes, groupId = *groupId]() -> runtime::Task<void> {
        const auto takes = co_await allTakes(groupId);
        if (auto self = weak.lock())
            self->takesGathered(takes);
    });
}

void AutoEditViewModel::takesGathered(const std::vector<QString>& takes)
{
    gatheredTakes_ = withoutRepeats(takes);
    if (state().recut) {
        // Ids are compared in lower case. If the edit used A1 and the takes are a1 and b2, the
        // counts are two takes in all and one new.
        QSet<QString> used;
        for (const QString& clip : origin_.source.clipIds)
            used.insert(clip.toLower());
        const int fresh = static_cast<int>(std::count_if(gatheredTakes_->begin(), gatheredTakes_->end(),
                                                         [&](const QString& take) { return !used.contains(take.toLower()); }));
        change([&](State& state) {
            state.recut->allTakesCount = static_cast<int>(gatheredTakes_->size());
            state.recut->newTakesCount = fresh;
        });
        // Fills the clip list if all takes are already chosen. Otherwise the takes wait in
        // `gatheredTakes_` until `setRecutStart` asks for them.
        if (state().recut->start == RecutStart::allTakes)
            setClipIds(*gatheredTakes_);
    }
}

void AutoEditViewModel::setRecutStart(RecutStart start)
{
    if (state().isWorking || origin_.kind != AutoEditOrigin::Kind::recut || !state().recut)
        return;
    const RecutChoice card = *state().recut;
    // Choosing the same start again must not reset the clips, which may have been reordered or
    // removed since.
    if (card.start == start || (start == RecutStart::thisVersion && !card.canStartFromThisVersion))
        return;
    change([&](State& state) { state.recut->start = start; });
    // If the takes have not arrived yet, the list becomes empty, which keeps `canStart` false
    // until `takesGathered` fills it.
    if (start == RecutStart::allTakes)
        setClipIds(gatheredTakes_.value_or(std::vector<QString>{}));
    else
        setClipIds(withoutRepeats(origin_.source.clipIds));
}

} // namespace YDAutoEdits
