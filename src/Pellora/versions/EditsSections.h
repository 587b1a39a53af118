#pragma once
// The versions list as rows: one row per waiting, processing, failed and finished edit,
// split into the in-progress, failed and finished groups, each with its status line and,
// while it is being cut, its cut stage; and the landings that keep a version that has just
// finished among the in-progress rows for 2.3 s before it moves.
//
//   auto groups = groupRows(state.edits, waiting, now, calendar);
//   landings.update(drawnLastTime, groups, now);
//   groups = landings.holdLanding(groups, shownInProgressIds, now);
//   if (auto next = landings.nextMoment(now)) scheduleRedraw(*next);
//
// Pure values and functions; the screen uses them on the main thread. Nothing is sorted:
// the orders are the edits store's and the waiting queue's. A row's values and words, which
// other screens show versions with, are in common/EditRowModel.h.

#include "Pellora/edits/EditRowModel.h"
#include "YDAutoEdits/EditsState.h"
#include "YDAutoEdits/WaitingEdits.h"
#include "platform/format/Calendar.h"

#include <QDateTime>
#include <QHash>

#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

namespace Pellora {

enum class EditsGroup { inProgress, failed, finished };

// One group and its rows.
struct EditsGroupRows {
    EditsGroup group = EditsGroup::inProgress;
    std::vector<EditRowModel> rows;

    bool operator==(const EditsGroupRows&) const = default;
};

// The finished rows of the last pass, by edit id, so that a new state rebuilds only the
// rows whose edit changed or whose time text moved on ("5 min ago" each minute,
// "Yesterday" at midnight). A row is kept while its edit's name, length, last change,
// first take and new-hook rule read the same, `now` is within the span its status holds
// for and the calendar is the same; the rows of edits no longer finished are forgotten at
// each pass.
class FinishedRowMemory {
public:
    // The finished rows of `projects`, in their order, against `times`.
    std::vector<EditRowModel> rows(const std::vector<YDAutoEdits::Edit>& projects, RowTimeTexts& times);

    // After a pass: the first row of `id` and where it stands among the pass's rows, or
    // none when `id` was not among them.
    const EditRowModel* row(const QString& id, std::size_t* position = nullptr) const;
    // The ids whose first row the pass built anew (new, or changed), and those of the last
    // pass it did not meet again.
    const std::vector<QString>& rebuilt() const { return rebuilt_; }
    const std::vector<QString>& dropped() const { return dropped_; }
    // Whether an id came more than once in the pass.
    bool hasRepeats() const { return repeats_; }

private:
    struct Kept {
        std::optional<double> durationSeconds;
        QString updatedAt;
        qint64 heldFromMs = 0;
        qint64 heldUntilMs = 0;
        quint64 pass = 0;
        std::size_t position = 0; // among the pass's rows
        std::size_t order = 0;    // in order_
        EditRowModel row;
    };
    // By id, where each stays put while others come and go; and in the last pass's order.
    std::unordered_map<QString, Kept> kept_;
    std::vector<Kept*> order_;
    std::optional<format::Calendar> calendar_;
    quint64 pass_ = 0;
    std::vector<QString> rebuilt_;
    std::vector<QString> dropped_;
    bool repeats_ = false;
};

// In progress: the waiting edits not yet known to the store, then the ones still being
// cut; failed: the ones the service could not cut, which are not in progress any more;
// finished: the finished ones. In that order; groups without rows are left out.
// A failed edit the check calls soundless says so and offers no Try Again. With a
// `memory`, the finished rows of the last pass that still read the same are reused.
std::vector<EditsGroupRows> groupRows(const YDAutoEdits::EditsState& edits,
                                      const std::vector<YDAutoEdits::WaitingEdit>& waiting, const QDateTime& now,
                                      const format::Calendar& calendar, const SoundlessTakes& soundless = {},
                                      FinishedRowMemory* memory = nullptr);

struct EditsLandings {
    static constexpr qint64 landingMs = 2300;
    static constexpr qint64 redrawMs = 1900;

    std::map<QString, QDateTime> started;

    bool operator==(const EditsLandings&) const = default;

    // Forgets entries that are gone or older than 2.3 s; starts one for every finished
    // row that was drawn last time with a cut stage. Given the memory that made the
    // finished rows of `groups` (and met no id twice), those rows are looked up by id in
    // it rather than walked.
    void update(const std::vector<EditRowModel>& drawnLastTime, const std::vector<EditsGroupRows>& groups,
                const QDateTime& now, const FinishedRowMemory* finished = nullptr);
    bool isLanding(const EditRowModel& row, const QDateTime& now) const;
    // Keeps landing rows among the in-progress rows where they were shown (at the top
    // when they were not), taking them out of the finished rows; the failed rows stay as
    // they are. A landing row whose id is an in-progress row already is not inserted twice.
    // `finishedIndex` as for update's `finished`, with `groups` as groupRows made them.
    std::vector<EditsGroupRows> holdLanding(std::vector<EditsGroupRows> groups,
                                        const std::vector<QString>& shownInProgress, const QDateTime& now,
                                        const FinishedRowMemory* finishedIndex = nullptr) const;
    // The next redraw: the earliest start + 1.9 s or start + 2.3 s after now.
    std::optional<QDateTime> nextMoment(const QDateTime& now) const;
};

} // namespace Pellora
