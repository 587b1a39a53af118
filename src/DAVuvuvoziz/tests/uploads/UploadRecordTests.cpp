/*
 * Pins down how an UploadRecord is stored as JSON and what it reports about itself. fullRecord and
 * minimalRecord are the two extremes, every field set and only the required keys, and the JSON
 * tests start from one of them. Encoding and decoding go through UploadRecords::File, in memory
 * with encodeDocument and decodeDocument or on disk with save and load. The last two tests leave
 * JSON aside and check storedBytes, job and isOpen, which derive their answers from the fields.
 */
#include "DAVuvuvoziz/uploads/UploadRecord.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <sys/stat.h>

#include <functional>
#include <limits>
#include <string>

using namespace DAVuvuvoziz;
using Phase = UploadRecord::Phase;

namespace {

// Lower case and without braces, as the decoder demands; the upper-case and braced forms are
// refused further down.
const QString clipId = QStringLiteral("6f1c2a4e-93b0-4c1d-8e2f-0a1b2c3d4e5f");

// In UTC, so the date text expected below doesn't depend on the machine's time zone.
QDateTime at(int hour, int minute, int second, int ms = 0)
{
    return QDateTime(QDate(2025, 3, 1), QTime(hour, minute, second, ms), Qt::UTC);
}

// Every field set, as a record of a referenced file that is halfway through its parts.
UploadRecord fullRecord()
{
    UploadRecord record;
    record.id = clipId;
    record.name = QStringLiteral("Beach take.mov");
    record.size = 10;
    record.contentType = QStringLiteral("video/mp4");
    record.fileExtension = QStringLiteral("mov");
    record.durationSeconds = 12.5;
    record.groupId = QStringLiteral("A");
    record.tagIds = {QStringLiteral("t1"), QStringLiteral("t2")};
    record.assetIdentifier = QStringLiteral("asset/1");
    record.phase = Phase::uploading;
    record.message = QStringLiteral("Waiting for a connection…");
    record.uploadId = QStringLiteral("up-2");
    record.droppedUploadId = QStringLiteral("up-1");
    record.isStarted = true;
    record.startSent = true;
    record.uploadToken = QStringLiteral("token");
    record.partSize = 4;
    // The largest 32-bit value, which would come back changed if it passed through a signed 32-bit
    // integer.
    record.crc32 = 0xFFFFFFFFu;
    record.hasPoster = true;
    // The quotes are part of the etag and must be kept. Part 12 checks a number of two digits as a
    // JSON key.
    record.etags = {{1, QStringLiteral("\"e1\"")}, {12, QStringLiteral("\"e12\"")}};
    record.restarts = 1;
    record.sentBytes = 8;
    record.createdAt = at(9, 30, 0);
    record.failedAt = at(9, 31, 0);
    record.partRun = 2;
    record.audio = UploadRecord::AudioTrack::made;
    record.upload = PreparedUpload{QStringLiteral("working.mp4"), QStringLiteral("video/mp4")};
    record.uploadIsSource = false;
    record.sourceChanged = false;
    record.unreadable = true;
    record.partURLs = std::vector<QUrl>{QUrl(QStringLiteral("https://parts.example.com/1?sig=a%2Fb"))};
    // The length is passed because the bytes begin with a zero, which would otherwise end the text
    // at once. In Base64 they are AAH+, whose plus sign tells the standard alphabet from the URL
    // one.
    record.source = UploadSource::referenced(QStringLiteral("/home/me/Beach take.mov"), QByteArray("\x00\x01\xfe", 3));
    record.original = OriginalFacts{QStringLiteral("Beach take.mov"), 10, 12.5, at(8, 0, 0),
                                    OriginalFingerprint{QString(64, QLatin1Char('a'))}};
    return record;
}

// A record with only its required keys, as intake first saves it.
json::Json minimalRecord()
{
    // Built from text and not from an UploadRecord, so the expected keys don't depend on the
    // encoder being tested.
    return json::parse(R"({"id":"6f1c2a4e-93b0-4c1d-8e2f-0a1b2c3d4e5f","name":"Take.mov","size":0,
        "contentType":"video/quicktime","fileExtension":"mov","brandIds":[],"phase":"preparing",
        "isStarted":false,"hasPoster":false,"etags":{},"restarts":0,"sentBytes":0,
        "createdAt":"2025-03-01T09:30:00Z"})");
}

// Goes through bytes, as a file's contents would. A failure gives nullopt and its reason is
// dropped.
std::optional<std::vector<UploadRecord>> readFile(const json::Json& array)
{
    return UploadRecords::File::decodeDocument(QByteArray::fromStdString(json::dump(array))).document;
}

} // namespace

TEST(UploadRecord, EveryFieldSurvivesTheFileUnderItsOwnKey)
{
    const UploadRecord record = fullRecord();
    // The same record twice: decoding doesn't demand distinct ids.
    const QByteArray bytes = UploadRecords::File::encodeDocument({record, record});
    const auto back = UploadRecords::File::decodeDocument(bytes);
    ASSERT_TRUE(back.document) << back.failure->message.toStdString();
    EXPECT_EQ(*back.document, (std::vector<UploadRecord>{record, record}));

    const json::Json written = json::parse(bytes)[0];
    // groupId and tagIds are stored as videoId and brandIds. Renaming a key would lose the value
    // in saved files or, for the required brandIds, make them unreadable.
    EXPECT_EQ(written["videoId"], "A");
    EXPECT_FALSE(written.contains("groupId"));
    EXPECT_EQ(written["brandIds"], json::parse(R"(["t1","t2"])"));
    EXPECT_FALSE(written.contains("tagIds"));
    EXPECT_EQ(written["etags"], json::parse(R"({"1":"\"e1\"","12":"\"e12\""})"));
    EXPECT_EQ(written["createdAt"], "2025-03-01T09:30:00Z");
    EXPECT_EQ(written["source"], json::parse(R"({"referenced":{"path":"/home/me/Beach take.mov","bookmark":"AAH+"}})"));
    EXPECT_EQ(written["crc32"], 4294967295u);
    EXPECT_EQ(written["phase"], "uploading");
    EXPECT_EQ(written["audio"], "made");
    EXPECT_EQ(written["unreadable"], true);
    // fullRecord sets 33 fields and each has one key, those set to false included. A new field
    // needs a value in fullRecord and a higher count here, or its round trip goes untested.
    EXPECT_EQ(written.size(), 33u);

    UploadRecord copy = record;
    copy.source = UploadSource::engineCopy();
    // This kind of source carries no data, yet it is written as a member with an empty object,
    // since the member's name tells the kinds apart.
    EXPECT_EQ(copy.toJson()["source"], json::parse(R"({"engineCopy":{}})"));
    EXPECT_EQ(UploadRecord::fromJson(copy.toJson()), copy);
}

TEST(UploadRecord, OptionalKeysMayBeMissingAndAreNeverWrittenAsNull)
{
    json::Json withExtra = minimalRecord();
    // Unknown keys are ignored on reading, so this record comes out equal to the plain one.
    withExtra["comesFromANewerVersion"] = json::parse(R"({"x":[1]})");
    const auto records = readFile(json::Json::array({minimalRecord(), withExtra}));
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 2u);
    const UploadRecord& record = records->front();
    EXPECT_EQ(record, records->back());
    EXPECT_FALSE(record.groupId || record.assetIdentifier || record.audio || record.upload || record.source ||
                 record.original || record.failedAt || record.partURLs || record.partSize || record.crc32);
    EXPECT_EQ(record.toJson(), minimalRecord()); // same keys, same order, nothing null
}

TEST(UploadRecord, OneBadRecordMakesTheWholeFileUnreadable)
{
    struct Case {
        const char* what;
        std::function<void(json::Json&)> spoil;
    };
    // Each case spoils one thing in a valid record. Part numbers must be whole, at least 1 and
    // within 64 bits; crc32 4294967296 is one more than 32 bits hold; the strict id form also
    // keeps path text out of it.
    const std::vector<Case> cases = {
        {"no brandIds", [](json::Json& r) { r.erase("brandIds"); }},
        {"no isStarted", [](json::Json& r) { r.erase("isStarted"); }},
        {"no createdAt", [](json::Json& r) { r.erase("createdAt"); }},
        {"size as text", [](json::Json& r) { r["size"] = "10"; }},
        {"unknown phase", [](json::Json& r) { r["phase"] = "paused"; }},
        {"unknown audio", [](json::Json& r) { r["audio"] = "loud"; }},
        {"part name x", [](json::Json& r) { r["etags"] = json::parse(R"({"1":"a","x":"b"})"); }},
        {"part 0", [](json::Json& r) { r["etags"] = json::parse(R"({"0":"a"})"); }},
        {"part -1", [](json::Json& r) { r["etags"] = json::parse(R"({"-1":"a"})"); }},
        {"part beyond 64 bits", [](json::Json& r) { r["etags"] = json::parse(R"({"99999999999999999999":"a"})"); }},
        {"etag a number", [](json::Json& r) { r["etags"] = json::parse(R"({"1":7})"); }},
        {"crc32 beyond 32 bits", [](json::Json& r) { r["crc32"] = 4294967296LL; }},
        {"id upper case", [](json::Json& r) { r["id"] = "6F1C2A4E-93B0-4C1D-8E2F-0A1B2C3D4E5F"; }},
        {"id in braces", [](json::Json& r) { r["id"] = "{6f1c2a4e-93b0-4c1d-8e2f-0a1b2c3d4e5f}"; }},
        {"id a path", [](json::Json& r) { r["id"] = "../../.ssh"; }},
        {"relative part URL", [](json::Json& r) { r["partURLs"] = json::parse(R"(["/parts/1"])"); }},
        {"unreadable date", [](json::Json& r) { r["createdAt"] = "yesterday"; }},
        {"bookmark not Base64", [](json::Json& r) { r["source"] = json::parse(R"({"referenced":{"path":"/a","bookmark":"%%"}})"); }},
        {"upload without contentType", [](json::Json& r) { r["upload"] = json::parse(R"({"fileName":"w.mp4"})"); }},
    };
    for (const auto& c : cases) {
        // The spoiled record follows a good one, so a nullopt shows that the good one isn't handed
        // back alone.
        json::Json spoiled = minimalRecord();
        c.spoil(spoiled);
        EXPECT_FALSE(readFile(json::Json::array({minimalRecord(), spoiled}))) << c.what;
    }
    EXPECT_FALSE(readFile(minimalRecord())) << "a record outside an array";
}

TEST(UploadRecord, ASourceHasExactlyOneMember)
{
    // No member, two members and one unknown member end in the same message, so an unknown name
    // doesn't count as a member.
    for (const char* source : {R"({})", R"({"engineCopy":{},"referenced":{"path":"/a","bookmark":""}})", R"({"other":{}})"}) {
        json::Json record = minimalRecord();
        record["source"] = json::parse(source);
        try {
            (void)UploadRecord::fromJson(record);
            // Reached only when fromJson accepts the source. EXPECT_THROW would not do here,
            // because the message is checked as well.
            ADD_FAILURE() << source;
        } catch (const json::DecodingError& error) {
            EXPECT_NE(std::string(error.what()).find("Invalid number of keys found, expected one."), std::string::npos)
                << error.what();
        }
    }
}

TEST(UploadRecord, TheFileKeepsWholeSecondsIsPrivateAndIsSetAsideWhenUnreadable)
{
    QTemporaryDir folder;
    // The support folder doesn't exist yet, so save has to create it.
    const QString path = folder.filePath(QStringLiteral("support/uploads.json"));
    const UploadRecords::File file(path);
    UploadRecord record = fullRecord();
    // The 750 ms are cut off, not rounded up to the next second, so a record with milliseconds is
    // not equal to itself after a reload.
    record.createdAt = at(9, 30, 0, 750);
    file.save({record});

    const auto back = file.load();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->front().createdAt, at(9, 30, 0));
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // A damaged queue is kept aside for a look, never replaced by an empty one unseen.
    QFile damaged(path);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Well-formed JSON whose record is refused, so the load fails without a syntax error.
    damaged.write(R"([{"id":"../../x"}])");
    damaged.close();
    // load gives nullopt and moves the file as well: its path is free afterwards, and one
    // uploads.json.damaged-* file lies beside it.
    EXPECT_FALSE(file.load());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(QDir(folder.filePath(QStringLiteral("support"))).entryList({QStringLiteral("uploads.json.damaged-*")}).size(), 1);
}

TEST(UploadRecord, StoredBytesCountTheStoredPartsAsThePartSizeSplitsTheFile)
{
    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    struct Case {
        std::int64_t size;
        std::optional<std::int64_t> partSize;
        std::vector<std::int64_t> parts;
        std::int64_t stored;
    };
    // With 10 bytes in parts of 4, part 1 holds 4 and part 3 the last 2, together 6. As most is
    // odd, two parts of most / 2 leave one byte for part 3; adding a full part size to that part's
    // start would overflow. The neighbouring offsets of the last case are too large for a double
    // to tell apart.
    const std::vector<Case> cases = {
        {10, 4, {1, 3}, 6},          // the last part is short
        {10, std::nullopt, {1}, 0},  // no link yet
        {10, 4, {4, 99}, 0},         // parts past the end hold nothing
        {most, most / 2, {1, 2, 3}, most}, // the sum stays in range
        {most, 1, {most / 2, most / 2 + 1}, 2}, // far offsets stay exact
    };
    for (const auto& c : cases) {
        UploadRecord record;
        record.size = c.size;
        record.partSize = c.partSize;
        for (const auto part : c.parts)
            record.etags[part] = QStringLiteral("e");
        EXPECT_EQ(record.storedBytes(), c.stored) << c.size << " " << c.parts.size();
    }
}

TEST(UploadRecord, TheJobShowsThePhaseAndAWaitingRecordsProblem)
{
    struct Case {
        Phase phase;
        std::int64_t sent;
        std::optional<QString> message;
        UploadPhase shown;
        std::optional<QString> problem;
    };
    const QString wait = QStringLiteral("Waiting for a connection…");
    // A waiting record shows as queued until bytes were sent, then as uploading with their count,
    // and its message becomes the job's problem. A failed record's message goes into the phase
    // instead, with a standard text when there is none; a done record's message is dropped.
    const std::vector<Case> cases = {
        {Phase::preparing, 0, std::nullopt, UploadPhase::queued(), std::nullopt},
        {Phase::waiting, 0, wait, UploadPhase::queued(), wait},
        {Phase::waiting, 5, wait, UploadPhase::uploading(5), wait},
        {Phase::uploading, 0, std::nullopt, UploadPhase::uploading(0), std::nullopt},
        {Phase::finishing, 10, std::nullopt, UploadPhase::finishing(), std::nullopt},
        {Phase::done, 10, wait, UploadPhase::done(), std::nullopt},
        {Phase::failed, 3, std::nullopt, UploadPhase::failed(QStringLiteral("This clip didn't upload. Try again.")), std::nullopt},
        {Phase::failed, 3, QStringLiteral("Too big."), UploadPhase::failed(QStringLiteral("Too big.")), std::nullopt},
    };
    for (const auto& c : cases) {
        // The full record brings unreadable = true into every case, which the check on
        // job.unreadable below relies on.
        UploadRecord record = fullRecord();
        record.phase = c.phase;
        record.sentBytes = c.sent;
        record.message = c.message;
        const UploadJob job = record.job();
        EXPECT_EQ(job.phase, c.shown) << toRaw(c.phase).toStdString();
        EXPECT_EQ(job.problem, c.problem) << toRaw(c.phase).toStdString();
        EXPECT_EQ(job.preparing, std::nullopt);
        // The record is marked unreadable; only a failed one's job says so.
        EXPECT_EQ(job.unreadable, c.phase == Phase::failed) << toRaw(c.phase).toStdString();
        EXPECT_EQ(record.isOpen(), c.phase != Phase::done && c.phase != Phase::failed);
    }
    const UploadJob job = fullRecord().job();
    EXPECT_EQ(job.id, clipId);
    EXPECT_EQ(job.name, QStringLiteral("Beach take.mov"));
    EXPECT_EQ(job.size, 10);
    EXPECT_EQ(job.groupId, QStringLiteral("A"));
    EXPECT_TRUE(job.hasPoster);
}
