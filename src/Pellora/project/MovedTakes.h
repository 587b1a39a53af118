#pragma once
// The result of moving takes into a video: the video as it was when the move began and,
// for each take in selection order, the video it came from (none when it had none or its
// clip was not loaded; such a take cannot be moved back).
//
//   notice(MovedTakes::movedText(moved.takes.size(), moved.project.name));
//
// A plain value.

#include "service-contract/PelloraAPIContract/SyncSchemas.h"

#include <QString>

#include <optional>
#include <vector>

namespace Pellora {

struct MovedTakes {
    struct Take {
        QString clipId;
        std::optional<QString> from;

        bool operator==(const Take&) const = default;
    };

    PelloraAPIContract::Components::Schemas::Project project;
    std::vector<Take> takes;

    // "Moved 1 take to Trip", "Moved 3 takes to Trip".
    static QString movedText(qint64 count, const QString& videoName);

    bool operator==(const MovedTakes&) const = default;
};

} // namespace Pellora
