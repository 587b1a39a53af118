/*
 * Turns the newest values of the library, clips, overlays and edits stores into the State a home
 * screen draws, and carries out what the user does there. Store values enter through apply() and
 * are built by startBuild(), in place or on the builds_ executor, which ends in finishBuild(). A
 * new query or new picks go through rebuild(), which builds at once and raises generation_ so that
 * an older background build is dropped. Unconfirmed drops are kept as marks laid over the library.
 * published_ is replaced and not edited, so a held state stays valid.
 */
#include "Pellora/home/HomeViewModel.h"
#include "Pellora/home/HomeViewModelLookups.h"

#include "Pellora/edits/pings/EditRowModel.h"
#include "Pellora/home/main/FolderTexts.h"
#include "Pellora/services/ListTexts.h"
#include "Pellora/common/library-seam/SharedValues.h"
#include "PelloraCore/values/FailureTexts.h"
#include "RUZadedaDUR/APIDates.h"
#include "platform/runtime/Task.h"

#include <QCollator>
#include <QCoreApplication>
#include <QLocale>
#include <QSet>

#include <algorithm>

namespace Pellora {

namespace {

using PelloraCore::ClipScope;
using PelloraCore::Edit;
using Project = HomeViewModel::Project;

QString homeTr(const char* text) { return QCoreApplication::translate("HomeViewModel", text); }

// Case and accents set aside, as a search box reads text: "cafe" finds "Café".
QString homeFolded(const QString& text)
{
    // Form KD splits "é" into "e" and a combining accent, and the loop then drops the accent.
    // Marks joined to their letter in one character would otherwise slip through.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_Enclosing)
            out.append(c);
    return out.toCaseFolded();
}

QCollator homeCollator()
{
    // The C locale collates by code point alone; English sorts names as people expect.
    QCollator collator(QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale());
    // Numbers in names compare by value, so "Take 2" comes before "Take 10".
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

} // namespace

// Any exception is first turned into an APIFailure, so the messages about failed calls come from
// one place.
QString homeFailureText(const std::exception_ptr& error)
{
    return PelloraCore::message(RUZadedaDUR::APIFailure::from(error));
}

const QString& HomeViewModel::folderTipKey()
{
    static const QString key = QStringLiteral("home.folderTipSeen");
    return key;
}

// Hands the model out in a shared_ptr from the start, which weak_from_this() relies on in start()
// and in the callbacks.
std::shared_ptr<HomeViewModel> HomeViewModel::create(std::optional<QString> folderId, HomeLayout layout,
                                                     Dependencies dependencies, std::shared_ptr<runtime::Executor> builds)
{
    return std::shared_ptr<HomeViewModel>(
        new HomeViewModel(std::move(folderId), layout, std::move(dependencies), std::move(builds)));
}

HomeViewModel::HomeViewModel(std::optional<QString> folderId, HomeLayout layout, Dependencies dependencies,
                             std::shared_ptr<runtime::Executor> builds)
    : folderId_(std::move(folderId)), layout_(layout), dependencies_(std::move(dependencies)), builds_(std::move(builds))
{
    if (!dependencies_.now)
        dependencies_.now = [] { return QDateTime::currentDateTimeUtc(); };
    // Counts while the machine sleeps, as the wall clock does.
    if (!dependencies_.clock)
        dependencies_.clock = runtime::continuousClock();
    // The callbacks below capture the router and not the model, so they do not depend on the model
    // still being there.
    auto router = dependencies_.router;
    changes_.library = dependencies_.library;
    changes_.askName = [router](QString title, QString current, std::function<void(QString)> completion) {
        router->askName(std::move(title), std::move(current), std::move(completion));
    };
    changes_.confirm = [router](QString title, QString message, QString action, std::function<void()> run) {
        router->confirm(std::move(title), std::move(message), std::move(action), std::move(run));
    };
}

// MARK: State

void HomeViewModel::start()
{
    // Gives the screen a state from what the stores hold now, without waiting for the first
    // delivery of the subscription.
    refresh();
    // The model owns its subscriptions; a strong pointer in the sink would keep both alive for
    // ever.
    std::weak_ptr<HomeViewModel> weak = weak_from_this();
    // Shared copies: a change of one store copies only that store's value, not all four.
    // The state is built from the newest values alone, so a burst of them (a sync's
    // pages) costs one build.
    subscriptions_.push_back(dependencies_.library->sharedStatePublisher()
                                 .combineLatest(dependencies_.clips->sharedPagesPublisher(),
                                                sharedValues(dependencies_.overlays->statePublisher()),
                                                sharedValues(dependencies_.edits->statePublisher()))
                                 .receiveLatestOnMain()
                                 .sink([weak](const auto& values) {
                                     if (auto self = weak.lock())
                                         self->apply(StoreValues{std::get<0>(values), std::get<1>(values),
                                                                 std::get<2>(values), std::get<3>(values)});
                                 }));
}

// Builds on the spot from the stores' present values and publishes before returning, so a click or
// keystroke shows at once. It does not touch waiting_ or a build under way.
void HomeViewModel::rebuild(QString query, std::optional<std::vector<QString>> picked)
{
    const LibraryState library = dependencies_.library->state();
    // Filled only when there are marks to lay over the library; without them the copy in
    // effectiveLibrary() is spared.
    std::optional<LibraryState> marked;
    if (!droppedVideos_.empty() || !droppedFolders_.empty() || !madeFolders_.empty())
        marked = effectiveLibrary(library);
    Built built = build(buildPlace(), marked ? *marked : library, dependencies_.clips->pages(),
                        dependencies_.overlays->state(), dependencies_.edits->state(), std::move(query), std::move(picked));
    editDates_ = std::move(built.editDates);
    // Published now, so a build still on its way (of the state before) is dropped.
    ++generation_;
    publish(std::move(*built.state));
    timesBuilt(built.timesMoveAtMs);
}

void HomeViewModel::publish(State next)
{
    // An equal state is not sent again, so subscribers are not woken for nothing.
    if (next == *published_)
        return;
    published_ = std::make_shared<const State>(std::move(next));
    state_.sendShared(published_);
}

// Copies what a build needs from the model, so that build() can run on another thread without
// reading members that change on this one.
HomeViewModel::BuildPlace HomeViewModel::buildPlace() const
{
    return BuildPlace{folderId_, layout_, dependencies_.now(), published_, editDates_};
}

// Starts a build of the waiting values unless one is under way. Values that come in meanwhile
// replace each other in waiting_, and finishBuild() calls here again: with ten deliveries during
// one build, the last is built and the nine before it are skipped.
void HomeViewModel::startBuild()
{
    if (building_ || !waiting_)
        return;
    StoreValues values = std::move(*waiting_);
    waiting_.reset();
    // The pending marks are laid over the library here: they change on this thread.
    std::shared_ptr<const LibraryState> library = std::move(values.library);
    if (!droppedVideos_.empty() || !droppedFolders_.empty() || !madeFolders_.empty())
        library = std::make_shared<const LibraryState>(effectiveLibrary(*library));
    // Without an executor the build runs right here, so nothing can overtake it and no generation
    // is needed.
    if (!builds_) {
        Built built = build(buildPlace(), *library, *values.pages, *values.overlays, *values.edits, published_->query,
                            published_->picked);
        editDates_ = std::move(built.editDates);
        publish(std::move(*built.state));
        timesBuilt(built.timesMoveAtMs);
        return;
    }
    // Stays set until finishBuild() on the main executor. It keeps background builds one at a time
    // and their results in order.
    building_ = true;
    builds_->enqueue([weak = weak_from_this(), place = buildPlace(), values = std::move(values),
                      library = std::move(library), query = published_->query, picked = published_->picked,
                      generation = generation_]() mutable {
        // The query and picks were copied when the build was queued. If the user changes them
        // meanwhile, rebuild() raises the generation and this result is dropped.
        auto built = std::make_shared<Built>(
            build(place, *library, *values.pages, *values.overlays, *values.edits, std::move(query), std::move(picked)));
        // Told apart from the state before here, not on the main thread; the rows tell
        // already whether the videos changed.
        const VideoRows& rows = *built->state->rows;
        // Counts as changed when videos were added, removed or reordered, when a row's content
        // differs, or when a field beside the videos does.
        built->changed = !(rows.sameVideos && rows.changed.empty())
            || built->state->fieldsBesideVideos() != place.previous->fieldsBesideVideos();
        // The values and the state before may be the last copies, of many nodes.
        values = {};
        library.reset();
        place.previous.reset();
        runtime::mainExecutor()->enqueue([weak, generation, built = std::move(built)]() mutable {
            // With the model gone the result is of no use, but it is still released away from the
            // main thread.
            if (auto self = weak.lock())
                self->finishBuild(generation, std::move(built));
            else
                releaseOffMain(std::shared_ptr<const Built>(std::move(built)));
        });
    });
}

void HomeViewModel::finishBuild(std::uint64_t generation, std::shared_ptr<Built> built)
{
    // Cleared before the startBuild() at the end, which would return at once otherwise.
    building_ = false;
    // A rebuild published since this build began reads values at least as new: this one
    // is dropped. Otherwise the state before is still the one published.
    if (generation == generation_) {
        editDates_ = std::move(built->editDates);
        // An unchanged result publishes nothing, yet its dates and the next time change are still
        // taken over.
        if (built->changed) {
            published_ = std::move(built->state);
            state_.sendShared(published_);
        }
        timesBuilt(built->timesMoveAtMs);
    }
    releaseOffMain(std::shared_ptr<const Built>(std::move(built)));
    // Takes up values that came in during the build, also when this result was dropped.
    startBuild();
}

void HomeViewModel::refresh() { rebuild(published_->query, published_->picked); }

// `moveAtMs` is the moment, in milliseconds since the epoch, when a time text next reads
// differently; empty when none will.
void HomeViewModel::timesBuilt(std::optional<qint64> moveAtMs)
{
    timesMoveAtMs_ = moveAtMs;
    armTimesTick();
}

// Sets the one timer that renews the time texts. The old timer is cancelled first in every case,
// so calling this on a hidden screen simply stops it.
void HomeViewModel::armTimesTick()
{
    if (auto tick = std::exchange(timesTick_, nullptr))
        tick->cancel();
    if (!isShowing_ || !timesMoveAtMs_)
        return;
    // A moment already past gives no wait. For a change at 10,000 and a present of 9,400 the wait
    // is 600 ms; at 10,500 the difference of -500 becomes 0.
    const qint64 ms = std::max<qint64>(0, *timesMoveAtMs_ - dependencies_.now().toMSecsSinceEpoch());
    timesTick_ = dependencies_.clock->schedule(
        dependencies_.clock->now() + std::chrono::milliseconds(ms), [weak = weak_from_this()] {
            runtime::mainExecutor()->enqueue([weak] {
                if (auto self = weak.lock())
                    self->timesMovedOn();
            });
        });
}

// Reached from the timer and from screenShown(). It builds again although no store changed,
// because the texts depend on the present time.
void HomeViewModel::timesMovedOn()
{
    timesTick_.reset();
    if (!isShowing_)
        return;
    // The values last built, built again against the new `now`, where builds run.
    if (!applied_) {
        // No store values have come through the subscription yet, so the stores are read directly.
        refresh();
        return;
    }
    // Values already waiting are newer than applied_ and must not be replaced by it.
    if (!waiting_)
        waiting_ = applied_;
    startBuild();
}

// Takes in a new set of store values. Marks are pruned before the build starts, so a move the
// library has confirmed is no longer covered; messages and navigation follow after it.
void HomeViewModel::apply(StoreValues values)
{
    // `values` is moved from below, while `library` is used to the end. This copy keeps the object
    // behind the reference alive.
    const std::shared_ptr<const LibraryState> held = values.library;
    const LibraryState& library = *held;
    prune(library);
    // The newest values wait while a build is on its way: a burst of them costs one more.
    // The values before may be the last copies, of many nodes.
    if (applied_) {
        releaseOffMain(std::move(applied_->library));
        releaseOffMain(std::move(applied_->pages));
        releaseOffMain(std::move(applied_->overlays));
        releaseOffMain(std::move(applied_->edits));
    }
    // Kept in two places: waiting_ is used up by the next build, applied_ remains for a rebuild
    // when only the time has moved on.
    applied_ = values;
    waiting_ = std::move(values);
    startBuild();
    sayNewestRefusal(library);
    // Leaves a folder's screen once its folder is gone. It waits for the loaded phase, since a
    // library still being read lacks folders that do exist.
    if (folderId_ && library.phase == LibraryState::Phase::loaded() && !homeFolder(library, *folderId_))
        dependencies_.router->leave();
    // Whoever has folders needs no tip about them. The flag is read first, so it is not written
    // again with each delivery.
    if (!library.folders.empty() && dependencies_.defaults
        && !dependencies_.defaults->value<bool>(folderTipKey()).value_or(false)) {
        try {
            dependencies_.defaults->set(folderTipKey(), true);
        } catch (const std::exception&) {
            // The flag only spares a tip; a store that cannot save it shows the tip again.
        }
    }
}

// Returns the library as it should look with the pending drops done: marked videos and folders get
// their new parent, and folders made here are added. The stored library is left untouched.
LibraryState HomeViewModel::effectiveLibrary(const LibraryState& library) const
{
    if (droppedVideos_.empty() && droppedFolders_.empty() && madeFolders_.empty())
        return library;
    LibraryState out = library;
    for (auto& video : out.projects)
        if (const auto found = droppedVideos_.find(video.id); found != droppedVideos_.end())
            video.folderId = found->second.to;
    for (auto& folder : out.folders)
        if (const auto found = droppedFolders_.find(folder.id); found != droppedFolders_.end())
            folder.parentId = found->second.to;
    // Folders the library already lists are skipped, or they would appear twice until prune()
    // removes the mark.
    std::vector<VideoFolder> made;
    for (const auto& [id, folder] : madeFolders_)
        if (!homeFolder(library, id))
            made.push_back(folder);
    // Folders made here follow the library's, in name order.
    QCollator collator = homeCollator();
    std::stable_sort(made.begin(), made.end(),
                     [&](const VideoFolder& a, const VideoFolder& b) { return collator.compare(a.name, b.name) < 0; });
    out.folders.insert(out.folders.end(), made.begin(), made.end());
    return out;
}

// Drops the marks the library has caught up with. For a video moved from A to B the mark stays
// while the library still says A. Once it says B, or C after a change made elsewhere, the mark
// goes and the library's word counts.
void HomeViewModel::prune(const LibraryState& library)
{
    std::erase_if(madeFolders_, [&](const auto& entry) { return homeFolder(library, entry.first) != nullptr; });
    std::erase_if(droppedVideos_, [&](const auto& entry) {
        const auto* video = homeVideo(library, entry.first);
        return !video || video->folderId != entry.second.from;
    });
    std::erase_if(droppedFolders_, [&](const auto& entry) {
        const auto* folder = homeFolder(library, entry.first);
        return !folder || folder->parentId != entry.second.from;
    });
}

// Works from its arguments alone and without the model, so it can run on the main thread or on the
// builds_ executor. The result holds the new state, the date readings for the next build and the
// moment the time texts change.
HomeViewModel::Built HomeViewModel::build(const BuildPlace& place, const LibraryState& effective,
                                          const PelloraCore::ClipPagesTable& pages, const OverlaysState& overlays,
                                          const YDAutoEdits::EditsState& edits, QString query,
                                          std::optional<std::vector<QString>> picked)
{
    const State& previous = *place.previous;
    State s;

    // Every edit's date read once per rebuild (an unreadable one is none), reusing the
    // readings of the rebuild before: dates seldom change, and reading one is slow.
    struct Dated {
        const Edit* edit = nullptr;
        std::optional<QDateTime> date;
    };
    // Each entry points into `edits`, which outlives this call, so no edit is copied.
    std::vector<Dated> processing, projects;
    QHash<QString, std::optional<QDateTime>> readings;
    readings.reserve(static_cast<qsizetype>(edits.processing.size() + edits.projects.size()));
    for (auto [list, dated] : {std::pair{&edits.processing, &processing}, std::pair{&edits.projects, &projects}}) {
        dated->reserve(list->size());
        for (const Edit& edit : *list) {
            auto reading = readings.constFind(edit.updatedAt);
            if (reading == readings.constEnd()) {
                // A reading from the build before is taken over, an unreadable date included.
                // `readings` receives just the dates met this time, so those of deleted edits fall
                // away.
                const auto known = place.editDates.constFind(edit.updatedAt);
                reading = readings.insert(edit.updatedAt, known != place.editDates.constEnd()
                                                              ? *known
                                                              : RUZadedaDUR::APIDates::parse(edit.updatedAt));
            }
            dated->push_back(Dated{&edit, *reading});
        }
    }
    // Stands in for a missing date in comparisons, so an undated edit counts as older than a dated
    // one.
    static const QDateTime distantPast = QDateTime::fromMSecsSinceEpoch(std::numeric_limits<qint64>::min() / 2,
                                                                        QTimeZone::utc());

    // The versions of each video, known only once every page of edits is in.
    std::optional<QHash<QString, std::vector<const Dated*>>> versions;
    // Left unset, and not empty, while edits are missing: unset means the number of versions is
    // unknown, an empty table means there are none. A cursor left over means more pages are to
    // come.
    if (edits.load.kind == YDAutoEdits::EditsState::Load::Kind::loaded && !edits.projectsCursor) {
        versions.emplace();
        versions->reserve(static_cast<qsizetype>(effective.projects.size()));
        for (const auto* list : {&processing, &projects})
            for (const Dated& dated : *list)
                if (dated.edit->state != PelloraCore::EditState::failed && dated.edit->groupId)
                    (*versions)[*dated.edit->groupId].push_back(&dated);
    }

    const auto allPages = pages.find(ClipScope::all());
    const PelloraCore::ClipPages* footage = allPages == pages.end() ? nullptr : &allPages->second;
    if (footage) {
        // While clips are loading the earlier text stays, so the line does not flicker; after a
        // failure there is none.
        switch (footage->phase.kind) {
        case PelloraCore::ClipPages::Phase::Kind::loaded:
            s.footage = clipCountText(footage->count());
            break;
        case PelloraCore::ClipPages::Phase::Kind::loading:
            s.footage = previous.footage;
            break;
        case PelloraCore::ClipPages::Phase::Kind::failed:
            break;
        }
    }

    const bool showsFolders = place.layout == HomeLayout::stack;
    bool showsLibrary = false;
    // The library row appears for any one of three reasons: more than two videos, clips outside
    // videos, or an edit that belongs to no listed video. The cheapest is tried first, so three
    // videos settle it at once.
    if (showsFolders && !place.folderId) {
        showsLibrary = effective.projects.size() > 2;
        if (!showsLibrary && footage)
            showsLibrary = footage->hasClipsOutsideVideos();
        // Before the library is loaded its videos are not known, and edits would wrongly seem to
        // belong to none.
        if (!showsLibrary && effective.phase == LibraryState::Phase::loaded()) {
            QSet<QString> known;
            for (const auto& video : effective.projects)
                known.insert(video.id);
            for (const auto* list : {&edits.processing, &edits.projects})
                for (const Edit& edit : *list)
                    if (!edit.groupId || !known.contains(*edit.groupId))
                        showsLibrary = true;
        }
    }

    // Videos of this place, searched.
    const QString needle = homeFolded(query);
    // Pointers into effective.projects, which must stay unchanged to the end of the build.
    std::vector<const Project*> shown;
    // At the top level both folder ids are empty and compare equal, so videos without a folder
    // match. An empty query lets every name through.
    for (const auto& video : effective.projects)
        if (video.folderId == place.folderId && (query.isEmpty() || homeFolded(video.name).contains(needle)))
            shown.push_back(&video);

    const format::Calendar calendar;
    // Also notes when its texts will next change, so nextChangeMs() is read at the very end, after
    // the texts have been made.
    RowTimeTexts times(place.now, calendar);
    // The first clip of each video (a library listed a page at a time has them past its
    // pages too).
    const QHash<QString, Clip> covers = footage && !shown.empty() ? footage->firstClipOfEachVideo() : QHash<QString, Clip>{};

    // Offered at the top level, outside a search, when there is a finished edit. The strict
    // comparison in the loop keeps the earlier list entry on equal dates, and the first entry when
    // no date can be read.
    if (!place.folderId && query.isEmpty() && !projects.empty()) {
        const Edit* newest = projects.front().edit;
        QDateTime newestDate = projects.front().date.value_or(distantPast);
        for (const Dated& dated : projects) {
            const QDateTime date = dated.date.value_or(distantPast);
            if (date > newestDate) {
                newest = dated.edit;
                newestDate = date;
            }
        }
        s.continueEditing = ContinueItem{
            .editId = newest->id,
            .title = newest->name,
            .detail = EditRowModel::finished(*newest, times).status,
            .posterClipId = newest->clipIds.empty() ? std::nullopt : std::optional<QString>(newest->clipIds.front())};
    }

    if (showsFolders) {
        // Counted in one pass each and not once per folder. The counts cover direct children, and
        // neither they nor the list of folders follows the search.
        QHash<QString, qint64> videosIn, foldersIn;
        for (const auto& video : effective.projects)
            if (video.folderId)
                ++videosIn[*video.folderId];
        for (const auto& folder : effective.folders)
            if (folder.parentId)
                ++foldersIn[*folder.parentId];
        for (const auto& folder : effective.folders)
            if (folder.parentId == place.folderId)
                s.folders.push_back(
                    FolderItem{.folder = folder, .videos = videosIn.value(folder.id), .folders = foldersIn.value(folder.id)});
        QCollator collator = homeCollator();
        // Names that compare equal, such as "Trip" and "trip", keep the library's order, so rows
        // do not swap between builds.
        std::stable_sort(s.folders.begin(), s.folders.end(), [&](const FolderItem& a, const FolderItem& b) {
            return collator.compare(a.folder.name, b.folder.name) < 0;
        });
    }

    // Made once per count: a library of many videos holds few different counts.
    const QString noClips = homeTr("No clips yet");
    QHash<qint64, QString> countTexts;
    // The reference points into the hash and holds until the next insertion, so callers copy the
    // text at once.
    const auto countText = [&countTexts](qint64 count) -> const QString& {
        auto found = countTexts.constFind(count);
        if (found == countTexts.cend())
            found = countTexts.insert(count, clipCountText(count));
        return *found;
    };
    s.videos.reserve(shown.size());
    for (const Project* video : shown) {
        VideoItem item{.project = *video};
        if (versions) {
            static const std::vector<const Dated*> none;
            const auto found = versions->constFind(video->id);
            const std::vector<const Dated*>& own = found == versions->constEnd() ? none : *found;
            // Zero versions is stored as a number here, unlike the unset value that means the
            // edits are not all in.
            item.versions = static_cast<qint64>(own.size());
            const Edit* longest = nullptr;
            QDateTime longestDate;
            const std::optional<QDateTime>* lastEdited = nullptr;
            for (const Dated* dated : own) {
                const QDateTime date = dated->date.value_or(distantPast);
                // The length shown comes from the newest version that has a duration, with undated
                // versions counting as oldest.
                if (dated->edit->durationSeconds && (!longest || date > longestDate)) {
                    longest = dated->edit;
                    longestDate = date;
                }
                if (dated->date && (!lastEdited || *dated->date > **lastEdited))
                    lastEdited = &dated->date;
            }
            if (longest)
                item.length = durationText(*longest->durationSeconds);
            // Three versions with dates show the time of the latest; three without a readable date
            // show their count. With none, or while the number is unknown, the clip count below is
            // used instead.
            if (*item.versions > 0)
                item.detail = lastEdited ? times.text(**lastEdited)
                                         : FolderTexts::count(*item.versions, homeTr("1 version"), homeTr(" versions"));
        }
        if (!item.versions || *item.versions == 0)
            item.detail = video->clipCount > 0 ? countText(video->clipCount) : noClips;
        if (const auto cover = covers.constFind(video->id); cover != covers.cend())
            item.cover = *cover;
        s.videos.push_back(std::move(item));
    }

    if (showsLibrary) {
        // Footage and overlays are joined when both are there, and one stands alone otherwise. The
        // fixed sentence serves when neither has anything to say.
        QStringList parts;
        if (s.footage)
            parts << *s.footage;
        if (!overlays.overlays.empty())
            parts << overlayCountText(static_cast<qint64>(overlays.overlays.size()));
        s.library = parts.isEmpty() ? homeTr("Footage, overlays and every version") : parts.join(QStringLiteral(" · "));
    }

    if (place.folderId) {
        const auto* folder = homeFolder(effective, *place.folderId);
        // A folder missing from the library keeps its last known name, so the title does not go
        // blank.
        s.folderName = folder ? std::optional<QString>(folder->name) : previous.folderName;
    }
    s.phase = effective.phase;
    s.query = std::move(query);
    // Picks that are not shown are dropped while the rest keep the order they were picked in:
    // picks c, a, b with a search that shows a and c become c, a. Clearing the search does not
    // bring b back.
    if (place.layout == HomeLayout::sidebar && picked) {
        QSet<QString> ids;
        for (const Project* video : shown)
            ids.insert(video->id);
        std::vector<QString> kept;
        for (const QString& id : *picked)
            if (ids.contains(id))
                kept.push_back(id);
        s.picked = std::move(kept);
    }
    // Comes last because the rows are derived from the finished list of videos.
    s.rows = videoRows(s, place.previous);
    // `changed` starts as true; startBuild() replaces it with a real comparison for background
    // builds.
    return Built{std::make_shared<State>(std::move(s)), std::move(readings), true, times.nextChangeMs()};
}

// Describes the video rows against the state before, so a changed text need not rebuild the whole
// list of identifiers.
std::shared_ptr<const HomeViewModel::VideoRows> HomeViewModel::videoRows(const State& state,
                                                                        const std::shared_ptr<const State>& before)
{
    auto rows = std::make_shared<VideoRows>();
    rows->before = before;
    // The same ids in the same order; their contents may still differ. Without a state before it
    // is false.
    rows->sameVideos = before && std::equal(state.videos.begin(), state.videos.end(), before->videos.begin(),
                                            before->videos.end(), [](const VideoItem& a, const VideoItem& b) {
                                                return a.project.id == b.project.id;
                                            });
    if (rows->sameVideos && before->rows) {
        // The same identifiers in the same places: shared with the state before.
        rows->items = before->rows->items;
        rows->videoPlaces = before->rows->videoPlaces;
    } else {
        std::vector<QString> items;
        items.reserve(state.videos.size());
        for (const VideoItem& video : state.videos)
            items.push_back(homeVideoItemId(video.project.id));
        // For videos a, b, a, c the items are a, b, c and videoPlaces becomes 0, 1, 3. Without
        // repeats videoPlaces stays empty and item k is simply video k.
        rows->items = ui::CollectionItems(std::move(items));
        // A repeated video shows once, at its first place.
        // Items keep first places in order, so the k-th first place is item k's video.
        if (rows->items.size() != state.videos.size())
            for (std::size_t i = 0; i < state.videos.size(); ++i)
                if (rows->items.place(homeVideoItemId(state.videos[i].project.id)) == int(rows->videoPlaces.size()))
                    rows->videoPlaces.push_back(i);
    }
    // Positions match only when the ids do. Otherwise `changed` stays empty without meaning that
    // nothing changed, so it has to be read together with sameVideos.
    if (rows->sameVideos)
        for (std::size_t i = 0; i < state.videos.size(); ++i)
            if (!(state.videos[i] == before->videos[i]))
                rows->changed.push_back(i);
    return rows;
}

// Tells the user why a folder move was refused. A hidden screen says nothing, and screenShown()
// calls here again to catch up.
void HomeViewModel::sayNewestRefusal(const LibraryState& library)
{
    if (!isShowing_ || library.folderMoveRefusals.empty())
        return;
    const FolderMoveRefusal& newest = library.folderMoveRefusals.back();
    // The refusal may still be in the library at the next deliveries, until the store has
    // forgotten it. The remembered id keeps the message from being repeated.
    if (newest.id <= saidRefusal_)
        return;
    saidRefusal_ = newest.id;
    std::optional<QString> name;
    if (newest.folderId)
        if (const auto* folder = homeFolder(library, *newest.folderId))
            name = folder->name;
    send(Notice::failed(FolderTexts::refusal(newest.reason, name)));
    // The task holds the store and the id, not the model, so it can finish after the screen is
    // gone.
    runtime::spawnOnMain([library = dependencies_.library, id = newest.id]() -> runtime::Task<void> {
        co_await library->forgetRefusals({id});
    });
}

// The tip is for a loaded top level in the stack layout with no folders, at least five listed
// videos and the flag not set.
bool HomeViewModel::shouldShowFolderTip() const
{
    const State& s = *published_;
    const bool seen = dependencies_.defaults && dependencies_.defaults->value<bool>(folderTipKey()).value_or(false);
    return !folderId_ && layout_ == HomeLayout::stack && s.phase == LibraryState::Phase::loaded() && s.folders.empty()
        && s.videos.size() > 4 && !seen;
}

// MARK: Navigation, search and picking

void HomeViewModel::screenHidden()
{
    isShowing_ = false;
    // With isShowing_ false this only cancels the timer; the moment itself is kept for the return.
    armTimesTick();
}

void HomeViewModel::screenShown()
{
    // Must be set first: the time texts and the refusal message below all check it.
    isShowing_ = true;
    // A time text moved on while the screen was away: built again now, else timed.
    if (timesMoveAtMs_ && *timesMoveAtMs_ <= dependencies_.now().toMSecsSinceEpoch())
        timesMovedOn();
    else
        armTimesTick();
    // Marks that are still pending are given up on return: the library's own arrangement is shown
    // and then read afresh.
    if (!droppedVideos_.empty() || !droppedFolders_.empty() || !madeFolders_.empty()) {
        droppedVideos_.clear();
        droppedFolders_.clear();
        madeFolders_.clear();
        refresh();
    }
    reload();
    sayNewestRefusal(dependencies_.library->state());
}

// Reads the four stores in separate tasks, so a failure or a slow answer from one does not hold up
// the others. The tasks hold the stores and not the model.
void HomeViewModel::reload()
{
    // Each store publishes its own phase; a failed read reaches the screen through it.
    runtime::spawnOnMain([library = dependencies_.library]() -> runtime::Task<void> {
        try {
            co_await library->refresh();
        } catch (...) {
        }
    });
    runtime::spawnOnMain([clips = dependencies_.clips]() -> runtime::Task<void> {
        try {
            co_await clips->read(ClipScope::all());
        } catch (...) {
        }
    });
    runtime::spawnOnMain([overlays = dependencies_.overlays]() -> runtime::Task<void> {
        try {
            co_await overlays->refresh();
        } catch (...) {
        }
    });
    runtime::spawnOnMain([edits = dependencies_.edits]() -> runtime::Task<void> {
        try {
            co_await edits->refresh();
        } catch (...) {
        }
    });
}

void HomeViewModel::setQuery(const QString& text)
{
    const auto held = published_; // stays whatever is published meanwhile
    const State& now = *held;
    if (text == now.query)
        return;
    // The picks go along, but build() keeps just those the new search still shows.
    rebuild(text, now.picked);
}

// Picking on means `picked` holds a list, even an empty one; off means it is unset. Asking for the
// mode already in force changes nothing, so existing picks survive.
void HomeViewModel::setPicking(bool on)
{
    const auto held = published_; // stays whatever is published meanwhile
    const State& now = *held;
    if (on && !now.picked) {
        if (layout_ != HomeLayout::sidebar)
            return;
        // The anchor of an earlier round must not set the start of a range in this one.
        pickAnchor_.reset();
        rebuild(now.query, std::vector<QString>{});
    } else if (!on && now.picked) {
        pickAnchor_.reset();
        rebuild(now.query, std::nullopt);
    }
}

// Outside picking a plain click opens the video, and another kind starts picking with it in the
// sidebar layout. While picking, an extending click adds a range and other clicks switch the one
// video on or off.
void HomeViewModel::clickVideo(const QString& id, Click kind)
{
    const auto held = published_; // stays whatever is published meanwhile
    const State& now = *held;
    if (!now.picked) {
        if (kind != Click::plain && layout_ == HomeLayout::sidebar) {
            pickAnchor_ = id;
            rebuild(now.query, std::vector<QString>{id});
        } else {
            openVideo(id);
        }
        return;
    }
    std::vector<QString> picks = *now.picked;
    std::vector<QString> shown;
    for (const auto& item : now.videos)
        shown.push_back(item.project.id);
    // Returns the number of shown videos for an id that is not among them, which is what the
    // comparisons below test for.
    const auto position = [&](const QString& of) { return std::find(shown.begin(), shown.end(), of) - shown.begin(); };
    const bool isShown = position(id) < static_cast<std::ptrdiff_t>(shown.size());

    if (kind == Click::extend) {
        if (!isShown)
            return;
        // With a, b, c, d shown and the anchor on b, extending to d gives places 1 to 3 and adds
        // b, c and d. Earlier picks stay, and the anchor does not move, so the next range starts
        // from b again.
        std::ptrdiff_t from = position(id), to = from;
        if (pickAnchor_ && position(*pickAnchor_) < static_cast<std::ptrdiff_t>(shown.size())) {
            from = std::min(position(*pickAnchor_), position(id));
            to = std::max(position(*pickAnchor_), position(id));
        } else {
            // No usable anchor, for example because a search hides it: the range is this one
            // video, which becomes the anchor.
            pickAnchor_ = id;
        }
        for (std::ptrdiff_t i = from; i <= to; ++i)
            if (std::find(picks.begin(), picks.end(), shown[i]) == picks.end())
                picks.push_back(shown[i]);
        rebuild(now.query, std::move(picks));
        return;
    }
    // Tested before the check for being shown, so a pick can be taken back even when its video is
    // not in the list.
    if (const auto found = std::find(picks.begin(), picks.end(), id); found != picks.end()) {
        pickAnchor_ = id;
        picks.erase(found);
        rebuild(now.query, std::move(picks));
        return;
    }
    if (!isShown)
        return;
    pickAnchor_ = id;
    picks.push_back(id);
    rebuild(now.query, std::move(picks));
}

// With a and b picked, a gives both and an unpicked c gives c alone. A single pick is treated like
// no picks, as the answer is the same.
std::vector<QString> HomeViewModel::menuTargets(const QString& id) const
{
    const State& now = *published_;
    if (now.picked && now.picked->size() > 1 && std::find(now.picked->begin(), now.picked->end(), id) != now.picked->end())
        return *now.picked;
    return {id};
}

void HomeViewModel::openVideo(const QString& id)
{
    // The row may be older than the library, so a video deleted meanwhile is not opened.
    if (!homeVideo(dependencies_.library->state(), id))
        return;
    dependencies_.router->openVideo(id);
}

void HomeViewModel::openContinueEditing()
{
    if (const auto item = published_->continueEditing)
        dependencies_.router->openEdit(item->editId);
}

void HomeViewModel::openLibrary() { dependencies_.router->openLibrary(); }

// Passes on the folder this screen shows, or no folder at the top level.
void HomeViewModel::makeVideo() { dependencies_.router->makeVideo(folderId_); }

void HomeViewModel::openFolder(const QString& id) { dependencies_.router->openFolder(id); }

// MARK: Rename and delete

void HomeViewModel::renameVideo(const QString& id)
{
    // Read from the library now and not from the published state, so the prompt starts from the
    // present name.
    const auto video = dependencies_.library->state().project(id);
    if (!video)
        return;
    std::weak_ptr<HomeViewModel> weak = weak_from_this();
    changes_.rename(*video, [weak](QString text) {
        if (auto self = weak.lock())
            self->send(Notice::failed(std::move(text)));
    });
}

void HomeViewModel::deleteVideos(const std::vector<QString>& ids)
{
    if (ids.empty())
        return;
    std::weak_ptr<HomeViewModel> weak = weak_from_this();
    // A single video goes through the shared changes_ path with its own confirmation. Several are
    // confirmed here together, with their number in the title.
    if (ids.size() == 1) {
        const auto video = dependencies_.library->state().project(ids.front());
        if (!video)
            return;
        changes_.deleteVideo(*video, [weak](QString text) {
            if (auto self = weak.lock())
                self->send(Notice::failed(std::move(text)));
        });
        return;
    }
    dependencies_.router->confirm(
        homeTr("Delete %1 videos?").arg(ids.size()), homeTr("Their takes stay in All Footage, and their versions in Edits."),
        homeTr("Delete"), [weak, library = dependencies_.library, ids] {
            runtime::spawnOnMain([weak, library, ids]() -> runtime::Task<void> {
                std::exception_ptr failure;
                try {
                    // Deleted one after another, and the first failure ends the loop. If the
                    // second of three fails, the first stays deleted, the third is not tried, and
                    // one notice reports the failure.
                    for (const QString& id : ids)
                        co_await library->deleteProject(id);
                } catch (...) {
                    failure = std::current_exception();
                }
                // The deletion itself does not need the model, which is asked for just to report a
                // failure.
                if (auto self = weak.lock(); self && failure)
                    self->send(Notice::failed(homeFailureText(failure)));
            });
        });
}

void HomeViewModel::renameFolder(const QString& id)
{
    const auto folder = dependencies_.library->state().folder(id);
    if (!folder)
        return;
    std::weak_ptr<HomeViewModel> weak = weak_from_this();
    // Runs once a name has been entered. The store is held by the callback, so renaming works even
    // if the screen has closed by then.
    dependencies_.router->renameFolder(folder->name, [weak, library = dependencies_.library, id](QString name) {
        runtime::spawnOnMain([weak, library, id, name]() -> runtime::Task<void> {
            std::exception_ptr failure;
            try {
                co_await library->renameFolder(id, name);
            } catch (...) {
                failure = std::current_exception();
            }
            if (auto self = weak.lock(); self && failure)
                self->send(Notice::failed(homeFailureText(failure)));
        });
    });
}

void HomeViewModel::deleteFolder(const QString& id)
{
    // Uses the library with pending drops laid over it, so the numbers in the question match what
    // the screen shows.
    const LibraryState library = effectiveLibrary(dependencies_.library->state());
    const auto* folder = homeFolder(library, id);
    if (!folder)
        return;
    // Counts the folder's direct contents; what lies in its subfolders is not included in either
    // number.
    const auto videos = std::count_if(library.projects.begin(), library.projects.end(),
                                      [&](const Project& video) { return video.folderId == id; });
    const auto folders = std::count_if(library.folders.begin(), library.folders.end(),
                                       [&](const VideoFolder& other) { return other.parentId == id; });
    // A folder at the top level, or one whose parent is not in the library, names the top level as
    // the destination.
    const VideoFolder* parent = folder->parentId ? homeFolder(library, *folder->parentId) : nullptr;
    const QString destination = parent ? parent->name : FolderTexts::topLevelName();
    std::weak_ptr<HomeViewModel> weak = weak_from_this();
    dependencies_.router->confirm(
        homeTr("Delete “%1”?").arg(folder->name), FolderTexts::deleteFolderMessage(videos, folders, destination),
        homeTr("Delete"), [weak, library = dependencies_.library, id] {
            runtime::spawnOnMain([weak, library, id]() -> runtime::Task<void> {
                std::exception_ptr failure;
                try {
                    co_await library->deleteFolder(id);
                } catch (...) {
                    failure = std::current_exception();
                }
                if (auto self = weak.lock(); self && failure)
                    self->send(Notice::failed(homeFailureText(failure)));
            });
        });
}

} // namespace Pellora
