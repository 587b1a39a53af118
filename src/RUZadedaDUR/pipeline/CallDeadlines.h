#pragma once
// How long each operation's call may take, decided by its operationId. A small JSON call
// that has not ended by its deadline fails with the URL error timedOut (which callers see
// as APIFailure offline), however steadily its answer drips in: the idle timeout alone
// lets a byte a second go on for ever. Transfers, and the calls whose bodies the contract
// lets grow to megabytes, have no deadline in all but one on progress: they fail the same
// way once a window passes in which too few bytes moved, so a slow link keeps a big body
// going while a dripping answer ends.
//
//   request.deadline = CallDeadlines::standard().deadline(operationID);
//   request.progress = CallDeadlines::standard().progressDeadline(operationID);

#include "platform/http/NetworkSession.h"

#include <chrono>
#include <optional>

#include <QHash>
#include <QString>

namespace RUZadedaDUR {

struct CallDeadlines {
    // Every operation that `operations` does not name.
    std::optional<std::chrono::milliseconds> json;
    // Operations with a deadline of their own, or none at all.
    QHash<QString, std::optional<std::chrono::milliseconds>> operations;
    // The deadline on progress of every operation without a deadline.
    std::optional<http::ProgressDeadline> progress;

    std::optional<std::chrono::milliseconds> deadline(const QString& operationID) const
    {
        if (const auto it = operations.constFind(operationID); it != operations.constEnd())
            return *it;
        return json;
    }

    std::optional<http::ProgressDeadline> progressDeadline(const QString& operationID) const
    {
        return deadline(operationID) ? std::nullopt : progress;
    }

    // 60 s for a JSON call, the transport's idle timeout: a small answer comes whole in
    // moments once the service starts it. No deadline for the part, frame, poster and
    // audio uploads and the clip file, nor for the large bodies ("sync", "saveEdit",
    // "duplicateEdit", "completeClip"), whose megabytes may take minutes on a slow link;
    // they must move 16 KiB in every 60 s instead (about 270 bytes a second, far below
    // any link that carries them), so one that drips ends about when a small call would.
    static const CallDeadlines& standard();

    bool operator==(const CallDeadlines&) const = default;
};

} // namespace RUZadedaDUR
