#pragma once
// The small values the new-auto-edit setup passes around: where the setup was opened
// from, the reference video the new edit is cut like, what is known of each chosen
// clip and how its row reads, and where a re-cut starts.
//
//   AutoEditOrigin origin = AutoEditOrigin::footage({clipA, clipB}, videoId);
//   ClipRow row{.id = clipA, .clip = catalog.clipInfo(clipA)};
//   row.detail();   // the duration text, or "Uploading"
//
// Plain values; any thread. `AutoEditOrigin::allTakes` may be awaited from any task.

#include "YDAutoEdits/EditRecords.h"
#include "platform/runtime/Task.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace YDAutoEdits {

struct AutoEditOrigin {
    enum class Kind { footage, recut };
    // Every take id of a video; never fails.
    using AllTakes = std::function<runtime::Task<std::vector<QString>>(QString videoId)>;

    Kind kind = Kind::footage;
    // footage
    std::vector<QString> clipIds;
    std::optional<QString> groupId;
    // recut
    Edit source;
    AllTakes allTakes;
    bool copiesReference = false;

    static AutoEditOrigin footage(std::vector<QString> clipIds, std::optional<QString> groupId)
    {
        AutoEditOrigin origin;
        origin.clipIds = std::move(clipIds);
        origin.groupId = std::move(groupId);
        return origin;
    }
    static AutoEditOrigin recut(Edit source, AllTakes allTakes, bool copiesReference)
    {
        AutoEditOrigin origin;
        origin.kind = Kind::recut;
        origin.source = std::move(source);
        origin.allTakes = std::move(allTakes);
        origin.copiesReference = copiesReference;
        return origin;
    }
};

struct AutoEditReference {
    enum class Readiness { uploading, ready, failed };

    QString id;
    Readiness readiness = Readiness::uploading;
    std::vector<ReferencePart> copyableParts;

    bool operator==(const AutoEditReference&) const = default;
};

struct ClipInfo {
    QString title;
    bool isReady = false;
    std::optional<double> durationSeconds;
    std::optional<QString> durationText;
    bool hasPoster = false;

    bool operator==(const ClipInfo&) const = default;
};

struct ClipRow {
    QString id;
    std::optional<ClipInfo> clip;

    // The clip's title, or "New clip".
    QString title() const;
    // A ready clip's duration text (possibly none); "Uploading" otherwise.
    std::optional<QString> detail() const;

    bool operator==(const ClipRow&) const = default;
};

enum class RecutStart { thisVersion, allTakes };

struct RecutChoice {
    QString sourceName;
    RecutStart start = RecutStart::thisVersion;
    bool canStartFromThisVersion = true;
    std::optional<int> allTakesCount;
    int newTakesCount = 0;

    bool operator==(const RecutChoice&) const = default;
};

} // namespace YDAutoEdits
