#include "DAVuvuvoziz/uploads/UploadRecord.h"

#include "DAVuvuvoziz/stores/StoredRecordReading.h"
#include "DAVuvuvoziz/stores/UploadCenterWords.h"
#include "DAVuvuvoziz/uploads/PartPlan.h"

#include <array>
#include <limits>
#include <string>
#include <utility>

#include <QCoreApplication>
#include <QUuid>

namespace DAVuvuvoziz {

namespace {

constexpr std::array<std::pair<UploadRecord::Phase, const char*>, 6> phaseWords = {{
    {UploadRecord::Phase::preparing, "preparing"},
    {UploadRecord::Phase::waiting, "waiting"},
    {UploadRecord::Phase::uploading, "uploading"},
    {UploadRecord::Phase::finishing, "finishing"},
    {UploadRecord::Phase::done, "done"},
    {UploadRecord::Phase::failed, "failed"},
}};

constexpr std::array<std::pair<UploadRecord::AudioTrack, const char*>, 3> audioWords = {{
    {UploadRecord::AudioTrack::made, "made"},
    {UploadRecord::AudioTrack::sent, "sent"},
    {UploadRecord::AudioTrack::skipped, "skipped"},
}};

QString readClipId(const json::Json& value)
{
    const auto text = json::read<QString>(value);
    const QUuid uuid(text);
    if (uuid.isNull() || uuid.toString(QUuid::WithoutBraces) != text)
        throw json::DecodingError("expected a canonical lower-case UUID");
    return text;
}

UploadRecord::Phase readPhase(const json::Json& value)
{
    if (const auto phase = caseOf<UploadRecord::Phase>(phaseWords, json::read<QString>(value)))
        return *phase;
    throw json::DecodingError("not an upload phase");
}

UploadRecord::AudioTrack readAudio(const json::Json& value)
{
    if (const auto audio = caseOf<UploadRecord::AudioTrack>(audioWords, json::read<QString>(value)))
        return *audio;
    throw json::DecodingError("not an audio track state");
}

// Part numbers are written in decimal, from 1, without a sign or leading zeros.
std::int64_t readPartNumber(const std::string& name)
{
    bool digits = !name.empty() && name.size() <= 18 && name.front() != '0';
    for (const char c : name)
        digits = digits && c >= '0' && c <= '9';
    if (!digits)
        throw json::DecodingError("a part number is a decimal integer from 1");
    return std::stoll(name);
}

std::map<std::int64_t, QString> readETags(const json::Json& value)
{
    if (!value.is_object())
        json::throwExpected("object", value);
    std::map<std::int64_t, QString> etags;
    for (auto member = value.begin(); member != value.end(); ++member) {
        try {
            etags[readPartNumber(member.key())] = json::read<QString>(member.value());
        } catch (const json::DecodingError& error) {
            // The member name is a number or refused: either way it says nothing private.
            json::rethrowInContext("etags member", error);
        }
    }
    return etags;
}

std::vector<QUrl> readURLs(const json::Json& value)
{
    std::vector<QUrl> urls;
    for (const auto& text : json::read<std::vector<QString>>(value)) {
        const QUrl url(text, QUrl::StrictMode);
        if (!url.isValid() || url.isRelative())
            throw json::DecodingError("expected an absolute URL");
        urls.push_back(url);
    }
    return urls;
}

void put(json::Json& object, const char* key, json::Json value) { object[key] = std::move(value); }

template <typename T, typename Write>
void putOptional(json::Json& object, const char* key, const std::optional<T>& value, Write write)
{
    if (value)
        object[key] = write(*value);
}

template <typename T>
void putOptional(json::Json& object, const char* key, const std::optional<T>& value)
{
    putOptional(object, key, value, [](const T& held) { return json::Json(held); });
}

} // namespace

// MARK: Source

UploadSource UploadSource::fromJson(const json::Json& object)
{
    if (!object.is_object())
        json::throwExpected("object", object);
    if (object.size() != 1)
        throw json::DecodingError("Invalid number of keys found, expected one.");
    if (const json::Json* copy = json::member(object, "engineCopy")) {
        if (!copy->is_object())
            json::throwExpected("object", *copy);
        return engineCopy();
    }
    const json::Json* referenced = json::member(object, "referenced");
    if (!referenced)
        throw json::DecodingError("Invalid number of keys found, expected one.");
    try {
        if (!referenced->is_object())
            json::throwExpected("object", *referenced);
        auto path = json::require<QString>(*referenced, "path");
        const auto text = json::require<QString>(*referenced, "bookmark").toLatin1();
        auto bookmark = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
        if (!bookmark)
            throw json::DecodingError("key \"bookmark\": expected Base64 text");
        return UploadSource::referenced(std::move(path), std::move(*bookmark));
    } catch (const json::DecodingError& error) {
        json::rethrowInContext("key \"referenced\"", error);
    }
}

json::Json UploadSource::toJson() const
{
    json::Json object = json::Json::object();
    if (const auto* file = referencedFile()) {
        json::Json inner = json::Json::object();
        inner["path"] = file->path;
        inner["bookmark"] = QString::fromLatin1(file->bookmark.toBase64());
        object["referenced"] = std::move(inner);
    } else {
        object["engineCopy"] = json::Json::object();
    }
    return object;
}

// MARK: Record

UploadRecord UploadRecord::fromJson(const json::Json& object)
{
    if (!object.is_object())
        json::throwExpected("object", object);
    UploadRecord record;
    record.id = readMember(object, "id", readClipId);
    record.name = json::require<QString>(object, "name");
    record.size = json::require<std::int64_t>(object, "size");
    record.contentType = json::require<QString>(object, "contentType");
    record.fileExtension = json::require<QString>(object, "fileExtension");
    record.durationSeconds = json::optional<double>(object, "durationSeconds");
    record.groupId = json::optional<QString>(object, "videoId");
    record.tagIds = json::require<std::vector<QString>>(object, "brandIds");
    record.assetIdentifier = json::optional<QString>(object, "assetIdentifier");
    record.phase = readMember(object, "phase", readPhase);
    record.message = json::optional<QString>(object, "message");
    record.uploadId = json::optional<QString>(object, "uploadId");
    record.droppedUploadId = json::optional<QString>(object, "droppedUploadId");
    record.isStarted = json::require<bool>(object, "isStarted");
    record.startSent = json::optional<bool>(object, "startSent");
    record.uploadToken = json::optional<QString>(object, "uploadToken");
    record.partSize = json::optional<std::int64_t>(object, "partSize");
    record.crc32 = json::optional<std::uint32_t>(object, "crc32");
    record.hasPoster = json::require<bool>(object, "hasPoster");
    record.etags = readMember(object, "etags", readETags);
    record.restarts = json::require<int>(object, "restarts");
    record.sentBytes = json::require<std::int64_t>(object, "sentBytes");
    record.createdAt = readMember(object, "createdAt", StoredDate::decode);
    record.failedAt = readOptionalMember(object, "failedAt", StoredDate::decode);
    record.partRun = json::optional<int>(object, "partRun");
    record.audio = readOptionalMember(object, "audio", readAudio);
    record.upload = readOptionalMember(object, "upload", PreparedUpload::fromJson);
    record.uploadIsSource = json::optional<bool>(object, "uploadIsSource");
    record.sourceChanged = json::optional<bool>(object, "sourceChanged");
    record.goesAgain = json::optional<bool>(object, "goesAgain");
    record.unreadable = json::optional<bool>(object, "unreadable");
    record.partURLs = readOptionalMember(object, "partURLs", readURLs);
    record.source = readOptionalMember(object, "source", UploadSource::fromJson);
    record.original = readOptionalMember(object, "original", OriginalFacts::fromJson);
    return record;
}

json::Json UploadRecord::toJson() const
{
    json::Json object = json::Json::object();
    put(object, "id", id);
    put(object, "name", name);
    put(object, "size", size);
    put(object, "contentType", contentType);
    put(object, "fileExtension", fileExtension);
    putOptional(object, "durationSeconds", durationSeconds);
    putOptional(object, "videoId", groupId);
    put(object, "brandIds", tagIds);
    putOptional(object, "assetIdentifier", assetIdentifier);
    put(object, "phase", toRaw(phase));
    putOptional(object, "message", message);
    putOptional(object, "uploadId", uploadId);
    putOptional(object, "droppedUploadId", droppedUploadId);
    put(object, "isStarted", isStarted);
    putOptional(object, "startSent", startSent);
    putOptional(object, "uploadToken", uploadToken);
    putOptional(object, "partSize", partSize);
    putOptional(object, "crc32", crc32);
    put(object, "hasPoster", hasPoster);
    json::Json tags = json::Json::object();
    for (const auto& [part, etag] : etags)
        tags[std::to_string(part)] = etag;
    put(object, "etags", std::move(tags));
    put(object, "restarts", restarts);
    put(object, "sentBytes", sentBytes);
    put(object, "createdAt", StoredDate::encode(createdAt));
    putOptional(object, "failedAt", failedAt, StoredDate::encode);
    putOptional(object, "partRun", partRun);
    putOptional(object, "audio", audio, [](AudioTrack track) { return json::Json(toRaw(track)); });
    putOptional(object, "upload", upload, [](const PreparedUpload& prepared) { return prepared.toJson(); });
    putOptional(object, "uploadIsSource", uploadIsSource);
    putOptional(object, "sourceChanged", sourceChanged);
    putOptional(object, "goesAgain", goesAgain);
    putOptional(object, "unreadable", unreadable);
    putOptional(object, "partURLs", partURLs, [](const std::vector<QUrl>& urls) {
        json::Json array = json::Json::array();
        for (const auto& url : urls)
            array.push_back(url.toString(QUrl::FullyEncoded));
        return array;
    });
    putOptional(object, "source", source, [](const UploadSource& place) { return place.toJson(); });
    putOptional(object, "original", original, [](const OriginalFacts& facts) { return facts.toJson(); });
    return object;
}

bool UploadRecord::isOpen() const { return phase != Phase::done && phase != Phase::failed; }

std::int64_t UploadRecord::storedBytes() const
{
    if (!partSize)
        return 0;
    const PartPlan plan{.size = size, .partSize = *partSize};
    std::int64_t total = 0;
    for (const auto& entry : etags) {
        const std::int64_t length = plan.length(entry.first);
        // Each part is at most the file's size, but a damaged record may list many.
        total = length > std::numeric_limits<std::int64_t>::max() - total ? std::numeric_limits<std::int64_t>::max()
                                                                           : total + length;
    }
    return total;
}

UploadJob UploadRecord::job() const
{
    UploadJob shown{.id = id, .name = name, .size = size, .groupId = groupId, .phase = {}, .hasPoster = hasPoster,
                    .preparing = std::nullopt, .problem = std::nullopt};
    switch (phase) {
    case Phase::preparing:
        shown.phase = UploadPhase::queued();
        break;
    case Phase::waiting:
        shown.phase = sentBytes >= 1 ? UploadPhase::uploading(sentBytes) : UploadPhase::queued();
        shown.problem = message;
        break;
    case Phase::uploading:
        shown.phase = UploadPhase::uploading(sentBytes);
        break;
    case Phase::finishing:
        shown.phase = UploadPhase::finishing();
        break;
    case Phase::done:
        shown.phase = UploadPhase::done();
        break;
    case Phase::failed:
        shown.phase = UploadPhase::failed(
            message.value_or(UploadCenterWords::didNotUpload()));
        shown.goesAgain = goesAgain.value_or(false);
        shown.unreadable = unreadable.value_or(false);
        break;
    }
    return shown;
}

QString toRaw(UploadRecord::Phase phase) { return wordOf(phaseWords, phase); }

std::optional<UploadRecord::Phase> uploadRecordPhaseFromRaw(const QString& raw)
{
    return caseOf<UploadRecord::Phase>(phaseWords, raw);
}

QString toRaw(UploadRecord::AudioTrack audio) { return wordOf(audioWords, audio); }

std::optional<UploadRecord::AudioTrack> audioTrackFromRaw(const QString& raw)
{
    return caseOf<UploadRecord::AudioTrack>(audioWords, raw);
}

// MARK: Words

namespace UploadWords {

QString fileMissing()
{
    return QCoreApplication::translate("DAVuvuvoziz", "Couldn’t find this file. Connect the drive it’s on, then try again.");
}

QString fileUnreadable() { return QCoreApplication::translate("DAVuvuvoziz", "Couldn’t read this file."); }

QString fileChanged()
{
    return QCoreApplication::translate("DAVuvuvoziz", "This file changed while it was uploading. Add it again.");
}

} // namespace UploadWords

} // namespace DAVuvuvoziz
