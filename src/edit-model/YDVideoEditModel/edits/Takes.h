#pragma once
// Takes of script lines: the readings of one sentence grouped into takes and take
// groups, the choice offered where a group has a playing take and another one, and
// swapping the playing take's footage for the chosen take's. Also how far an audio item
// may be trimmed out on its source before it runs into another item of that source.

#include <optional>
#include <vector>

#include <QString>
#include <QUuid>

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/edits/LineCuts.h"
#include "edit-model/YDVideoEditModel/edits/ScriptRows.h"

namespace YDVideoEditModel {

// One reading of one or more script lines (the lines sharing a `take`).
struct LineTake {
    std::vector<ProjectLine> lines; // in script order, never empty
    QString words;                  // every word read, joined by single spaces
    double length = 0;              // source seconds of the lines' pieces
    bool plays = false;             // some line of it plays on the timeline

    const QUuid& id() const { return lines.front().id; }
    // No line of the take was cut by the auto edit.
    bool isUncut() const;
    // The first reason why the service kept one of its lines.
    std::optional<LineKeptReason> keptBecause() const;

    bool operator==(const LineTake&) const = default;
};

// The choice between the takes of one group.
struct TakeChoice {
    QUuid id;    // the line the other takes are takes of (the first named one in the script)
    QUuid line;  // the playing take's line that plays first
    QUuid clip;  // the clip in which that line starts playing
    LineTake playing;
    std::vector<LineTake> takes; // the takes that do not play and `playing`, in group order

    bool operator==(const TakeChoice&) const = default;
};

// Source seconds an audio item may reach; none: no bound on that side.
struct TrimBounds {
    std::optional<double> lower;
    std::optional<double> upper;

    bool operator==(const TrimBounds&) const = default;
};

// The choices of the project, ordered by when their playing line starts.
std::vector<TakeChoice> takeChoices(const EditProject& project);
std::vector<TakeChoice> takeChoicesFromReadings(const EditProject& project, const std::vector<LineReading>& readings);

// Replaces the footage of the choice's playing take with that of `take`, moves the
// overlays after the swap by the change in length and derives the punch-in again.
// Throws unknownItem with the take id when the choice or a non-playing take of it is
// missing, or nothing can be cut or restored; limitReached(clip) past 500 clips.
EditProject choosingTake(const EditProject& project, const QUuid& choice, const QUuid& take, const MakeID& makeID);

// The nearest other audio items of the same source before and after the item. Throws
// unknownItem when no audio item has the id.
TrimBounds audioItemTrimBounds(const EditProject& project, const QUuid& itemID);

} // namespace YDVideoEditModel
