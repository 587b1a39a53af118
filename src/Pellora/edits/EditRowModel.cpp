/*
 * Words the rows of the edits list: how far a cut has come, when a finished edit last changed, and
 * why a cut failed. Row texts are computed from an edit, a moment and a calendar that the caller
 * passes in, so the same input gives the same text. The check for soundless takes is the
 * exception: it reads the clips store and may start a lookup whose result serves a later call.
 */
#include "Pellora/edits/EditRowModel.h"

#include "Pellora/common/ListTexts.h"
#include "PelloraUI/tokens/PelloraInflect.h"
#include "RUZadedaDUR/APIDates.h"
#include "YDAutoEdits/EditsViewModel.h"
#include "platform/format/Dates.h"
#include "platform/runtime/Task.h"

#include <QCoreApplication>

#include <algorithm>

namespace Pellora {

using YDAutoEdits::Edit;
using YDAutoEdits::EditFailure;
using YDAutoEdits::EditState;

namespace {

// The versions list's words, which these are part of.
QString editRowWords(const char* text) { return QCoreApplication::translate("EditsSections", text); }

// The order is the order of the stages, and the number of entries is the divisor in progress(). A
// step added here changes both the list and the bar.
const std::vector<std::pair<QString, PelloraUI::PelloraSymbol>>& cutStepTitles()
{
    // Localized once, for the life of the process.
    static const std::vector<std::pair<QString, PelloraUI::PelloraSymbol>> titles{
        {editRowWords("Uploads"), PelloraUI::PelloraSymbol::transfers},
        {editRowWords("Words"), PelloraUI::PelloraSymbol::said},
        {editRowWords("Cut"), PelloraUI::PelloraSymbol::autoEdit},
    };
    return titles;
}

std::optional<QString> firstClipOf(const std::vector<QString>& clipIds)
{
    if (clipIds.empty())
        return std::nullopt;
    return clipIds.front();
}

} // namespace

double CutStage::progress() const
{
    // The cut itself has no count to measure, so it stands at half of its own step.
    double fraction = 0.5;
    if (kind != Kind::cut)
        fraction = total < 1 ? 0 : double(std::min(done, total)) / double(total);
    // The steps share the bar equally. At index 0 with 2 of 4 done this is (0 + 0.5) / 3, about
    // 0.17; the cut at index 2 gives 2.5 / 3, about 0.83.
    return (index() + fraction) / double(cutStepTitles().size());
}

std::vector<PelloraUI::PelloraCutting::Step> CutStage::steps(int current)
{
    using State = PelloraUI::PelloraCutting::StepState;
    std::vector<PelloraUI::PelloraCutting::Step> steps;
    const auto& titles = cutStepTitles();
    // With current 1, Uploads is done, Words is now and Cut is next. A current past the last index
    // marks them all done.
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
    row.posterClipId = firstClipOf(edit.clipIds);
    row.canDuplicateAsHook = Pellora::canDuplicateAsHook(edit);
    return row;
}

QString EditRowModel::finishedStatus(const Edit& edit, const QDateTime& now, const format::Calendar& calendar)
{
    // A part that is missing or can't be parsed is left out along with its separator, so the
    // status may be one part alone or empty.
    QStringList parts;
    if (edit.durationSeconds)
        parts << durationText(*edit.durationSeconds);
    if (const auto updated = RUZadedaDUR::APIDates::parse(edit.updatedAt))
        parts << timeText(*updated, now, calendar);
    return parts.join(QStringLiteral(" · "));
}

QString EditRowModel::timeText(const QDateTime& date, const QDateTime& now, const format::Calendar& calendar)
{
    // Builds a new RowTimeTexts for one date, so nothing is remembered between calls. Many dates
    // against one moment are cheaper through one shared instance.
    return RowTimeTexts(now, calendar).text(date);
}

// today_ and yesterday_ are worked out from now_ and calendar_, which must therefore be declared
// before them in the class, since members are initialized in declaration order.
RowTimeTexts::RowTimeTexts(QDateTime now, format::Calendar calendar)
    : now_(std::move(now)), calendar_(std::move(calendar)), today_(calendar_.dayOf(now_)),
      yesterday_(calendar_.dayOf(now_.addDays(-1)))
{
}

QString RowTimeTexts::text(const QDateTime& date)
{
    const QDate day = calendar_.dayOf(date);
    // The calendar day is compared before the minutes. At 00:10, a change made at 23:50 reads
    // "Yesterday", not "20 min ago".
    if (day == today_) {
        const qint64 minutes = date.secsTo(now_) / 60;
        // Whole minutes, so 59 seconds still reads "Just now", as does a time later today, which
        // gives a negative count. 90 minutes reads "1 h ago".
        if (minutes <= 0)
            return editRowWords("Just now");
        if (minutes < 60)
            return editRowWords("%1 min ago").arg(minutes);
        return editRowWords("%1 h ago").arg(minutes / 60);
    }
    if (day == yesterday_)
        return editRowWords("Yesterday");
    // Month names are formatted once for a day and kept, as many rows can share a day.
    auto known = days_.constFind(day);
    if (known == days_.constEnd())
        known = days_.insert(day, format::monthNameAndDay(day, calendar_.locale));
    return *known;
}

QString EditRowModel::waitingStatus(qint64 uploading)
{
    if (uploading > 0)
        return editRowWords("Waiting for %1").arg(PelloraUI::inflected(uploading, QStringLiteral("upload")));
    return editRowWords("Waiting to start");
}

SoundlessTakes soundlessTakes(std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips)
{
    return [clips = std::move(clips)](const Edit& edit) {
        // Other failures are answered before the store is touched. The empty list is ruled out
        // here because the loop would otherwise leave soundless true with no clip looked at.
        if (!clips || edit.state != EditState::failed || edit.failure != EditFailure::noFootage || edit.clipIds.empty())
            return false;
        std::vector<QString> unknown;
        bool soundless = true;
        // The loop doesn't stop at the first clip with sound, so that all unknown ids are gathered
        // into one lookup.
        for (const QString& id : edit.clipIds) {
            const auto clip = clips->clip(id);
            if (!clip)
                unknown.push_back(id);
            // An unknown clip counts as not soundless, so the row shows the general words until
            // the lookup has brought the clip in.
            soundless = soundless && clip && !clip->hasAudio;
        }
        // Clips past the pages the store holds are read by their ids, for the next drawing.
        if (!unknown.empty())
            runtime::spawnOnMain([clips, unknown] { return clips->lookUp(unknown); });
        return soundless;
    };
}

QString EditRowModel::failureText(const Edit& edit, bool soundless)
{
    // Soundless takes fail as noFootage too, so this has to be tested first, or they would read
    // "no speech found".
    if (soundless)
        return edit.clipIds.size() > 1 ? editRowWords("Couldn’t cut: these takes have no sound.")
                                       : editRowWords("Couldn’t cut: the take has no sound.");
    if (edit.failure == EditFailure::clipsMissing)
        return editRowWords("Couldn’t cut: a clip was deleted.");
    if (edit.failure == EditFailure::noFootage)
        return editRowWords("Couldn’t cut: no speech found.");
    return editRowWords("Couldn’t cut it.");
}

std::function<QString(const Edit&)> EditRowModel::failureWords(SoundlessTakes soundless)
{
    return [soundless = std::move(soundless)](const Edit& edit) {
        // An empty SoundlessTakes is allowed and counts as not soundless.
        return failureText(edit, soundless && soundless(edit));
    };
}

} // namespace Pellora
