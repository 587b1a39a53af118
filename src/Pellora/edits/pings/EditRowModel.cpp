/*
 * Turns an edit into the title, status line and flags a list row shows, and words its waiting and
 * failure states. Rows built in one pass share a RowTimeTexts, which fixes one `now`, caches day
 * names and keeps the earliest moment at which a text it handed out goes stale. Calls that take a
 * bare `now` build such an object for a single use, so both routes yield the same words. The check
 * for takes without sound answers from clips already held and asks for the others in the
 * background.
 */
#include "Pellora/edits/pings/EditRowModel.h"

#include "Pellora/services/ListTexts.h"
#include "PelloraUI/tokens/PelloraInflect.h"
#include "RUZadedaDUR/APIDates.h"
#include "YDAutoEdits/EditRecords.h"
#include "platform/format/Dates.h"
#include "platform/runtime/Task.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>

namespace Pellora {

using YDAutoEdits::Edit;
using YDAutoEdits::EditFailure;
using YDAutoEdits::EditState;

namespace {

// The versions list's words, which these are part of.
QString editRowWords(const char* text) { return QCoreApplication::translate("EditsSections", text); }

// The order must match CutStage::Kind, whose index() is used as a position here, and the size is
// the divisor in progress().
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
    // The cut step has no counts, so it stands at one half: (2 + 0.5) / 3, about 0.83. Uploads
    // with 1 of 2 done give (0 + 0.5) / 3, about 0.17. A total below 1 gives 0 instead of a
    // division by zero, and min keeps a `done` above `total` from running into the next step.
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
    return YDAutoEdits::canMakeNewHook(edit);
}

EditRowModel EditRowModel::finished(const Edit& edit, const QDateTime& now, const format::Calendar& calendar)
{
    RowTimeTexts times(now, calendar);
    return finished(edit, times);
}

EditRowModel EditRowModel::finished(const Edit& edit, RowTimeTexts& times, qint64* heldFromMs, qint64* heldUntilMs)
{
    EditRowModel row;
    row.id = edit.id;
    row.title = edit.name;
    // Without a time text the status reads the same at every moment.
    qint64 from = std::numeric_limits<qint64>::min();
    qint64 until = std::numeric_limits<qint64>::max();
    QString length = edit.durationSeconds ? durationText(*edit.durationSeconds) : QString();
    // held() also feeds nextChangeMs() of the pass. An updatedAt that does not parse skips it, so
    // such a row shows at most its length and asks for no refresh.
    if (const auto updated = RUZadedaDUR::APIDates::parse(edit.updatedAt)) {
        auto time = times.held(*updated);
        from = time.fromMs;
        until = time.untilMs;
        row.status = length.isEmpty() ? std::move(time.text) : length + QStringLiteral(" · ") + time.text;
    } else {
        row.status = std::move(length);
    }
    if (heldFromMs)
        *heldFromMs = from;
    if (heldUntilMs)
        *heldUntilMs = until;
    row.kind = Kind::finished();
    row.posterClipId = firstClipOf(edit.clipIds);
    // Qualified because the data member of the same name hides the free function in here.
    row.canDuplicateAsHook = Pellora::canDuplicateAsHook(edit);
    return row;
}

QString EditRowModel::finishedStatus(const Edit& edit, const QDateTime& now, const format::Calendar& calendar)
{
    return finished(edit, now, calendar).status;
}

QString EditRowModel::timeText(const QDateTime& date, const QDateTime& now, const format::Calendar& calendar)
{
    return RowTimeTexts(now, calendar).text(date);
}

// Members are initialised in the order they are declared, and the later ones read now_, calendar_
// and today_, so those must stay declared first. Tomorrow's start comes from the date, not from
// adding 24 hours, which keeps it right on days that a clock change makes shorter or longer.
RowTimeTexts::RowTimeTexts(QDateTime now, format::Calendar calendar)
    : now_(std::move(now)), calendar_(std::move(calendar)), today_(calendar_.dayOf(now_)),
      yesterday_(calendar_.dayOf(now_.addDays(-1))), nowMs_(now_.toMSecsSinceEpoch()),
      todayStartMs_(today_.startOfDay(calendar_.timeZone).toMSecsSinceEpoch()),
      tomorrowStartMs_(today_.addDays(1).startOfDay(calendar_.timeZone).toMSecsSinceEpoch())
{
}

std::optional<qint64> RowTimeTexts::nextChangeMs() const
{
    if (nextChangeMs_ == std::numeric_limits<qint64>::max())
        return std::nullopt;
    return nextChangeMs_;
}

RowTimeTexts::Held RowTimeTexts::held(const QDateTime& date)
{
    Held out = heldText(date);
    // With one text good until 12:06 and another until midnight, 12:06 is kept.
    nextChangeMs_ = std::min(nextChangeMs_, out.untilMs);
    return out;
}

RowTimeTexts::Held RowTimeTexts::heldText(const QDateTime& date)
{
    const QDate day = calendar_.dayOf(date);
    if (day == today_) {
        const qint64 dateMs = date.toMSecsSinceEpoch();
        // Division cuts toward zero, so a date less than a minute back gives 0 and one later today
        // gives 0 or less: both read "Just now".
        const qint64 minutes = date.secsTo(now_) / 60;
        // The span of `now` over which the count stays the same, within the day.
        const auto within = [&](QString text, qint64 from, qint64 until) {
            // Clipped to today because at midnight the same date moves to the "Yesterday" branch,
            // whatever the count says.
            return Held{std::move(text), std::max(from, todayStartMs_), std::min(until, tomorrowStartMs_)};
        };
        constexpr qint64 minuteMs = 60'000;
        constexpr qint64 hourMs = 60 * minuteMs;
        if (minutes <= 0)
            return within(editRowWords("Just now"), todayStartMs_, dateMs + minuteMs);
        // A date of 12:00:00 seen at 12:05:30 is 330 seconds old, so 5 minutes: the text holds
        // from 12:05:00 until 12:06:00.
        if (minutes < 60)
            return within(editRowWords("%1 min ago").arg(minutes), dateMs + minutes * minuteMs,
                          dateMs + (minutes + 1) * minuteMs);
        // 150 minutes give 2 h, held from two until three hours after the date. "1 h ago" starts
        // at minute 60, just where "59 min ago" ends, so the spans meet without a gap.
        const qint64 hours = minutes / 60;
        return within(editRowWords("%1 h ago").arg(hours), dateMs + hours * hourMs, dateMs + (hours + 1) * hourMs);
    }
    if (day == yesterday_)
        return {editRowWords("Yesterday"), todayStartMs_, tomorrowStartMs_};
    // Days before yesterday and days after today both come here.
    auto known = days_.constFind(day);
    if (known == days_.constEnd())
        known = days_.insert(day, format::monthNameAndDay(day, calendar_.locale));
    return {*known, todayStartMs_, tomorrowStartMs_};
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
        // The empty list has to be turned away here: with no clips the loop below would leave
        // `soundless` true.
        if (!clips || edit.state != EditState::failed || edit.failure != EditFailure::noFootage || edit.clipIds.empty())
            return false;
        std::vector<QString> unknown;
        bool soundless = true;
        for (const QString& id : edit.clipIds) {
            const auto clip = clips->clip(id);
            if (!clip)
                unknown.push_back(id);
            // One clip that is unknown or has audio settles the answer, yet the loop runs on so
            // that `unknown` gathers every missing id for a single lookup.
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
    // Tested first, because an edit that passes the soundless check also carries noFootage and
    // would otherwise get the less exact "no speech found".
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
        // An empty check counts as not soundless; calling an empty std::function would throw.
        return failureText(edit, soundless && soundless(edit));
    };
}

} // namespace Pellora
