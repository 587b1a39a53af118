/*
 * Keeps each account's unfinished intakes on disk and holds no copy in memory. Every change loads
 * the account's whole record through `read`, edits it and stores it through `write`; both get
 * their path from `fileOf`, so an id it refuses changes nothing. Load and store run without
 * suspending in between, so callers on one thread can't overwrite each other's change.
 */
#include "Pellora/intake/PendingIntakes.h"

#include "DAVuvuvoziz/stores/StoredJSON.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <algorithm>

namespace Pellora {

PendingIntakes::PendingIntakes(QString directory) : directory_(std::move(directory)) {}

std::optional<QString> PendingIntakes::fileOf(const QString& accountId) const
{
    // The id names the file: only a canonical UUID may.
    const QUuid id(accountId);
    // QUuid turns text it can't parse into the null id, so such text never becomes part of a path.
    if (id.isNull())
        return std::nullopt;
    // Built from the parsed id, not the given text: braced and upper-case spellings of one id
    // reach the same file.
    return QDir(directory_).filePath(id.toString(QUuid::WithoutBraces).toLower() + QStringLiteral(".json"));
}

std::optional<PendingIntakesFile> PendingIntakes::read(const QString& accountId) const
{
    const auto path = fileOf(accountId);
    if (!path)
        return std::nullopt;
    auto read = DAVuvuvoziz::StoredJSON<PendingIntakesFile>(*path).read();
    // One that cannot be read now is not taken for empty: that would replace it.
    if (read.failure && read.failure->passes())
        return std::nullopt;
    // With no document and no passing failure the record counts as empty, so the next `add` starts
    // a new one.
    return std::move(read.document).value_or(PendingIntakesFile{});
}

bool PendingIntakes::write(const QString& accountId, const PendingIntakesFile& file) const
{
    const auto path = fileOf(accountId);
    if (!path)
        return false;
    // An account with nothing pending has no file, rather than one holding an empty list.
    if (file.intakes.empty()) {
        QFile::remove(*path);
        return true;
    }
    return !DAVuvuvoziz::StoredJSON<PendingIntakesFile>(*path).write(file);
}

bool PendingIntakes::add(const QString& accountId, const PendingIntake& intake) const
{
    auto file = read(accountId);
    if (!file)
        return false;
    // Appending is what keeps `pending` oldest first.
    file->intakes.push_back(intake);
    return write(accountId, *file);
}

void PendingIntakes::markTaken(const QString& accountId, const QString& intakeId, const QString& projectId,
                               const QString& path) const
{
    auto file = read(accountId);
    if (!file)
        return;
    for (PendingIntake& intake : file->intakes) {
        if (intake.id != intakeId)
            continue;
        // Marking is repeatable: a path marked twice for one video is listed once in `taken`.
        for (PendingIntakeVideo& video : intake.videos)
            if (video.projectId == projectId && std::find(video.taken.begin(), video.taken.end(), path) == video.taken.end())
                video.taken.push_back(path);
    }
    write(accountId, *file);
}

void PendingIntakes::remove(const QString& accountId, const QString& intakeId) const
{
    auto file = read(accountId);
    if (!file)
        return;
    // Taking out the last intake leaves the list empty, and `write` then deletes the file.
    std::erase_if(file->intakes, [&](const PendingIntake& intake) { return intake.id == intakeId; });
    write(accountId, *file);
}

std::vector<PendingIntake> PendingIntakes::pending(const QString& accountId) const
{
    auto file = read(accountId);
    return file ? file->intakes : std::vector<PendingIntake>{};
}

void PendingIntakes::forgetAccount(const QString& accountId) const
{
    const auto path = fileOf(accountId);
    if (!path)
        return;
    QFile::remove(*path);
    const QFileInfo file(*path);
    const QDir folder = file.dir();
    // The pattern is literal up to its star, as a UUID name holds no wildcard characters.
    for (const QString& aside : folder.entryList({file.fileName() + QStringLiteral(".damaged-*")}, QDir::Files | QDir::Hidden))
        QFile::remove(folder.filePath(aside));
}

} // namespace Pellora
