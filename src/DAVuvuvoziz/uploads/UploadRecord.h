#pragma once
// One clip of the upload queue as kept in "uploads.json" (`UploadRecord`), where its file
// lives (`UploadSource`), the user texts about that file (`UploadWords`) and the file's
// strict form: a JSON array of records in queue order.
//
//   UploadRecords::File file(directories.support + "/uploads.json");
//   std::vector<UploadRecord> records = file.load().value_or(std::vector<UploadRecord>{});
//   records.back().etags[3] = "\"e3\"";
//   file.save(records);                 // whole and atomic, 0600; a failure is logged only
//   UploadJob shown = records.front().job();
//
// Reading is strict: a missing required key, a word outside an enumeration, an "etags"
// member name that is not a part number, a "source" without exactly one member, a URL
// that is not absolute or an id that is not a canonical lower-case UUID makes the whole
// file unreadable; StoredJSON then sets it aside and the queue starts empty. The id is
// checked because it names the clip's folder. Unknown keys are ignored. Optional fields
// are left out when unset, never written as null.
//
// Plain values, any thread; `storedBytes` is overflow-free for every input.

#include "DAVuvuvoziz/stores/OriginalFacts.h"
#include "DAVuvuvoziz/stores/StoredJSON.h"
#include "DAVuvuvoziz/stores/UploadQueueState.h"
#include "DAVuvuvoziz/uploads/UploadPreparation.h"
#include "platform/json/Json.h"

#include <cstdint>
#include <map>
#include <optional>
#include <variant>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>

namespace DAVuvuvoziz {

// Where the clip's file lives.
struct UploadSource {
    // The center's own copy, "source.<fileExtension>" in the clip's folder.
    struct EngineCopy {
        friend bool operator==(const EngineCopy&, const EngineCopy&) = default;
    };
    // The user's file kept in place: its bookmark first, the path as the fallback.
    struct Referenced {
        QString path;
        QByteArray bookmark;
        friend bool operator==(const Referenced&, const Referenced&) = default;
    };

    std::variant<EngineCopy, Referenced> place;

    static UploadSource engineCopy() { return {EngineCopy{}}; }
    static UploadSource referenced(QString path, QByteArray bookmark)
    {
        return {Referenced{std::move(path), std::move(bookmark)}};
    }
    const Referenced* referencedFile() const { return std::get_if<Referenced>(&place); }

    // {"engineCopy":{}} or {"referenced":{"path":…,"bookmark":<Base64>}}; throws
    // json::DecodingError for any other number of members than one.
    static UploadSource fromJson(const json::Json& object);
    json::Json toJson() const;

    friend bool operator==(const UploadSource&, const UploadSource&) = default;
};

struct UploadRecord {
    enum class Phase { preparing, waiting, uploading, finishing, done, failed };
    enum class AudioTrack { made, sent, skipped };

    QString id; // a canonical lower-case UUID: names the clip's folder
    QString name;
    std::int64_t size = 0;
    QString contentType;
    QString fileExtension; // without the dot
    std::optional<double> durationSeconds;
    std::optional<QString> groupId; // "videoId"
    std::vector<QString> tagIds;    // "brandIds"
    std::optional<QString> assetIdentifier;
    Phase phase = Phase::preparing;
    std::optional<QString> message;
    std::optional<QString> uploadId;
    std::optional<QString> droppedUploadId;
    bool isStarted = false;
    std::optional<bool> startSent;
    std::optional<QString> uploadToken;
    std::optional<std::int64_t> partSize;
    std::optional<std::uint32_t> crc32;
    bool hasPoster = false;
    std::map<std::int64_t, QString> etags; // part number (from 1) to ETag
    int restarts = 0;
    std::int64_t sentBytes = 0;
    QDateTime createdAt;
    std::optional<QDateTime> failedAt;
    std::optional<int> partRun; // unset counts as 0
    std::optional<AudioTrack> audio;
    std::optional<PreparedUpload> upload;
    std::optional<bool> uploadIsSource;
    std::optional<bool> sourceChanged;
    // Failed only on passing trouble (the service or something in between kept failing
    // through every back-off, never saying no): the take goes again at the next start
    // and when the service next answers well.
    std::optional<bool> goesAgain;
    // Failed because the take itself cannot be read (its preparation said so): no retry
    // of the file can send it.
    std::optional<bool> unreadable;
    std::optional<std::vector<QUrl>> partURLs; // part n at n - 1
    std::optional<UploadSource> source;        // unset counts as the center's own copy
    std::optional<OriginalFacts> original;

    // Neither done nor failed.
    bool isOpen() const;
    // The bytes of the parts in `etags`, as `partSize` splits `size`; 0 without a part size.
    std::int64_t storedBytes() const;
    // The job shown for the record, `preparing` left unset for the center to fill in.
    UploadJob job() const;

    // Throws json::DecodingError; see the header comment for what is refused.
    static UploadRecord fromJson(const json::Json& object);
    // Throws json::EncodingError for an invalid date or a number JSON cannot hold.
    json::Json toJson() const;

    friend bool operator==(const UploadRecord&, const UploadRecord&) = default;
};

QString toRaw(UploadRecord::Phase phase);
std::optional<UploadRecord::Phase> uploadRecordPhaseFromRaw(const QString& raw);
QString toRaw(UploadRecord::AudioTrack audio);
std::optional<UploadRecord::AudioTrack> audioTrackFromRaw(const QString& raw);

// The queue file: "uploads.json" in the support folder, a JSON array of records.
namespace UploadRecords {
using File = StoredJSON<std::vector<UploadRecord>>;
inline constexpr const char* fileName = "uploads.json";
} // namespace UploadRecords

// The user texts about the clip's own file, localized with the English text as the key.
namespace UploadWords {
// "Couldn’t find this file. Connect the drive it’s on, then try again."
QString fileMissing();
// "Couldn’t read this file."
QString fileUnreadable();
// "This file changed while it was uploading. Add it again."
QString fileChanged();
} // namespace UploadWords

} // namespace DAVuvuvoziz
