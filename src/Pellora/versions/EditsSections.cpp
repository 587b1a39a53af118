#include "Pellora/versions/EditsSections.h"

#include "Pellora/common/ListTexts.h"
#include "PelloraUI/tokens/PelloraInflect.h"
#include "RUZadedaDUR/APIDates.h"
#include "YDAutoEdits/EditsViewModel.h"
#include "platform/format/Dates.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>

namespace Pellora {

using YDAutoEdits::Edit;
using YDAutoEdits::EditFailure;
using YDAutoEdits::EditState;

namespace {

QString sectionWords(const char* text) { return QCoreApplication::translate("EditsSections", text); }

const std::vector<std::pair<QString, PelloraUI::PelloraSymbol>>& cutStepTitles()
{
    // Localized once, for the life of the process.
    static const std::vector<std::pair<QString, PelloraUI::PelloraSymbol>> titles{
        {sectionWords("Uploads"), PelloraUI::PelloraSymbol::transfers},
        {sectionWords("Words"), PelloraUI::PelloraSymbol::said},
        {sectionWords("Cut"), PelloraUI::PelloraSymbol::autoEdit},
    };
    return titles;
}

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

double CutStage::progress() const
{
    double fraction = 0.5;
    if (kind != Kind::cut)
        fraction = total < 1 ? 0 : double(std::min(done, total)) / double(total);
    return (index() + fraction) / double(cutStepTitles().size());
}

std::vector<PelloraUI::PelloraCutting::Step> CutStage::steps(int current)
{
    using State = PelloraUI::PelloraCutting::StepState;
    std::vector<PelloraUI::PelloraCutting::Step> steps;
    const auto& titles = cutStepTitles();
    for (int index = 0; index < int(titles.size()); ++index)
        steps.emplace_back(titles[index].first, titles[index].second,
                           index < current ? State::done : index == current ? State::now : State::next);
    return steps;
}

bool canDuplicateAsHook(const Edit& edit)
{
    return YDAutoEdits::EditsViewModel::canMakeNewHook(edit);
}

EditRowModel EditRowModel::finished(const Edit& edit, const QDateTime& now, const format::Calendar& calendar)
{
    EditRowModel row;
    row.id = edit.id;
    row.title = edit.name;
    row.status = finishedStatus(edit, now, calendar);
    row.kind = Kind::finished();
    row.posterClipId = firstClip(edit.clipIds);
    row.canDuplicateAsHook = Pellora::canDuplicateAsHook(edit);
    return row;
}

QString EditRowModel::finishedStatus(const Edit& edit, const QDateTime& now, const format::Calendar& calendar)
{
    QStringList parts;
    if (edit.durationSeconds)
        parts << durationText(*edit.durationSeconds);
    if (const auto updated = RUZadedaDUR::APIDates::parse(edit.updatedAt))
        parts << timeText(*updated, now, calendar);
    return parts.join(QStringLiteral(" · "));
}

QString EditRowModel::timeText(const QDateTime& date, const QDateTime& now, const format::Calendar& calendar)
{
    return RowTimeTexts(now, calendar).text(date);
}

RowTimeTexts::RowTimeTexts(QDateTime now, format::Calendar calendar)
    : now_(std::move(now)), calendar_(std::move(calendar)), today_(calendar_.dayOf(now_)),
      yesterday_(calendar_.dayOf(now_.addDays(-1)))
{
}

QString RowTimeTexts::text(const QDateTime& date)
{
    const QDate day = calendar_.dayOf(date);
    if (day == today_) {
        const qint64 minutes = date.secsTo(now_) / 60;
        if (minutes <= 0)
            return sectionWords("Just now");
        if (minutes < 60)
            return sectionWords("%1 min ago").arg(minutes);
        return sectionWords("%1 h ago").arg(minutes / 60);
    }
    if (day == yesterday_)
        return sectionWords("Yesterday");
    auto known = days_.constFind(day);
    if (known == days_.constEnd())
        known = days_.insert(day, format::monthNameAndDay(day, calendar_.locale));
    return *known;
}

QString EditRowModel::waitingStatus(qint64 uploading)
{
    if (uploading > 0)
        return sectionWords("Waiting for %1").arg(PelloraUI::inflected(uploading, QStringLiteral("upload")));
    return sectionWords("Waiting to start");
}

SoundlessTakes soundlessTakes(std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips)
{
    return [clips = std::move(clips)](const Edit& edit) {
        if (!clips || edit.state != EditState::failed || edit.failure != EditFailure::noFootage || edit.clipIds.empty())
            return false;
        return std::all_of(edit.clipIds.begin(), edit.clipIds.end(), [&](const QString& id) {
            const auto clip = clips->clip(id);
            return clip && !clip->hasAudio;
        });
    };
}

QString EditRowModel::failureText(const Edit& edit, bool soundless)
{
    if (soundless)
        return edit.clipIds.size() > 1 ? sectionWords("Couldn’t cut: these takes have no sound.")
                                       : sectionWords("Couldn’t cut: the take has no sound.");
    if (edit.failure == EditFailure::clipsMissing)
        return sectionWords("Couldn’t cut: a clip was deleted.");
    if (edit.failure == EditFailure::noFootage)
        return sectionWords("Couldn’t cut: no speech found.");
    return sectionWords("Couldn’t cut it.");
}

std::function<QString(const Edit&)> EditRowModel::failureWords(SoundlessTakes soundless)
{
    return [soundless = std::move(soundless)](const Edit& edit) {
        return failureText(edit, soundless && soundless(edit));
    };
}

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
