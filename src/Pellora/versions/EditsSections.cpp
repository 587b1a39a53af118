#include "Pellora/versions/EditsSections.h"


#include <QCoreApplication>
#include <QSet>

#include <algorithm>
#include <limits>

namespace Pellora {

using YDAutoEdits::Edit;
using YDAutoEdits::EditFailure;
using YDAutoEdits::EditState;

namespace {

QString sectionWords(const char* text) { return QCoreApplication::translate("EditsSections", text); }

std::optional<QString> firstClip(const std::vector<QString>& clipIds)
{
    if (clipIds.empty())
        return std::nullopt;
    return clipIds.front();
}

EditRowModel waitingRow(const YDAutoEdits::WaitingEdit& waiting)
{
    const qint64 clips = qint64(waiting.edit.clipIds.size());
    const qint64 uploading = qint64(waiting.uploading.size());
    EditRowModel row;
    row.id = waiting.edit.id;
    row.title = waiting.edit.name;
    row.status = EditRowModel::waitingStatus(uploading);
    row.kind = EditRowModel::Kind::waiting();
    row.posterClipId = firstClip(waiting.edit.clipIds);
    row.stage = uploading > 0 ? CutStage::uploads(clips - uploading, clips) : CutStage::words(0, clips);
    return row;
}

EditRowModel processingRow(const Edit& edit, const SoundlessTakes& soundless)
{
    EditRowModel row;
    row.id = edit.id;
    row.title = edit.name;
    row.posterClipId = firstClip(edit.clipIds);
    switch (edit.state) {
    case EditState::transcribing:
        row.status = sectionWords("Getting the words");
        row.kind = EditRowModel::Kind::working();
        row.stage = CutStage::words(edit.progress.clipsReady, edit.progress.clipsTotal);
        break;
    case EditState::cutting:
        row.status = sectionWords("Picking your best lines");
        row.kind = EditRowModel::Kind::working();
        row.stage = CutStage::cut();
        break;
    case EditState::ready:
        row.status = sectionWords("Ready");
        row.kind = EditRowModel::Kind::working();
        break;
    case EditState::failed: {
        const bool noSound = soundless && soundless(edit);
        row.status = EditRowModel::failureText(edit, noSound);
        row.kind = EditRowModel::Kind::failed(edit.failure != EditFailure::clipsMissing && !noSound);
        break;
    }
    }
    return row;
}


bool sameCalendar(const format::Calendar& a, const format::Calendar& b)
{
    return a.locale == b.locale && a.timeZone == b.timeZone;
}

} // namespace

EditRows::EditRows(std::initializer_list<EditRowModel> rows)
{
    reserve(rows.size());
    for (const auto& row : rows)
        push_back(row);
}

EditRows::EditRows(std::vector<Row> rows)
{
    if (!rows.empty())
        rows_ = std::make_shared<std::vector<Row>>(std::move(rows));
}

const std::vector<EditRows::Row>& EditRows::list() const
{
    static const std::vector<Row> none;
    return rows_ ? *rows_ : none;
}

std::vector<EditRows::Row>& EditRows::edited()
{
    if (!rows_)
        rows_ = std::make_shared<std::vector<Row>>();
    else if (rows_.use_count() > 1)
        rows_ = std::make_shared<std::vector<Row>>(*rows_);
    return *rows_;
}

void EditRows::reserve(std::size_t count) { edited().reserve(count); }

void EditRows::push_back(EditRowModel row) { edited().push_back(std::make_shared<const EditRowModel>(std::move(row))); }

void EditRows::push_back(Row row) { edited().push_back(std::move(row)); }

std::vector<EditRows::Row> EditRows::take()
{
    std::vector<Row> rows = rows_ && rows_.use_count() == 1 ? std::move(*rows_) : list();
    rows_.reset();
    return rows;
}

bool EditRows::operator==(const EditRows& other) const
{
    return sharesListWith(other) ||
           std::equal(list().begin(), list().end(), other.list().begin(), other.list().end(),
                      [](const Row& a, const Row& b) { return a == b || *a == *b; });
}

FinishedRowMemory::Texts FinishedRowMemory::Texts::of(const Edit& edit)
{
    Texts texts;
    const QString clip = edit.clipIds.empty() ? QString() : edit.clipIds.front();
    texts.joined_.reserve(edit.id.size() + edit.name.size() + edit.updatedAt.size() + clip.size());
    texts.joined_ += edit.id;
    texts.idEnd_ = texts.joined_.size();
    texts.joined_ += edit.name;
    texts.nameEnd_ = texts.joined_.size();
    texts.joined_ += edit.updatedAt;
    texts.updatedAtEnd_ = texts.joined_.size();
    texts.joined_ += clip;
    texts.hasClip_ = !edit.clipIds.empty();
    return texts;
}

bool FinishedRowMemory::Texts::sameAs(const Edit& edit) const
{
    const QStringView joined(joined_);
    if (hasClip_ == edit.clipIds.empty())
        return false;
    return joined.sliced(idEnd_, nameEnd_ - idEnd_) == edit.name &&
           joined.sliced(nameEnd_, updatedAtEnd_ - nameEnd_) == edit.updatedAt &&
           (!hasClip_ || joined.sliced(updatedAtEnd_) == edit.clipIds.front());
}

EditRows FinishedRowMemory::rows(const std::vector<Edit>& projects, RowTimeTexts& times)
{
    rebuilt_.clear();
    dropped_.clear();
    repeats_ = false;
    // Rows without a time text hold for ever: the largest moment stands for none.
    qint64 nextChange = std::numeric_limits<qint64>::max();
    if (!calendar_ || !sameCalendar(*calendar_, times.calendar())) {
        for (const auto& [id, kept] : kept_)
            dropped_.push_back(id);
        kept_.clear();
        order_.clear();
        lastRows_ = {};
        calendar_ = times.calendar();
    }
    // Room for the list to grow by half before the table is hashed again: a pass that
    // meets a few new edits then does not rehash every id it keeps.
    if (double(kept_.bucket_count()) * double(kept_.max_load_factor()) < double(projects.size()))
        kept_.reserve(projects.size() + projects.size() / 2);
    ++pass_;
    const qint64 nowMs = times.now().toMSecsSinceEpoch();
    // While the pass keeps the last one's rows in their places the list is not written:
    // the first other row copies the places kept so far, and a pass that keeps them all
    // hands out the last list again.
    std::vector<EditRows::Row> rows;
    std::size_t inPlace = 0; // the first rows, the last pass's in their places, not written
    bool writing = false;
    const auto place = [&](const EditRows::Row& row) {
        if (!writing) {
            if (inPlace < lastRows_.size() && lastRows_.row(inPlace) == row) {
                ++inPlace;
                return;
            }
            writing = true;
            rows.reserve(projects.size());
            rows.assign(lastRows_.shared().begin(), lastRows_.shared().begin() + std::ptrdiff_t(inPlace));
        }
        rows.push_back(row);
    };
    std::vector<Kept*> order;
    order.reserve(projects.size());
    // The rows mostly come in the last pass's order: each is first looked for where the last
    // one left off, and only then by its id.
    std::size_t next = 0;
    for (const auto& edit : projects) {
        Kept* kept = nullptr;
        if (next < order_.size() && order_[next]->texts.id() == edit.id) {
            kept = order_[next++];
        } else if (const auto found = kept_.find(edit.id); found != kept_.end()) {
            kept = &found->second;
            if (kept->pass != pass_)
                next = kept->order + 1;
        }
        const std::size_t position = writing ? rows.size() : inPlace;
        if (kept) {
            const bool same = kept->durationSeconds == edit.durationSeconds && kept->texts.sameAs(edit) &&
                              kept->canDuplicateAsHook == canDuplicateAsHook(edit) && kept->heldFromMs <= nowMs &&
                              nowMs < kept->heldUntilMs;
            if (kept->pass == pass_) {
                // The id again in one pass: the first row stays the kept one.
                repeats_ = true;
                place(same ? kept->row : std::make_shared<const EditRowModel>(EditRowModel::finished(edit, times)));
                continue;
            }
            kept->pass = pass_;
            kept->position = position;
            order.push_back(kept);
            if (same) {
                nextChange = std::min(nextChange, kept->heldUntilMs);
                place(kept->row);
                continue;
            }
        } else {
            kept = &kept_[edit.id];
            kept->pass = pass_;
            kept->position = position;
            order.push_back(kept);
        }
        kept->row = std::make_shared<const EditRowModel>(
            EditRowModel::finished(edit, times, &kept->heldFromMs, &kept->heldUntilMs));
        kept->texts = Texts::of(edit);
        kept->canDuplicateAsHook = kept->row->canDuplicateAsHook;
        kept->durationSeconds = edit.durationSeconds;
        nextChange = std::min(nextChange, kept->heldUntilMs);
        rebuilt_.push_back(edit.id);
        place(kept->row);
    }
    if (order.size() != kept_.size())
        std::erase_if(kept_, [this](const auto& entry) {
            if (entry.second.pass == pass_)
                return false;
            dropped_.push_back(entry.first);
            return true;
        });
    order_ = std::move(order);
    for (std::size_t index = 0; index < order_.size(); ++index)
        order_[index]->order = index;
    // A repeated id's other rows were worded by `times` alone.
    if (const auto worded = times.nextChangeMs(); repeats_ && worded)
        nextChange = std::min(nextChange, *worded);
    nextChangeMs_ = nextChange == std::numeric_limits<qint64>::max() ? std::nullopt : std::optional<qint64>(nextChange);
    if (!writing) {
        if (inPlace == lastRows_.size())
            return lastRows_; // every row kept in its place
        rows.assign(lastRows_.shared().begin(), lastRows_.shared().begin() + std::ptrdiff_t(inPlace));
    }
    lastRows_ = EditRows(std::move(rows));
    return lastRows_;
}

const EditRows::Row* FinishedRowMemory::row(const QString& id, std::size_t* position) const
{
    const auto found = kept_.find(id);
    if (found == kept_.end())
        return nullptr;
    if (position)
        *position = found->second.position;
    return &found->second.row;
}

std::vector<EditsGroupRows> groupRows(const YDAutoEdits::EditsState& edits,
                                      const std::vector<YDAutoEdits::WaitingEdit>& waiting, const QDateTime& now,
                                      const format::Calendar& calendar, const SoundlessTakes& soundless,
                                      FinishedRowMemory* memory)
{
    // The waiting edits the store knows already: the few waiting ids are looked for among
    // the store's, so that a long list of versions is not put in a set on every state.
    QSet<QString> known;
    if (!waiting.empty()) {
        QSet<QString> waitingIds;
        for (const auto& entry : waiting)
            waitingIds.insert(entry.edit.id);
        for (const auto* list : {&edits.processing, &edits.projects})
            for (const auto& edit : *list)
                if (waitingIds.contains(edit.id))
                    known.insert(edit.id);
    }

    EditsGroupRows inProgress{EditsGroup::inProgress, {}};
    inProgress.rows.reserve(waiting.size() + edits.processing.size());
    for (const auto& entry : waiting)
        if (!known.contains(entry.edit.id))
            inProgress.rows.push_back(waitingRow(entry));
    // A failed cut is over: it goes with what failed, not with what is still being cut.
    EditsGroupRows failed{EditsGroup::failed, {}};
    for (const auto& edit : edits.processing)
        (edit.state == EditState::failed ? failed : inProgress).rows.push_back(processingRow(edit, soundless));

    EditsGroupRows finished{EditsGroup::finished, {}};
    RowTimeTexts times(now, calendar);
    if (memory) {
        finished.rows = memory->rows(edits.projects, times);
    } else {
        finished.rows.reserve(edits.projects.size());
        for (const auto& edit : edits.projects)
            finished.rows.push_back(EditRowModel::finished(edit, times));
    }

    std::vector<EditsGroupRows> groups;
    for (auto* group : {&inProgress, &failed, &finished})
        if (!group->rows.empty())
            groups.push_back(std::move(*group));
    return groups;
}

void EditsLandings::update(const EditRows& drawnLastTime, const std::vector<EditsGroupRows>& groups,
                           const QDateTime& now, const FinishedRowMemory* finished)
{
    std::erase_if(started, [&](const auto& entry) { return entry.second.msecsTo(now) >= landingMs; });
    // Only the ids landing already and those drawn last time are looked for among the
    // rows: whether each was drawn with a cut stage (the last row of an id counts), and
    // whether it is landing (then it stays while it is still there).
    struct Watch {
        bool staged = false;
        bool landing = false;
    };
    QHash<QString, Watch> watched;
    watched.reserve(qsizetype(drawnLastTime.size() + started.size()));
    for (const auto& row : drawnLastTime)
        watched[row.id].staged = row.stage.has_value();
    for (const auto& entry : started)
        watched[entry.first].landing = true;
    if (watched.isEmpty())
        return;
    QSet<QString> present;
    std::vector<QString> landed;
    const auto meet = [&](const QString& id, const Watch& watch, bool isFinished) {
        if (watch.landing)
            present.insert(id);
        if (isFinished && watch.staged)
            landed.push_back(id);
    };
    for (const auto& group : groups) {
        if (finished && group.group == EditsGroup::finished)
            continue;
        for (const auto& row : group.rows)
            if (const auto found = watched.constFind(row.id); found != watched.constEnd())
                meet(row.id, *found, row.kind == EditRowModel::Kind::finished());
    }
    if (finished)
        for (auto watch = watched.cbegin(); watch != watched.cend(); ++watch)
            if (finished->row(watch.key()))
                meet(watch.key(), *watch, true);
    std::erase_if(started, [&](const auto& entry) { return !present.contains(entry.first); });
    for (const auto& id : landed)
        if (!started.contains(id))
            started[id] = now;
}

bool EditsLandings::isLanding(const EditRowModel& row, const QDateTime& now) const
{
    const auto found = started.find(row.id);
    return found != started.end() && found->second.msecsTo(now) < landingMs;
}

std::vector<EditsGroupRows> EditsLandings::holdLanding(std::vector<EditsGroupRows> groups,
                                                   const std::vector<QString>& shownInProgress, const QDateTime& now,
                                                   const FinishedRowMemory* finishedIndex) const
{
    QSet<QString> landingIds;
    for (const auto& [id, start] : started)
        if (start.msecsTo(now) < landingMs)
            landingIds.insert(id);
    if (landingIds.isEmpty())
        return groups;

    // The landing rows, in the groups' order, and where the finished ones stand.
    std::vector<EditRows::Row> landing;
    std::vector<std::size_t> finishedLanding;
    for (const auto& group : groups) {
        if (finishedIndex && group.group == EditsGroup::finished) {
            for (const auto& id : std::as_const(landingIds)) {
                std::size_t position = 0;
                if (finishedIndex->row(id, &position))
                    finishedLanding.push_back(position);
            }
            std::sort(finishedLanding.begin(), finishedLanding.end());
            for (const std::size_t index : finishedLanding)
                landing.push_back(group.rows.row(index));
            continue;
        }
        for (std::size_t index = 0; index < group.rows.size(); ++index)
            if (landingIds.contains(group.rows[index].id)) {
                landing.push_back(group.rows.row(index));
                if (group.group == EditsGroup::finished)
                    finishedLanding.push_back(index);
            }
    }
    if (landing.empty())
        return groups;

    // The failed rows stay as they are; the finished ones are left as they are unless
    // landing rows are taken out of them.
    std::vector<EditRows::Row> inProgress;
    EditRows failed;
    EditRows finished;
    for (auto& group : groups) {
        if (group.group == EditsGroup::inProgress)
            inProgress = group.rows.take();
        else
            (group.group == EditsGroup::failed ? failed : finished) = std::move(group.rows);
    }

    // Where each shown id first stands (and then again), and whether it is an in-progress
    // row by now: a landing row goes after the shown rows before it that are in the list.
    constexpr std::size_t nowhere = std::numeric_limits<std::size_t>::max();
    QHash<QString, std::size_t> shownAt;
    shownAt.reserve(qsizetype(shownInProgress.size()));
    std::vector<std::size_t> shownAgainAt(shownInProgress.size(), nowhere);
    std::vector<char> shownInList(shownInProgress.size(), 0);
    for (std::size_t index = shownInProgress.size(); index-- > 0;) {
        const QString& id = shownInProgress[index];
        auto at = shownAt.find(id);
        if (at == shownAt.end()) {
            shownAt.insert(id, index);
        } else {
            shownAgainAt[index] = *at;
            *at = index;
        }
    }
    // One pass over the in-progress rows marks the shown ids among them and finds the
    // landing ids that are in progress already; the few landing ids are the only set.
    QSet<QString> inProgressLanding;
    for (const auto& row : inProgress) {
        if (const auto at = shownAt.constFind(row->id); at != shownAt.constEnd())
            for (std::size_t index = *at; index != nowhere; index = shownAgainAt[index])
                shownInList[index] = 1;
        if (landingIds.contains(row->id))
            inProgressLanding.insert(row->id);
    }
    // The rows are placed by index (the in-progress rows, then the landing ones), so that
    // each landing row shifts a list of numbers rather than of rows.
    std::vector<std::size_t> placed(inProgress.size());
    for (std::size_t index = 0; index < placed.size(); ++index)
        placed[index] = index;
    const std::size_t firstLanding = inProgress.size();
    for (std::size_t index = 0; index < landing.size(); ++index) {
        const QString& id = landing[index]->id;
        if (inProgressLanding.contains(id))
            continue; // cutting again: one row per id
        const auto shown = shownAt.constFind(id);
        const std::size_t first = shown == shownAt.constEnd() ? nowhere : *shown;
        const std::size_t before =
            first == nowhere ? 0 : std::size_t(std::count(shownInList.begin(), shownInList.begin() + std::ptrdiff_t(first), 1));
        inProgressLanding.insert(id);
        placed.insert(placed.begin() + std::ptrdiff_t(std::min(before, placed.size())), firstLanding + index);
        for (std::size_t at = first; at != nowhere; at = shownAgainAt[at])
            shownInList[at] = 1;
    }
    if (placed.size() != firstLanding) {
        std::vector<EditRows::Row> rows;
        rows.reserve(placed.size());
        for (const std::size_t index : placed)
            rows.push_back(std::move(index < firstLanding ? inProgress[index] : landing[index - firstLanding]));
        inProgress = std::move(rows);
    }
    if (!finishedLanding.empty()) {
        // The finished rows but the landing ones, in one pass.
        std::vector<EditRows::Row> rows;
        rows.reserve(finished.size() - std::min(finished.size(), finishedLanding.size()));
        auto next = finishedLanding.begin();
        for (std::size_t index = 0; index < finished.size(); ++index) {
            if (next != finishedLanding.end() && *next == index) {
                ++next;
                continue;
            }
            rows.push_back(finished.row(index));
        }
        finished = EditRows(std::move(rows));
    }

    std::vector<EditsGroupRows> result;
    if (!inProgress.empty())
        result.push_back({EditsGroup::inProgress, EditRows(std::move(inProgress))});
    if (!failed.empty())
        result.push_back({EditsGroup::failed, std::move(failed)});
    if (!finished.empty())
        result.push_back({EditsGroup::finished, std::move(finished)});
    return result;
}

std::optional<QDateTime> EditsLandings::nextMoment(const QDateTime& now) const
{
    std::optional<QDateTime> next;
    for (const auto& [id, start] : started)
        for (qint64 after : {redrawMs, landingMs}) {
            const QDateTime moment = start.addMSecs(after);
            if (moment > now && (!next || moment < *next))
                next = moment;
        }
    return next;
}

} // namespace Pellora
