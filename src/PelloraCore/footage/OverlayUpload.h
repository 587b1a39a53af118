#pragma once
// One overlay picture on its way to the service, as the overlay upload queue keeps it
// in "overlay-uploads.json" (one JSON array of these, in queue order), and the overlay
// it stands for in the library list while it is under way.
//
//   OverlayUpload upload{.id = id, .name = prepared.name, .width = 640, ...};
//   library.push_back(upload.overlay());       // a PNG, uploading, no preview yet
//
// Reading is strict about the members it needs ("id", "name", "width", "height",
// "size", "createdAt", "isImageUp") and lenient about the rest: "token" and "failure"
// may be missing or null, unknown members are skipped. The id names a folder, so one
// that is no canonical lower-case UUID does not read. Plain value, any thread.

#include "service-contract/PelloraAPIContract/OverlaySchemas.h"
#include "platform/json/Json.h"
#include "service-contract/SchemaCoding/SchemaCoding.h"

#include <cstdint>
#include <optional>

#include <QString>

namespace PelloraCore {

// The coding of an id that names a folder: a canonical lower-case UUID, or a
// json::DecodingError.
struct FolderId {
    static bool isValid(const QString& id);
    static QString decode(const json::Json& value);
    static json::Json encode(const QString& value);
    static void encodeTo(json::TextWriter& writer, const QString& value);
};

struct OverlayUpload : SchemaCoding::Value<OverlayUpload> {
    QString id;   // chosen by the caller (a lower-case UUID); names the upload's folder
    QString name;
    std::int64_t width = 0;  // of the PNG, in pixels
    std::int64_t height = 0;
    std::int64_t size = 0;   // the PNG's byte count
    QString createdAt;       // as the caller wrote it
    std::optional<QString> token; // from the start answer; cleared when the service asks for a new one
    bool isImageUp = false;        // the PNG was accepted; the preview is next
    std::optional<QString> failure; // the user text of a failure that waits for a retry

    PelloraAPIContract::Components::Schemas::Overlay overlay() const;

    static constexpr auto coding()
    {
        using T = OverlayUpload;
        return SchemaCoding::openObject(
            SchemaCoding::codedField<FolderId>("id", &T::id), SchemaCoding::field("name", &T::name),
            SchemaCoding::field("width", &T::width), SchemaCoding::field("height", &T::height),
            SchemaCoding::field("size", &T::size), SchemaCoding::field("createdAt", &T::createdAt),
            SchemaCoding::field("token", &T::token), SchemaCoding::field("isImageUp", &T::isImageUp),
            SchemaCoding::field("failure", &T::failure));
    }
};

} // namespace PelloraCore
