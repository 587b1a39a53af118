#include "YDExports/ExportJob.h"

#include "DAVuvuvoziz/stores/StoredRecordReading.h"
#include "YDExports/words/NewerEditWords.h"

#include <QLocale>
#include <QUuid>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

namespace YDExports {

namespace {

constexpr std::array<std::pair<ExportJob::Phase, const char*>, 7> phaseWords = {{
    {ExportJob::Phase::queued, "queued"},
    {ExportJob::Phase::downloading, "downloading"},
    {ExportJob::Phase::rendering, "rendering"},
    {ExportJob::Phase::saving, "saving"},
    {ExportJob::Phase::done, "done"},
    {ExportJob::Phase::failed, "failed"},
    {ExportJob::Phase::interrupted, "interrupted"},
}};

constexpr std::array<std::pair<ExportJob::EditorsProject, const char*>, 2> projectWords = {{
    {ExportJob::EditorsProject::kept, "kept"},
    {ExportJob::EditorsProject::lost, "lost"},
}};

using DAVuvuvoziz::caseOf;
using DAVuvuvoziz::readMember;
using DAVuvuvoziz::readOptionalMember;
using DAVuvuvoziz::wordOf;

QString readJobId(const json::Json& value)
{
    auto text = json::read<QString>(value);
    if (!isJobId(text))
        throw json::DecodingError("expected a canonical lower-case UUID");
    return text;
}

ExportJob::Phase readPhase(const json::Json& value)
{
    if (const auto phase = exportPhaseFromRaw(json::read<QString>(value)))
        return *phase;
    throw json::DecodingError("not an export phase");
}

ExportJob::EditorsProject readEditorsProject(const json::Json& value)
{
    if (const auto project = editorsProjectFromRaw(json::read<QString>(value)))
        return *project;
    throw json::DecodingError("not an editor's project state");
}

// {"clip":{"clipId":…}} or {"edit":{"editId":…,"settings":{…}}}; other keys beside the
// one case key are ignored.
ExportJob::Kind readKind(const json::Json& value)
{
    if (!value.is_object())
        json::throwExpected("object", value);
    const json::Json* clip = json::member(value, "clip");
    const json::Json* edit = json::member(value, "edit");
    if ((clip != nullptr) == (edit != nullptr))
        throw json::DecodingError("Invalid number of keys found, expected one.");
    if (clip) {
        try {
            if (!clip->is_object())
                json::throwExpected("object", *clip);
            return ExportJob::Clip{json::require<QString>(*clip, "clipId")};
        } catch (const json::DecodingError& error) {
            json::rethrowInContext("key \"clip\"", error);
        }
    }
    try {
        if (!edit->is_object())
            json::throwExpected("object", *edit);
        auto editId = json::require<QString>(*edit, "editId");
        auto settings = readMember(*edit, "settings", [](const json::Json& settings) {
            try {
                return YDVideoEditModel::ExportSettings::fromJson(settings);
            } catch (const json::DecodingError&) {
                throw;
            } catch (const std::exception& error) {
                // The edit model reads with errors of its own; the file's reader knows one.
                throw json::DecodingError(error.what());
            }
        });
        return ExportJob::Edit{std::move(editId), settings};
    } catch (const json::DecodingError& error) {
        json::rethrowInContext("key \"edit\"", error);
    }
}

QUrl readFileURL(const json::Json& value)
{
    const QUrl url(json::read<QString>(value), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        throw json::DecodingError("expected an absolute URL");
    return url;
}

QString percentText(double fraction)
{
    const QLocale locale;
    return locale.toString(std::lround(std::clamp(fraction, 0.0, 1.0) * 100)) + locale.percent();
}

} // namespace

QString toRaw(ExportJob::Phase phase) { return wordOf(phaseWords, phase); }
std::optional<ExportJob::Phase> exportPhaseFromRaw(const QString& raw)
{
    return caseOf<ExportJob::Phase>(phaseWords, raw);
}
QString toRaw(ExportJob::EditorsProject project) { return wordOf(projectWords, project); }
std::optional<ExportJob::EditorsProject> editorsProjectFromRaw(const QString& raw)
{
    return caseOf<ExportJob::EditorsProject>(projectWords, raw);
}

bool isJobId(const QString& id)
{
    const QUuid uuid(id);
    return !uuid.isNull() && uuid.toString(QUuid::WithoutBraces) == id;
}

ExportJob ExportJob::clip(QString id, DAVuvuvoziz::OriginalSpec original, QDateTime createdAt)
{
    ExportJob job;
    job.id = std::move(id);
    job.kind = Clip{original.clipId};
    job.title = original.name;
    job.createdAt = std::move(createdAt);
    job.original = std::move(original);
    return job;
}

ExportJob ExportJob::edit(QString id, QString editId, YDVideoEditModel::ExportSettings settings, QString title,
                          QDateTime createdAt)
{
    ExportJob job;
    job.id = std::move(id);
    job.kind = Edit{std::move(editId), settings};
    job.title = std::move(title);
    job.createdAt = std::move(createdAt);
    return job;
}

bool ExportJob::isUnfinished() const
{
    return phase == Phase::queued || phase == Phase::downloading || phase == Phase::rendering || phase == Phase::saving;
}

bool ExportJob::canRetry() const
{
    return (phase == Phase::failed || phase == Phase::interrupted) && editorsProject != EditorsProject::lost;
}

double ExportJob::overallProgress() const
{
    switch (phase) {
    case Phase::queued:
    case Phase::failed:
    case Phase::interrupted:
        return 0;
    case Phase::downloading:
        return isEdit() ? 0.2 * progress : 0.95 * progress;
    case Phase::rendering:
        if (!isEdit())
            return 0;
        if (!removingBackgrounds)
            return 0.2 + 0.75 * progress;
        return *removingBackgrounds ? 0.2 + 0.25 * progress : 0.45 + 0.5 * progress;
    case Phase::saving:
        return 0.95;
    case Phase::done:
        return 1;
    }
    return 0;
}

QString ExportJob::statusText(const QString& placeName) const
{
    using NewerEditWords::localizedText;
    switch (phase) {
    case Phase::queued:
        return localizedText(QStringLiteral("Waiting"));
    case Phase::downloading:
        return isEdit() ? localizedText(QStringLiteral("Getting the clips ready"))
                        : localizedText(QStringLiteral("Downloading"));
    case Phase::rendering:
        return (removingBackgrounds == true ? localizedText(QStringLiteral("Removing backgrounds "))
                                            : localizedText(QStringLiteral("Rendering ")))
            + percentText(progress);
    case Phase::saving:
        return localizedText(QStringLiteral("Saving to ")) + placeName;
    case Phase::done:
        return message ? *message : localizedText(QStringLiteral("Saved to ")) + placeName;
    case Phase::failed:
        return message ? *message : localizedText(QStringLiteral("Didn't save"));
    case Phase::interrupted:
        return localizedText(QStringLiteral("Paused"));
    }
    return {};
}

ExportJob ExportJob::fromJson(const json::Json& object)
{
    if (!object.is_object())
        json::throwExpected("object", object);
    ExportJob job;
    job.id = readMember(object, "id", readJobId);
    job.kind = readMember(object, "kind", readKind);
    job.title = json::require<QString>(object, "title");
    job.phase = readMember(object, "phase", readPhase);
    job.progress = json::require<double>(object, "progress");
    job.message = json::optional<QString>(object, "message");
    job.createdAt = readMember(object, "createdAt", DAVuvuvoziz::StoredDate::decode);
    job.original = readOptionalMember(object, "original", DAVuvuvoziz::OriginalSpec::fromJson);
    job.photosIdentifier = json::optional<QString>(object, "photosIdentifier");
    job.savedFile = readOptionalMember(object, "savedFile", readFileURL);
    job.removingBackgrounds = json::optional<bool>(object, "removingBackgrounds");
    job.editorsProject = readOptionalMember(object, "editorsProject", readEditorsProject);
    return job;
}

json::Json ExportJob::toJson() const
{
    json::Json object = json::Json::object();
    object["id"] = id;
    json::Json kindObject = json::Json::object();
    if (const auto* clipCase = clipKind()) {
        json::Json inner = json::Json::object();
        inner["clipId"] = clipCase->clipId;
        kindObject["clip"] = std::move(inner);
    } else if (const auto* editCase = editKind()) {
        json::Json inner = json::Json::object();
        inner["editId"] = editCase->editId;
        inner["settings"] = editCase->settings.toJson();
        kindObject["edit"] = std::move(inner);
    }
    object["kind"] = std::move(kindObject);
    object["title"] = title;
    object["phase"] = toRaw(phase);
    object["progress"] = progress;
    if (message)
        object["message"] = *message;
    object["createdAt"] = DAVuvuvoziz::StoredDate::encode(createdAt);
    if (original)
        object["original"] = original->toJson();
    if (photosIdentifier)
        object["photosIdentifier"] = *photosIdentifier;
    if (savedFile)
        object["savedFile"] = savedFile->toString(QUrl::FullyEncoded);
    if (removingBackgrounds)
        object["removingBackgrounds"] = *removingBackgrounds;
    if (editorsProject)
        object["editorsProject"] = toRaw(*editorsProject);
    return object;
}

} // namespace YDExports
