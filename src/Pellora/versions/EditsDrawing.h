#pragma once
// How the versions screen draws a state: the groups with their landings held, the cut
// cards, the list of sections and items, and the smallest change to the collection (the
// items whose cell type changed are reloaded, those whose content changed reconfigured).
// The screen keeps an EditsDrawMemory and hands each state to draw(); it applies what
// comes back and schedules its next redraw at `nextMoment`.
//
//   EditsDrawing drawing = drawEdits(memory, {.edits = state.edits, .now = now, ...});
//   if (!drawing.reload.empty()) view->reloadOnCurrent(drawing.reload);
//   view->apply(drawing.snapshot);
//
// Pure over its memory; main thread in the screen. Item identifiers are "edit:" and the
// version id; sections "edits:inProgress", "edits:failed", "edits:finished", "video" and
// "noVersions".

#include "Pellora/versions/EditsSections.h"
#include "PelloraUI/tiles/PelloraCutting.h"
#include "platform/ui/collections/CollectionSnapshot.h"

#include <QHash>
#include <QSet>

namespace Pellora {

enum class EditsListPageKind { video, all };
enum class EditsListLayout { stack, wide };

struct EditsDrawMemory {
    QHash<QString, EditRows::Row> drawn;
    std::vector<QString> drawnOutsideFinished; // the ids drawn in the other groups
    EditRows drawnWithStage;                   // the drawn rows with a cut stage
    FinishedRowMemory finishedRows;
    QHash<QString, PelloraUI::PelloraCutting> drawnCards;
    std::optional<QSet<QString>> drawnSelection; // present while selecting
    int finishedCount = 0;
    EditsLandings landings;
    QHash<QString, QDateTime> cutSince;
    // The finished section's items as last drawn, indexed once and handed to each snapshot
    // while the finished rows' ids stay the same, and the rows they were named after.
    EditRows drawnFinishedRows;
    ui::CollectionItems drawnFinishedItems;
};

struct EditsDrawInput {
    YDAutoEdits::EditsState edits;
    std::vector<YDAutoEdits::WaitingEdit> waiting;
    std::optional<QSet<QString>> selection; // the state's selection while it selects
    bool inWindow = true;
    EditsListPageKind page = EditsListPageKind::all;
    EditsListLayout layout = EditsListLayout::stack;
    QDateTime now;
    format::Calendar calendar;
    // The versions the data source shows now in its in-progress section, in order.
    std::vector<QString> shownInProgress;
    // Which failed versions failed for want of sound.
    SoundlessTakes soundless;
};

struct EditsDrawing {
    ui::CollectionSnapshot snapshot; // reconfigured items marked on it
    std::vector<QString> reload;     // item ids to reload on the list as it was before
    std::vector<EditsGroupRows> groups;
    // The take the first row in the list was cut from, where a row names one.
    std::optional<QString> cover;
    bool selectionChanged = false;
    bool selectionModeToggled = false;
    bool finishedCountChanged = false;
    std::optional<QDateTime> nextMoment; // when to draw again: a landing ends, a time text moves on

    // The finished group's rows (none without one), shared with the groups: a copy is cheap.
    const EditRows& readyRows() const;
};

QString editItemId(const QString& editId);
// The version id of an "edit:" item; none for other items.
std::optional<QString> editIdOfItem(const QString& itemId);
QString editsSectionId(EditsGroup group);

// The card a row shows, or none: landing rows for 1.9 s, failed rows, and rows with a
// cut stage (creeping toward 0.97 while cutting). Dimmed while selecting.
std::optional<PelloraUI::PelloraCutting> cardOf(const EditRowModel& row, const QDateTime& now,
                                                const EditsLandings& landings,
                                                const QHash<QString, QDateTime>& cutSince, bool dimmed);

EditsDrawing drawEdits(EditsDrawMemory& memory, const EditsDrawInput& input);

} // namespace Pellora
