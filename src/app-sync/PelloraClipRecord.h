#pragma once
// One take of footage in the library: a row of table "clip". The five original-file
// facts describe the file on disk the clip was imported from; they are all present or
// all absent (clips from before they were kept have none).

#include "platform/sql/Record.h"
#include "service-contract/PelloraAPIContract/FootageSchemas.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace AppSync {

struct PelloraClipRecord {
    QString id;
    QString name;
    // The video the clip belongs to; none outside every video.
    std::optional<QString> projectId;
    QString contentType;
    std::int64_t size = 0;
    std::optional<double> durationSeconds;
    // Stored as the service sends it; the library writes "uploading" or "ready".
    QString uploadState;
    bool hasAudio = false;
    bool hasPoster = false;
    // Stored as the service sends it; the library writes "pending", "preparing", "ready" or "none".
    QString wordsState;
    QString createdAt;
    bool isDeleted = false;
    bool nameEdited = false;
    bool projectEdited = false;
    std::int64_t version = 0;
    std::optional<QUuid> pendingMutationId;
    std::optional<QString> originalName;
    std::optional<std::int64_t> originalSize;
    std::optional<double> originalDurationSeconds;
    std::optional<QString> originalModifiedAt;
    std::optional<QString> originalFingerprint;

    // Sets the five original-file facts from the service's object; none clears all five.
    void setOriginal(const std::optional<PelloraAPIContract::Components::Schemas::OriginalFile>& original);

    static constexpr std::string_view databaseTableName = "clip";
    static auto databaseColumns()
    {
        using T = PelloraClipRecord;
        return std::tuple(
            sql::column("id", &T::id), sql::column("name", &T::name), sql::column("projectId", &T::projectId),
            sql::column("contentType", &T::contentType), sql::column("size", &T::size),
            sql::column("durationSeconds", &T::durationSeconds), sql::column("uploadState", &T::uploadState),
            sql::column("hasAudio", &T::hasAudio), sql::column("hasPoster", &T::hasPoster),
            sql::column("wordsState", &T::wordsState), sql::column("createdAt", &T::createdAt),
            sql::column("isDeleted", &T::isDeleted), sql::column("nameEdited", &T::nameEdited),
            sql::column("projectEdited", &T::projectEdited), sql::column("version", &T::version),
            sql::column("pendingMutationId", &T::pendingMutationId), sql::column("originalName", &T::originalName),
            sql::column("originalSize", &T::originalSize),
            sql::column("originalDurationSeconds", &T::originalDurationSeconds),
            sql::column("originalModifiedAt", &T::originalModifiedAt),
            sql::column("originalFingerprint", &T::originalFingerprint));
    }
    friend bool operator==(const PelloraClipRecord&, const PelloraClipRecord&) = default;
};

} // namespace AppSync
