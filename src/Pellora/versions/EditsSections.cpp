#include "Pellora/versions/EditsSections.h"


#include <QCoreApplication>
#include <QSet>

#include <algorithm>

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


} // namespace

std::vector<EditsGroupRows> groupRows(const YDAutoEdits::EditsState& edits,
                                      const std::vector<YDAutoEdits::WaitingEdit>& waiting, const QDateTime& now,
                                      const format::Calendar& calendar, const SoundlessTakes& soundless)
{
    QSet<QString> known;
    for (const auto& edit : edits.processing)
        known.insert(edit.id);
    for (const auto& edit : edits.projects)
        known.insert(edit.id);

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
    finished.rows.reserve(edits.projects.size());
    for (const auto& edit : edits.projects)
        finished.rows.push_back(EditRowModel::finished(edit, now, calendar));

    std::vector<EditsGroupRows> groups;
    for (auto* group : {&inProgress, &failed, &finished})
        if (!group->rows.empty())
            groups.push_back(std::move(*group));
    return groups;
}

void EditsLandings::update(const std::vector<EditRowModel>& drawnLastTime, const std::vector<EditsGroupRows>& groups,
                           const QDateTime& now)
{
    QSet<QString> ids;
    for (const auto& group : groups)
        for (const auto& row : group.rows)
            ids.insert(row.id);
    std::erase_if(started, [&](const auto& entry) {
        return !ids.contains(entry.first) || entry.second.msecsTo(now) >= landingMs;
    });
    QHash<QString, const EditRowModel*> before;
    for (const auto& row : drawnLastTime)
        before.insert(row.id, &row);
    for (const auto& group : groups)
        for (const auto& row : group.rows) {
            if (row.kind != EditRowModel::Kind::finished() || started.contains(row.id))
                continue;
            const auto* last = before.value(row.id);
            if (last && last->stage)
                started[row.id] = now;
        }
}

bool EditsLandings::isLanding(const EditRowModel& row, const QDateTime& now) const
{
    const auto found = started.find(row.id);
    return found != started.end() && found->second.msecsTo(now) < landingMs;
}

std::vector<EditsGroupRows> EditsLandings::holdLanding(const std::vector<EditsGroupRows>& groups,
                                                   const std::vector<QString>& shownInProgress,
                                                   const QDateTime& now) const
{
    std::vector<const EditRowModel*> landing;
    for (const auto& group : groups)
        for (const auto& row : group.rows)
            if (isLanding(row, now))
                landing.push_back(&row);
    if (landing.empty())
        return groups;

    std::vector<EditRowModel> inProgress;
    std::vector<EditRowModel> failed;
    std::vector<EditRowModel> finished;
    for (const auto& group : groups)
        (group.group == EditsGroup::inProgress ? inProgress : group.group == EditsGroup::failed ? failed : finished) =
            group.rows;

    QSet<QString> landingIds;
    QSet<QString> inProgressIds;
    for (const auto& row : inProgress)
        inProgressIds.insert(row.id);
    const auto inList = [&](const QString& id) { return inProgressIds.contains(id); };
    for (const auto* row : landing) {
        landingIds.insert(row->id);
        if (inList(row->id))
            continue; // cutting again: one row per id
        std::size_t before = 0;
        const auto shown = std::find(shownInProgress.begin(), shownInProgress.end(), row->id);
        if (shown != shownInProgress.end())
            before = std::size_t(std::count_if(shownInProgress.begin(), shown, inList));
        inProgress.insert(inProgress.begin() + std::ptrdiff_t(std::min(before, inProgress.size())), *row);
        inProgressIds.insert(row->id);
    }
    std::erase_if(finished, [&](const EditRowModel& row) { return landingIds.contains(row.id); });

    std::vector<EditsGroupRows> result;
    if (!inProgress.empty())
        result.push_back({EditsGroup::inProgress, std::move(inProgress)});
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
