#include "DAVuvuvoziz/stores/OriginalFacts.h"
#include "DAVuvuvoziz/uploads/OriginalFileReader.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

using namespace DAVuvuvoziz;

namespace {

constexpr std::int64_t MiB = OriginalFingerprint::sampleSpan;

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return file.fileName();
}

// A reader that gives at most `cap` bytes of a range and then nothing, as a short file would.
class ShortReader final : public OriginalFileReading {
public:
    QByteArray read(const QUrl&, std::int64_t start, std::int64_t end) const override
    {
        if (start > 0)
            throw OriginalFileError::endedEarly();
        if (end - start > 4)
            throw OriginalFileError::endedEarly();
        return QByteArray(static_cast<qsizetype>(end - start), 'a');
    }
};

TEST(OriginalFingerprint, SampledRangesCoverHeadAndTailWithoutOverlap)
{
    using Ranges = std::vector<std::pair<std::int64_t, std::int64_t>>;
    EXPECT_EQ(OriginalFingerprint::sampledRanges(0), Ranges{});
    EXPECT_EQ(OriginalFingerprint::sampledRanges(5), (Ranges{{0, 5}}));
    EXPECT_EQ(OriginalFingerprint::sampledRanges(MiB), (Ranges{{0, MiB}}));
    EXPECT_EQ(OriginalFingerprint::sampledRanges(MiB + 1), (Ranges{{0, MiB}, {MiB, MiB + 1}}));
    EXPECT_EQ(OriginalFingerprint::sampledRanges(2 * MiB + 1), (Ranges{{0, MiB}, {MiB + 1, 2 * MiB + 1}}));
}

TEST(OriginalFingerprint, HashesSizeFirstThenTheSampledBytes)
{
    QTemporaryDir dir;
    QByteArray bytes(3 * MiB, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    const QString path = writeFile(dir, "take.mov", bytes);
    const QUrl url = QUrl::fromLocalFile(path);
    OriginalFileReader reader;
    const auto fingerprint = OriginalFingerprint::make(url, bytes.size(), reader);

    QCryptographicHash expected(QCryptographicHash::Sha256);
    const char size[8] = {0, 0, 0, 0, 0, 0x30, 0, 0};
    expected.addData(QByteArrayView(size, 8));
    expected.addData(bytes.left(MiB));
    expected.addData(bytes.right(MiB));
    EXPECT_EQ(fingerprint.wire, QString::fromLatin1(expected.result().toHex()));
    EXPECT_EQ(OriginalFingerprint::fromWire(fingerprint.wire), fingerprint);

    // Only the sampled bytes count, and the size does: a change in the middle is not seen,
    // a different size is.
    bytes[static_cast<qsizetype>(MiB + 10)] = 'z';
    writeFile(dir, "take.mov", bytes);
    EXPECT_EQ(OriginalFingerprint::make(url, bytes.size(), reader), fingerprint);
    const QString longer = writeFile(dir, "longer.mov", bytes + QByteArray(1, '\0'));
    EXPECT_NE(OriginalFingerprint::make(QUrl::fromLocalFile(longer), bytes.size() + 1, reader), fingerprint);
}

TEST(OriginalFingerprint, ReadingFailures)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "take.mov", QByteArray(100, 'x'));
    const QUrl url = QUrl::fromLocalFile(path);
    OriginalFileReader reader;
    ASSERT_EQ(::symlink(path.toLocal8Bit().constData(), dir.filePath("link.mov").toLocal8Bit().constData()), 0);

    const auto failure = [&](const std::function<void()>& body) -> std::optional<OriginalFileError> {
        try {
            body();
        } catch (const OriginalFileError& error) {
            return error;
        }
        return std::nullopt;
    };
    EXPECT_EQ(failure([&] { OriginalFingerprint::make(url, 0, ShortReader{}); }), OriginalFileError::noFacts());
    EXPECT_EQ(failure([&] { OriginalFingerprint::make(url, 101, reader); }), OriginalFileError::endedEarly());
    EXPECT_EQ(failure([&] { OriginalFingerprint::make(url, 100, ShortReader{}); }), OriginalFileError::endedEarly());
    EXPECT_EQ(failure([&] { reader.read(QUrl::fromLocalFile(dir.filePath("link.mov")), 0, 1); }),
              OriginalFileError::notOpened(ELOOP));
    EXPECT_EQ(failure([&] { reader.read(QUrl::fromLocalFile(dir.filePath("gone.mov")), 0, 1); }),
              OriginalFileError::notOpened(ENOENT));
    EXPECT_EQ(failure([&] { reader.read(QUrl::fromLocalFile(dir.path()), 0, 1); }), OriginalFileError::notARegularFile());
    EXPECT_EQ(reader.read(url, 98, 100), QByteArray(2, 'x'));
}

TEST(OriginalFingerprint, WireFormIsStrict)
{
    const QString good(64, u'a');
    EXPECT_TRUE(OriginalFingerprint::fromWire(good));
    for (const QString& bad : {QString(63, u'a'), QString(65, u'a'), QString(64, u'A'), QString(63, u'a') + u'é',
                               QString(63, u'a') + u'g', QString()})
        EXPECT_FALSE(OriginalFingerprint::fromWire(bad)) << bad.toStdString();
}

TEST(OriginalFacts, JsonNeedsEveryKeyAndAValidFingerprint)
{
    const char* text = R"({"fileName":"a.mov","byteSize":5,"durationSeconds":1.5,"modifiedAt":"2024-01-02T03:04:05Z","fingerprint":"%1"})";
    const QString good = QString::fromUtf8(text).arg(QString(64, u'0'));
    const auto facts = OriginalFacts::fromJson(json::parse(good.toUtf8()));
    EXPECT_EQ(facts.byteSize, 5);
    EXPECT_EQ(OriginalFacts::fromJson(facts.toJson()), facts);
    for (const char* key : {"fileName", "byteSize", "durationSeconds", "modifiedAt", "fingerprint"}) {
        auto object = json::parse(good.toUtf8());
        object.erase(key);
        EXPECT_THROW(OriginalFacts::fromJson(object), json::DecodingError) << key;
    }
    try {
        OriginalFacts::fromJson(json::parse(QString::fromUtf8(text).arg(QString(64, u'F')).toUtf8()));
        ADD_FAILURE();
    } catch (const json::DecodingError& error) {
        EXPECT_NE(std::string(error.what()).find("A fingerprint is 64 lowercase hex characters"), std::string::npos);
    }
    const OriginalSpec spec{"c", "A.MOV", 7};
    EXPECT_EQ(OriginalSpec::fromJson(spec.toJson()), spec);
    EXPECT_THROW(OriginalSpec::fromJson(json::parse(R"({"clipId":"c","name":"n"})")), json::DecodingError);
}

TEST(OriginalFileReader, FactsOfARealMovieAndOfFilesThatAreNot)
{
    QTemporaryDir dir;
    const QString movie = dir.filePath("Take 1.mp4");
    media::testing::writeTestMedia(movie, {.frameCount = 30, .frameRate = 30});
    auto reader = std::make_shared<OriginalFileReader>();
    const auto facts = runtime::test::runTask([&]() { return OriginalFileReader::facts(QUrl::fromLocalFile(movie), reader); });
    EXPECT_EQ(facts.fileName, "Take 1.mp4");
    EXPECT_EQ(facts.byteSize, QFileInfo(movie).size());
    EXPECT_NEAR(facts.durationSeconds, 1.0, 0.05);
    EXPECT_EQ(facts.modifiedAt.toSecsSinceEpoch(), QFileInfo(movie).lastModified().toSecsSinceEpoch());
    EXPECT_EQ(facts.fingerprint, OriginalFingerprint::make(QUrl::fromLocalFile(movie), facts.byteSize, *reader));

    const QString empty = writeFile(dir, "empty.mov", {});
    EXPECT_THROW(runtime::test::runTask([&]() { return OriginalFileReader::facts(QUrl::fromLocalFile(empty), reader); }),
                 OriginalFileError);
    const QString text = writeFile(dir, "notes.mov", "just some words, not a movie");
    EXPECT_ANY_THROW(runtime::test::runTask([&]() { return OriginalFileReader::movieDuration(QUrl::fromLocalFile(text)); }));
    EXPECT_THROW(runtime::test::runTask([&]() { return OriginalFileReader::facts(QUrl::fromLocalFile(dir.filePath("gone")), reader); }),
                 std::system_error);
}

} // namespace

namespace {

// A take cut at half its bytes, whatever its container, is refused as unreadable; one whose
// file states a length past the longest take is refused as too long, before its pictures
// are read.
TEST(OriginalFileReader, TakesCutInHalfAndTakesPastTheLongestAreRefused)
{
    QTemporaryDir dir;
    auto reader = std::make_shared<OriginalFileReader>();
    const auto factsOf = [&](const QString& path) {
        return runtime::test::runTask([&]() { return OriginalFileReader::facts(QUrl::fromLocalFile(path), reader); });
    };
    const struct {
        const char* extension;
        QStringList codecs;
    } containers[] = {
        {"mkv", {"-c:v", "libx264", "-c:a", "aac"}},
        {"webm", {"-c:v", "libvpx-vp9", "-deadline", "realtime", "-c:a", "libopus"}},
        {"avi", {"-c:v", "mpeg4", "-c:a", "mp3"}},
    };
    for (const auto& container : containers) {
        SCOPED_TRACE(container.extension);
        const QString good = dir.filePath(QStringLiteral("good.%1").arg(container.extension));
        ASSERT_EQ(media::testing::runFfmpeg(QStringList{"-f", "lavfi", "-i", "testsrc2=size=320x180:rate=30:duration=4",
                                                        "-f", "lavfi", "-i", "sine=frequency=440:duration=4", "-g", "30"}
                                            + container.codecs + QStringList{good}),
                  QString());
        EXPECT_NEAR(factsOf(good).durationSeconds, 4.0, 0.05);
        const QString half = dir.filePath(QStringLiteral("half.%1").arg(container.extension));
        media::testing::writeCutFile(good, half, 0.5);
        EXPECT_ANY_THROW(factsOf(half));
    }

    // Seven hours of a still picture, one a minute.
    const QString day = dir.filePath("day.mp4");
    ASSERT_EQ(media::testing::runFfmpeg({"-f", "lavfi", "-i", "color=c=black:s=64x64:r=1/60", "-t", "25200", "-c:v",
                                         "libx264", "-preset", "ultrafast", day}),
              QString());
    try {
        factsOf(day);
        ADD_FAILURE() << "a take of 7 hours was taken";
    } catch (const OriginalFileError& error) {
        EXPECT_EQ(error.kind(), OriginalFileError::Kind::tooLong);
    }
}

} // namespace
