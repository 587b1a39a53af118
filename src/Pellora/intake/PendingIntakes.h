#pragma once
// The intakes of each account that have not finished: what a drop or a pick planned (the
// videos, each with the id it has or will be made under, and its files), written before
// any video is made, with each file marked once it is taken in. An intake cut short by a
// killed process or by the end of its session is finished from here the next time its
// account's window opens, so a picked take is never lost between the panel and the queue.
// One file per account ("<account>.json" in `directory`, 0600 in a 0700 folder).
//
//   PendingIntakes pending(under(support, "Intakes"));
//   pending.add(account, intake);            // before the first video is made
//   pending.markTaken(account, intake.id, videoId, file);
//   pending.remove(account, intake.id);      // every file handled
//
// Main thread. A file that cannot be written leaves the intake to run unrecorded (its
// failure is logged by the stored file); a damaged file is set aside and reads as empty,
// and one that cannot be read now reads as none: nothing is added to or taken from it.

#include "service-contract/SchemaCoding/SchemaCoding.h"

#include <QString>

#include <optional>
#include <vector>

namespace Pellora {

struct PendingIntakeVideo : SchemaCoding::Value<PendingIntakeVideo> {
    QString projectId; // a new video's id is chosen before it is made
    bool isNew = false;
    QString name;      // a new video's planned name
    std::optional<QString> folderId;
    std::vector<QString> files; // paths, in take order
    std::vector<QString> taken; // the files handled already

    static constexpr auto coding()
    {
        using T = PendingIntakeVideo;
        return SchemaCoding::openObject(SchemaCoding::field("projectId", &T::projectId), SchemaCoding::field("isNew", &T::isNew),
                                        SchemaCoding::field("name", &T::name), SchemaCoding::field("folderId", &T::folderId),
                                        SchemaCoding::field("files", &T::files), SchemaCoding::field("taken", &T::taken));
    }
};

struct PendingIntake : SchemaCoding::Value<PendingIntake> {
    QString id;
    std::vector<PendingIntakeVideo> videos;

    static constexpr auto coding()
    {
        return SchemaCoding::openObject(SchemaCoding::field("id", &PendingIntake::id),
                                        SchemaCoding::field("videos", &PendingIntake::videos));
    }
};

struct PendingIntakesFile : SchemaCoding::Value<PendingIntakesFile> {
    std::vector<PendingIntake> intakes;

    static constexpr auto coding()
    {
        return SchemaCoding::openObject(SchemaCoding::field("intakes", &PendingIntakesFile::intakes));
    }
};

class PendingIntakes {
public:
    explicit PendingIntakes(QString directory);

    // Whether the intake was written; an account id that is not a UUID keeps nothing.
    bool add(const QString& accountId, const PendingIntake& intake) const;
    void markTaken(const QString& accountId, const QString& intakeId, const QString& projectId, const QString& file) const;
    void remove(const QString& accountId, const QString& intakeId) const;
    // The account's unfinished intakes, oldest first.
    std::vector<PendingIntake> pending(const QString& accountId) const;
    // The account was deleted: its file goes, with any damaged one set aside.
    void forgetAccount(const QString& accountId) const;

    // The file of an account's intakes; none for an id that is not a UUID.
    std::optional<QString> fileOf(const QString& accountId) const;

private:
    std::optional<PendingIntakesFile> read(const QString& accountId) const;
    bool write(const QString& accountId, const PendingIntakesFile& file) const;

    QString directory_;
};

} // namespace Pellora
