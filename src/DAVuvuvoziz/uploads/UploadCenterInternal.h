#pragma once
// What the files that define UploadCenter share: the uploads log, removing a clip's
// folder, cancelling one of a clip's tasks, and erasing records. Included only by those
// files.

#include "DAVuvuvoziz/uploads/UploadCenter.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Logger.h"
#include "platform/runtime/RegularFile.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include <QByteArray>
#include <QDir>
#include <QString>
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

// The poster kept beside a take, or none. A poster is small: anything far larger is not
// one of ours, and only a regular file is opened, so nothing put there can hold the caller.
inline std::optional<QByteArray> readKeptPoster(const QString& path)
{
    constexpr qsizetype maximumPosterBytes = 16 * 1024 * 1024;
    try {
        QByteArray bytes = runtime::RegularFile::open(path).read(maximumPosterBytes + 1);
        if (bytes.size() > maximumPosterBytes)
            return std::nullopt;
        return bytes;
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

template <typename Handle>
void cancelTask(std::optional<Handle>& handle)
{
    if (handle)
        handle->cancel();
    handle.reset();
}

} // namespace

template <class Predicate>
void UploadCenter::eraseRecords(Predicate&& shouldErase)
{
    const auto first = std::find_if(records_.begin(), records_.end(), shouldErase);
    if (first == records_.end())
        return;
    // Only the records from the first erased one on move.
    const auto from = static_cast<std::size_t>(first - records_.begin());
    for (std::size_t index = from; index < records_.size(); ++index)
        if (const auto it = positions_.find(records_[index].id); it != positions_.end() && *it == index)
            positions_.erase(it);
    records_.erase(std::remove_if(first, records_.end(), shouldErase), records_.end());
    for (std::size_t index = from; index < records_.size(); ++index)
        if (!positions_.contains(records_[index].id))
            positions_.insert(records_[index].id, index);
}

} // namespace DAVuvuvoziz
