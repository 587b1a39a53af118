/*
 * Drives one find-originals sheet as a state machine: start() takes a snapshot of what is missing,
 * and the user's choices then move the published state between prompt, folder picker, scan,
 * summary and final answer. Folder walks and single-file checks run as tasks held in work_, and
 * the methods that start one refuse while another is held. A finished task stores its matches
 * through apply() and then rebuilds the summary from a fresh report by the relinker. sheet_
 * remembers the last prompt or summary, so a cancelled picker or scan can return to it. start()
 * has to run first, since the later steps read the snapshot it leaves in missing_.
 */
#include "Pellora/relink/RelinkViewModel.h"

#include "platform/runtime/Logger.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>

namespace Pellora {

namespace {

using YDVideoEditor::EditorOriginalsAnswer;
using YDVideoEditor::EditorOriginalsMoment;

const runtime::Logger& relinkModelLog()
{
    static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("relink"));
    return log;
}

QString describe(const std::exception& error) { return QString::fromUtf8(error.what()); }

} // namespace

// Drops repeated ids and keeps the first of each, so a, b, a becomes a, b and rows follow the
// caller's order. The model has to be owned by a shared_ptr, because the tasks get at it through
// weak_from_this(); the private constructor is why make_shared is not used.
std::shared_ptr<RelinkViewModel> RelinkViewModel::make(Dependencies dependencies, const std::vector<QString>& clipIds,
                                                        EditorOriginalsMoment moment)
{
    std::vector<QString> unique;
    QSet<QString> seen;
    for (const QString& id : clipIds) {
        if (seen.contains(id))
            continue;
        seen.insert(id);
        unique.push_back(id);
    }
    return std::shared_ptr<RelinkViewModel>(new RelinkViewModel(std::move(dependencies), std::move(unique), moment));
}

RelinkViewModel::RelinkViewModel(Dependencies dependencies, std::vector<QString> clipIds, EditorOriginalsMoment moment)
    : dependencies_(std::move(dependencies)), clipIds_(std::move(clipIds)), moment_(moment)
{
}

// Both paths are cleaned before they are compared, so a trailing slash does not hide a mount
// point. "/home/a/Takes" on a larger volume gives "Takes"; "/" skips the volume name, has no last
// component and comes back as "/".
QString RelinkViewModel::displayName(const QUrl& folder)
{
    const QString path = QDir::cleanPath(folder.toLocalFile());
    const QStorageInfo storage(path);
    if (storage.isValid() && QDir::cleanPath(storage.rootPath()) == path && !storage.displayName().isEmpty()
        && path != QStringLiteral("/"))
        return storage.displayName();
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? path : name;
}

void RelinkViewModel::start()
{
    // This snapshot stays fixed for the life of the sheet. Later reports are compared with it, so
    // clips found since still count among those asked for.
    missing_ = dependencies_.relinker->missing(clipIds_);
    // Clips that only lack recorded facts do not hold up the export: there is nothing to compare a
    // file against.
    if (missing_.findable.empty() && missing_.driveNotConnected.empty()) {
        set({RelinkState::Finished{EditorOriginalsAnswer::export_}});
        return;
    }
    // No sheet has been shown on this path, so sheet_ stays empty and cancelling the folder picker
    // ends with the answer stay.
    if (moment_ == EditorOriginalsMoment::fromExportNote) {
        set({RelinkState::ChoosingFolder{}});
        return;
    }
    // A set makes the lookup independent of clip order; only exactly the same group of clips
    // counts as answered before.
    const std::set<QString> asked(clipIds_.begin(), clipIds_.end());
    if (dependencies_.choices && dependencies_.choices->exportedAt720.contains(asked)) {
        set({RelinkState::Finished{EditorOriginalsAnswer::export_}});
        return;
    }
    std::set<QString> volumes;
    for (const auto& [clipId, volume] : missing_.driveNotConnected)
        volumes.insert(volume);
    // The drive is named only when nothing else is missing and one volume accounts for all of it.
    // Two clips on "A" name that drive; one on "A" and one on "B", or a single findable clip
    // besides, give the general text.
    const RelinkPromptBody body = missing_.findable.empty() && volumes.size() == 1
                                      ? RelinkPromptBody::onDrive(*volumes.begin())
                                      : RelinkPromptBody::uploadedFromWeb();
    sheet_ = RelinkState{RelinkState::Prompt{body}};
    set(*sheet_);
}

void RelinkViewModel::chooseFolder()
{
    const RelinkState now = state();
    if ((!now.is<RelinkState::Prompt>() && !now.is<RelinkState::Matched>()) || work_)
        return;
    set({RelinkState::ChoosingFolder{}});
}

// Returns to the last prompt or summary. Without one the flow began at the picker, so going back
// means leaving with stay.
void RelinkViewModel::backToSheet()
{
    if (sheet_)
        set(*sheet_);
    else
        set({RelinkState::Finished{EditorOriginalsAnswer::stay}});
}

void RelinkViewModel::folderChosen(std::optional<QUrl> folder)
{
    if (!state().is<RelinkState::ChoosingFolder>())
        return;
    if (!folder) {
        backToSheet();
        return;
    }
    const QString name = displayName(*folder);
    set({RelinkState::Scanning{name}});
    // Takes on disconnected drives are searched for too, since a copy may lie in the chosen
    // folder. Takes already matched are left out.
    std::vector<WantedOriginal> wanted;
    for (const auto* list : {&missing_.findable, &missing_.findableOnDrives})
        for (const WantedOriginal& take : *list)
            if (!found_.contains(take.clipId))
                wanted.push_back(take);
    // The task gets a weak pointer, so a task that has not begun does not keep a closed model
    // alive. The coroutine takes its arguments by value and so does not depend on the lambda's
    // captures.
    std::weak_ptr<RelinkViewModel> weak = weak_from_this();
    work_ = runtime::spawnOnMain([weak, folder = *folder, wanted = std::move(wanted), name]() {
        return folderPass(weak, folder, wanted, name);
    });
}

runtime::Task<void> RelinkViewModel::folderPass(std::weak_ptr<RelinkViewModel> weak, QUrl folder,
                                                std::vector<WantedOriginal> wanted, QString name)
{
    // From here on the task owns a share of the model, which keeps it valid across each suspension
    // below.
    const std::shared_ptr<RelinkViewModel> self = weak.lock();
    if (!self)
        co_return;
    std::optional<RelinkResult> result;
    try {
        result = co_await self->dependencies_.relinker->relink(folder, std::move(wanted));
    } catch (const runtime::CancellationError&) {
        // A cancelled pass leaves work_ and the state alone: whoever cancelled it has already
        // dealt with both, and work_ may by now hold a newer task.
        co_return;
    } catch (const std::exception& error) {
        // An unreadable folder is logged and the pass goes on without a result, so the user still
        // reaches a summary, with no new matches.
        relinkModelLog().error("relink_folder_unreadable error={}", runtime::pub(describe(error)));
    }
    if (runtime::isCancelled())
        co_return;
    // Short sides are read before anything about the result is stored. The steps after the
    // cancellation check do not suspend, so a cancelled pass cannot leave a half-applied result.
    co_await self->readShortSides(result ? result->matched : std::map<QString, MatchedOriginal>{});
    if (runtime::isCancelled())
        co_return;
    self->folderName_ = name;
    self->stoppedEarly_ = result ? result->stoppedEarly : false;
    if (result)
        self->apply(*result);
    // Cleared before the summary is published, because an observer may react at once with find()
    // or chooseFolder(), and both refuse while work_ is set.
    self->work_.reset();
    self->showSummary();
}

void RelinkViewModel::cancelScan()
{
    if (!state().is<RelinkState::Scanning>())
        return;
    // The task is told to stop before its handle is dropped; afterwards there would be nothing
    // left to cancel it through.
    if (work_)
        work_->cancel();
    work_.reset();
    backToSheet();
}

void RelinkViewModel::find(const QString& clipId)
{
    if (!state().is<RelinkState::Matched>() || work_)
        return;
    set({RelinkState::FindingOne{clipId}});
}

// Starts the check but leaves the state at FindingOne; work_ is what tells a running check from an
// open file picker.
void RelinkViewModel::fileChosen(std::optional<QUrl> file)
{
    // The copy has to outlive the pointer taken from it: state() returns by value, so calling as()
    // on a temporary would leave finding dangling.
    const RelinkState now = state();
    const auto* finding = now.as<RelinkState::FindingOne>();
    if (!finding || work_)
        return;
    if (!file) {
        backToSheet();
        return;
    }
    std::weak_ptr<RelinkViewModel> weak = weak_from_this();
    work_ = runtime::spawnOnMain([weak, file = *file, clipId = finding->clipId]() { return fileCheck(weak, file, clipId); });
}

runtime::Task<void> RelinkViewModel::fileCheck(std::weak_ptr<RelinkViewModel> weak, QUrl file, QString clipId)
{
    const std::shared_ptr<RelinkViewModel> self = weak.lock();
    if (!self)
        co_return;
    std::optional<MatchedOriginal> match;
    try {
        match = co_await self->dependencies_.relinker->check(file, clipId);
    } catch (const runtime::CancellationError&) {
        co_return;
    } catch (const std::exception& error) {
        relinkModelLog().error("relink_file_unreadable error={}", runtime::pub(describe(error)));
    }
    if (runtime::isCancelled())
        co_return;
    // A file that does not match and one that could not be read end the same way: the clip is
    // marked refused and its row says so until a later file check succeeds.
    if (!match) {
        self->refused_.insert(clipId);
        self->work_.reset();
        self->showSummary();
        co_return;
    }
    co_await self->readShortSides({{clipId, *match}});
    if (runtime::isCancelled())
        co_return;
    self->refused_.erase(clipId);
    // Wraps the single file as a one-match result, so it is kept and verified by the same code as
    // a folder pass.
    self->apply(RelinkResult{.folder = file, .matched = {{clipId, *match}}, .examined = 1});
    self->work_.reset();
    self->showSummary();
}

// Reads the short side for the rows the summary can list, taking earlier matches and the fresh
// ones together in clip order. The limit is applied before clips already read are skipped, so it
// bounds the rows, not the new readings.
runtime::Task<void> RelinkViewModel::readShortSides(std::map<QString, MatchedOriginal> fresh)
{
    std::vector<QString> candidates;
    for (const QString& id : clipIds_)
        if (found_.contains(id) || fresh.contains(id))
            candidates.push_back(id);
    if (candidates.size() > std::size_t(listedFoundRows))
        candidates.resize(std::size_t(listedFoundRows));
    for (const QString& id : candidates) {
        if (shortSidesRead_.contains(id))
            continue;
        const auto freshMatch = fresh.find(id);
        const QUrl file = freshMatch != fresh.end() ? freshMatch->second.file : found_.at(id).file;
        // Marked before the reading, so an unreadable movie is not tried again after every pass;
        // its row then simply has no short side.
        shortSidesRead_.insert(id);
        try {
            shortSideOf_[id] = co_await dependencies_.shortSides->shortSide(file);
        } catch (const runtime::CancellationError&) {
            shortSideOf_.erase(id);
            throw;
        } catch (...) {
            shortSideOf_.erase(id);
        }
    }
}

// Stores the matches, then asks the relinker again instead of assuming they were kept. If three
// matched and one could not be adopted, the other two enter found_ and the third still shows as
// missing.
void RelinkViewModel::apply(const RelinkResult& result)
{
    try {
        dependencies_.relinker->keep(result);
    } catch (const std::exception& error) {
        relinkModelLog().error("relink_keep_failed error={}", runtime::pub(describe(error)));
    }
    std::vector<QString> ids;
    for (const auto& [clipId, match] : result.matched)
        ids.push_back(clipId);
    const MissingOriginals still = dependencies_.relinker->missing(ids);
    std::set<QString> stillMissing;
    for (const WantedOriginal& take : still.findable)
        stillMissing.insert(take.clipId);
    for (const auto& [clipId, volume] : still.driveNotConnected)
        stillMissing.insert(clipId);
    for (const auto& [clipId, match] : result.matched)
        if (!stillMissing.contains(clipId))
            found_.insert_or_assign(clipId, match);
}

// Prefers the original's recorded file name to the clip's own name, and gives an empty string when
// the clip cannot be looked up.
QString RelinkViewModel::clipName(const QString& clipId) const
{
    const std::optional<Relinker::Clip> clip = dependencies_.clips ? dependencies_.clips(clipId) : std::nullopt;
    if (!clip)
        return {};
    if (clip->original)
        return clip->original->fileName;
    return clip->name;
}

// Rebuilds the sheet from a new report. Rows come in a fixed order: still missing, on a
// disconnected drive, without details, then found.
void RelinkViewModel::showSummary()
{
    const MissingOriginals report = dependencies_.relinker->missing(clipIds_);
    std::set<QString> nowMissing;
    for (const WantedOriginal& take : report.findable)
        nowMissing.insert(take.clipId);
    // Names and durations come from the snapshot, because a clip found since is no longer in the
    // new report. try_emplace keeps the first entry for a clip.
    std::map<QString, DAVuvuvoziz::OriginalFacts> facts;
    for (const auto* list : {&missing_.findable, &missing_.findableOnDrives})
        for (const WantedOriginal& take : *list)
            facts.try_emplace(take.clipId, take.facts);
    // Clips reachable from the start are not in this set, so they are neither listed nor counted
    // as found.
    std::set<QString> asked;
    for (const auto& [clipId, known] : facts)
        asked.insert(clipId);
    for (const auto& [clipId, volume] : missing_.driveNotConnected)
        asked.insert(clipId);

    MatchedSummary summary{.folderName = folderName_, .stoppedEarly = stoppedEarly_};
    for (const QString& id : clipIds_) {
        if (!asked.contains(id) || !nowMissing.contains(id))
            continue;
        const auto known = facts.find(id);
        // A refused file outranks the general reason, here and in the drive rows below, so the
        // user sees the outcome of their own choice.
        summary.rows.push_back({id, known != facts.end() ? known->second.fileName : clipName(id),
                                refused_.contains(id) ? MatchedRow::Kind::notThisTake() : MatchedRow::Kind::notInFolder()});
    }
    for (const QString& id : clipIds_) {
        const auto away = report.driveNotConnected.find(id);
        if (!asked.contains(id) || away == report.driveNotConnected.end())
            continue;
        summary.rows.push_back({id, clipName(id),
                                refused_.contains(id) ? MatchedRow::Kind::notThisTake()
                                                      : MatchedRow::Kind::onDrive(away->second)});
    }
    for (const QString& id : missing_.withoutFacts)
        summary.rows.push_back({id, clipName(id), MatchedRow::Kind::noDetails()});
    std::vector<QString> foundIds;
    for (const QString& id : clipIds_)
        if (asked.contains(id) && !nowMissing.contains(id) && !report.driveNotConnected.contains(id))
            foundIds.push_back(id);
    for (std::size_t index = 0; index < foundIds.size() && index < std::size_t(listedFoundRows); ++index) {
        const QString& id = foundIds[index];
        const auto match = found_.find(id);
        const auto known = facts.find(id);
        // A clip can be reachable again without a match from this sheet, for example once its
        // drive is connected. It then shows its recorded name, and its duration if facts are
        // known.
        const QString name = match != found_.end() ? QFileInfo(match->second.file.toLocalFile()).fileName() : clipName(id);
        std::optional<std::int64_t> shortSide;
        if (const auto side = shortSideOf_.find(id); side != shortSideOf_.end())
            shortSide = side->second;
        std::optional<double> seconds;
        if (match != found_.end())
            seconds = match->second.facts.durationSeconds;
        else if (known != facts.end())
            seconds = known->second.durationSeconds;
        summary.rows.push_back({id, name, MatchedRow::Kind::found(shortSide, seconds)});
    }
    // The count covers all found clips, though only the first listedFoundRows have rows; moreFound
    // carries the rest. With a limit of 3, five found clips would give three rows and moreFound 2.
    summary.found = std::int64_t(foundIds.size());
    summary.findable = std::int64_t(asked.size());
    summary.withoutFacts = std::int64_t(missing_.withoutFacts.size());
    summary.moreFound = summary.found > listedFoundRows ? summary.found - listedFoundRows : 0;
    // Replaces the prompt as the place to return to, so cancelling a later scan shows this summary
    // again.
    sheet_ = RelinkState{RelinkState::Matched{summary}};
    set(*sheet_);
}

void RelinkViewModel::export_()
{
    if (!state().is<RelinkState::Matched>())
        return;
    finish(EditorOriginalsAnswer::export_);
}

// Records the whole group of clips in the shared choices, so a later sheet for the same group
// finishes in start() without asking, unless it was opened from the export note.
void RelinkViewModel::exportAt720()
{
    const RelinkState now = state();
    if (!now.is<RelinkState::Prompt>() && !now.is<RelinkState::Matched>())
        return;
    if (dependencies_.choices)
        dependencies_.choices->exportedAt720.insert(std::set<QString>(clipIds_.begin(), clipIds_.end()));
    finish(EditorOriginalsAnswer::export_);
}

// An open picker is not closed here: ChoosingFolder, and FindingOne without a running check, end
// through folderChosen() or fileChosen() with no value.
void RelinkViewModel::close()
{
    const RelinkState now = state();
    if (now.is<RelinkState::Prompt>() || now.is<RelinkState::Scanning>() || now.is<RelinkState::Matched>()
        || (now.is<RelinkState::FindingOne>() && work_))
        finish(EditorOriginalsAnswer::stay);
}

// Cancels before publishing, so a pass still running sees the cancellation and does not replace
// Finished with a summary.
void RelinkViewModel::finish(EditorOriginalsAnswer answer)
{
    if (work_)
        work_->cancel();
    work_.reset();
    set({RelinkState::Finished{answer}});
}

} // namespace Pellora
