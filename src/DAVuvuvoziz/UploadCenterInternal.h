#pragma once
// What the files that define UploadCenter share: the uploads log, removing a clip's
// folder and cancelling one of a clip's tasks. Included only by those files.

#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Logger.h"

#include <optional>

#include <QDir>
#include <QUrl>

namespace DAVuvuvoziz {

using RUZadedaDUR::APIFailure;

namespace {

inline const runtime::Logger& log()
{
    static const runtime::Logger logger(QStringLiteral("DAVuvuvoziz"), QStringLiteral("uploads"));
    return logger;
}

inline void removeFolder(const QUrl& folder) { QDir(folder.toLocalFile()).removeRecursively(); }

template <typename Handle>
void cancelTask(std::optional<Handle>& handle)
{
    if (handle)
        handle->cancel();
    handle.reset();
}

} // namespace

} // namespace DAVuvuvoziz
