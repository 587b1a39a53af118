#include "DAVuvuvoziz/UploadPreparation.h"

namespace DAVuvuvoziz {

PreparedUpload PreparedUpload::fromJson(const json::Json& object)
{
    return PreparedUpload{.fileName = json::require<QString>(object, "fileName"),
                          .contentType = json::require<QString>(object, "contentType")};
}

json::Json PreparedUpload::toJson() const
{
    json::Json object = json::Json::object();
    object["fileName"] = fileName;
    object["contentType"] = contentType;
    return object;
}

QString toRaw(UploadPhase phase)
{
    switch (phase) {
    case UploadPhase::preparing: return QStringLiteral("preparing");
    case UploadPhase::waiting: return QStringLiteral("waiting");
    case UploadPhase::uploading: return QStringLiteral("uploading");
    case UploadPhase::finishing: return QStringLiteral("finishing");
    case UploadPhase::done: return QStringLiteral("done");
    case UploadPhase::failed: return QStringLiteral("failed");
    }
    return {};
}

std::optional<UploadPhase> uploadPhaseFromRaw(const QString& raw)
{
    for (auto phase : {UploadPhase::preparing, UploadPhase::waiting, UploadPhase::uploading, UploadPhase::finishing,
                       UploadPhase::done, UploadPhase::failed}) {
        if (toRaw(phase) == raw)
            return phase;
    }
    return std::nullopt;
}

} // namespace DAVuvuvoziz
