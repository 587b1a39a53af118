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

#include <map>
#include <optional>
#include <vector>

namespace Pellora {

enum class EditsGroup { inProgress, failed, finished };

// One group and its rows.
struct EditsGroupRows {
    EditsGroup group = EditsGroup::inProgress;
    std::vector<EditRowModel> rows;

    bool operator==(const EditsGroupRows&) const = default;
};

// In progress: the waiting edits not yet known to the store, then the ones still being
// cut; failed: the ones the service could not cut, which are not in progress any more;
// finished: the finished ones. In that order; groups without rows are left out.
// A failed edit the check calls soundless says so and offers no Try Again.
std::vector<EditsGroupRows> groupRows(const YDAutoEdits::EditsState& edits,
                                      const std::vector<YDAutoEdits::WaitingEdit>& waiting, const QDateTime& now,
                                      const format::Calendar& calendar, const SoundlessTakes& soundless = {});

struct EditsLandings {
    static constexpr qint64 landingMs = 2300;
    static constexpr qint64 redrawMs = 1900;

    std::map<QString, QDateTime> started;

    bool operator==(const EditsLandings&) const = default;

    // Forgets entries that are gone or older than 2.3 s; starts one for every finished
    // row that was drawn last time with a cut stage.
    void update(const std::vector<EditRowModel>& drawnLastTime, const std::vector<EditsGroupRows>& groups,
                const QDateTime& now);
    bool isLanding(const EditRowModel& row, const QDateTime& now) const;
    // Keeps landing rows among the in-progress rows where they were shown (at the top
    // when they were not), taking them out of the finished rows; the failed rows stay as
    // they are. A landing row whose id is an in-progress row already is not inserted twice.
    std::vector<EditsGroupRows> holdLanding(const std::vector<EditsGroupRows>& groups,
                                        const std::vector<QString>& shownInProgress, const QDateTime& now) const;
    // The next redraw: the earliest start + 1.9 s or start + 2.3 s after now.
    std::optional<QDateTime> nextMoment(const QDateTime& now) const;
};

} // namespace Pellora
