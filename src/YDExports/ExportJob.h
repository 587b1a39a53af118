#pragma once
// One entry of the export queue: a clip whose original file is fetched and saved, or an
// edit rendered on this machine and saved. The export center keeps the queue as a list
// of these values in "exports.json" (ExportJobsFile); a run changes them as the job
// moves on; the transfers list only reads them.
//
//   ExportJob job = ExportJob::edit(id, editId, settings, "Beach day", now);
//   job.phase = ExportJob::Phase::rendering;
//   double ring = job.overallProgress();                 // 0.2 + 0.75 × progress
//   QString line = job.statusText(destination->placeName());
//
// A plain value: any thread. Reading the file is strict (see fromJson): a job id that is
// no canonical lower-case UUID, an unknown phase, an unreadable date or a "kind" that
// holds not exactly one of "clip" and "edit" fails the whole file, which StoredJSON
// then sets aside.

#include "DAVuvuvoziz/stores/OriginalFacts.h"
#include "DAVuvuvoziz/stores/StoredJSON.h"
#include "edit-model/YDVideoEditModel/ExportSettings.h"
#include "platform/json/Json.h"

#include <optional>
#include <variant>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QUrl>

namespace YDExports {

struct ExportJob {
    enum class Phase { queued, downloading, rendering, saving, done, failed, interrupted };
    enum class EditorsProject { kept, lost };

    // Save the original file of this clip.
    struct Clip {
        QString clipId;
        friend bool operator==(const Clip&, const Clip&) = default;
    };
    // Render this edit at these settings.
    struct Edit {
        QString editId;
        YDVideoEditModel::ExportSettings settings;
        friend bool operator==(const Edit&, const Edit&) = default;
    };
    using Kind = std::variant<Clip, Edit>;

    QString id; // a canonical lower-case UUID; the stem of the job's files
    Kind kind;
    QString title;
    Phase phase = Phase::queued;
    double progress = 0; // 0...1 of the current phase
    std::optional<QString> message;
    QDateTime createdAt;
    std::optional<DAVuvuvoziz::OriginalSpec> original; // clip jobs only
    std::optional<QString> photosIdentifier;
    std::optional<QUrl> savedFile;
    // None until a render reports removing backgrounds; true while it does, false after.
    std::optional<bool> removingBackgrounds;
    std::optional<EditorsProject> editorsProject;

    // A new queued job of each kind.
    static ExportJob clip(QString id, DAVuvuvoziz::OriginalSpec original, QDateTime createdAt);
    static ExportJob edit(QString id, QString editId, YDVideoEditModel::ExportSettings settings, QString title,
                          QDateTime createdAt);

    // queued, downloading, rendering or saving.
    bool isUnfinished() const;
    bool isEdit() const { return std::holds_alternative<Edit>(kind); }
    const Clip* clipKind() const { return std::get_if<Clip>(&kind); }
    const Edit* editKind() const { return std::get_if<Edit>(&kind); }
    // failed or interrupted, and the editor's project copy not lost.
    bool canRetry() const;
    // The whole job on one scale from 0 to 1 (not clamped).
    double overallProgress() const;
    // The status line the lists show, with the destination's place name.
    QString statusText(const QString& placeName) const;

    // Throws json::DecodingError (see the header comment).
    static ExportJob fromJson(const json::Json& object);
    // Empty optionals are left out; throws json::EncodingError for an invalid date.
    json::Json toJson() const;

    friend bool operator==(const ExportJob&, const ExportJob&) = default;
};

QString toRaw(ExportJob::Phase phase);
std::optional<ExportJob::Phase> exportPhaseFromRaw(const QString& raw);
QString toRaw(ExportJob::EditorsProject project);
std::optional<ExportJob::EditorsProject> editorsProjectFromRaw(const QString& raw);

// Whether `id` can be a job id: a canonical UUID in lower case. Only such ids ever name
// files in the jobs folder.
bool isJobId(const QString& id);

// "exports.json": the queue in order.
using ExportJobsFile = DAVuvuvoziz::StoredJSON<std::vector<ExportJob>>;

} // namespace YDExports
