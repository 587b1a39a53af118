/*
 * Writes CAF files into a temporary directory and reads them back, through the project's own
 * reader and through libavformat. The accepting tests compare lengths, samples and duration with
 * what was written. The refusing tests hand the reader altered bytes or paths that are not regular
 * files, and expect an AudioFileError with a particular code. Each test gets its own fixture and
 * so its own directory, which lets file names repeat between tests without clashing.
 */
#include "platform/audio/AudioFileError.h"
#include "platform/audio/CafReader.h"
#include "platform/audio/CafWriter.h"
#include "platform/media/Asset.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <bit>
#include <cmath>
#include <limits>

#include <sys/stat.h>

using audio::AudioFileError;
using audio::CafReader;
using audio::CafWriter;

namespace {

class CafFileTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    // Removes the directory and its contents when the fixture is destroyed, so no test deletes its
    // own files.
    QTemporaryDir dir_;
};

// Values that must survive bit for bit, odd ones included.
std::vector<float> awkwardSamples(int n)
{
    std::vector<float> samples;
    const float special[] = {0.0f, -0.0f, 1.0f, -1.0f, 1e-42f, std::numeric_limits<float>::max(),
                             std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()};
    for (int i = 0; i < n; ++i)
        samples.push_back(i < 8 ? special[i] : std::sin(float(i) * 0.37f) * 0.73f);
    return samples;
}

TEST_F(CafFileTest, ReadsBackBitForBitInPiecesOfAnySize)
{
    const auto left = awkwardSamples(100'003);
    // The reversed copy makes the channels differ, so swapping them would show, and it puts the
    // special values at the very end of the right channel.
    std::vector<float> right(left.rbegin(), left.rend());
    {
        CafWriter writer(path("a.caf"), 2, 48000);
        writer.write({std::vector<float>(left.begin(), left.begin() + 70'000),
                      std::vector<float>(right.begin(), right.begin() + 70'000)});
        writer.write({std::vector<float>(left.begin() + 70'000, left.end()),
                      std::vector<float>(right.begin() + 70'000, right.end())});
        writer.close();
    }
    CafReader reader(path("a.caf"));
    EXPECT_EQ(reader.channels(), 2);
    EXPECT_EQ(reader.sampleRate(), 48000);
    ASSERT_EQ(reader.length(), 100'003);
    std::vector<float> readLeft, readRight;
    // The reads split at frame 65536 and the writes at 70000, so the second read, of 34467 frames,
    // spans the seam between the two writes.
    while (reader.framePosition() < reader.length()) {
        const auto chunk = reader.read(65536);
        readLeft.insert(readLeft.end(), chunk[0].begin(), chunk[0].end());
        readRight.insert(readRight.end(), chunk[1].begin(), chunk[1].end());
    }
    // At the end of the file a read gives empty channels rather than an error, and the channel
    // vectors are still there to index.
    EXPECT_TRUE(reader.read(10)[0].empty());
    ASSERT_EQ(readLeft.size(), left.size());
    for (std::size_t i = 0; i < left.size(); ++i) {
        // Comparing floats would fail on NaN, which never equals itself, and would let -0.0 pass
        // for 0.0, hence the comparison of bit patterns.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(readLeft[i]), std::bit_cast<std::uint32_t>(left[i])) << i;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(readRight[i]), std::bit_cast<std::uint32_t>(right[i])) << i;
    }
}

TEST_F(CafFileTest, AnUnclosedOrEmptyFileStaysReadable)
{
    {
        // Destroyed without close() or any write, this must still leave a file that opens with
        // length 0.
        CafWriter writer(path("empty.caf"), 1, 48000);
    }
    EXPECT_EQ(CafReader(path("empty.caf")).length(), 0);

    CafWriter open(path("open.caf"), 1, 48000);
    open.write({std::vector<float>(1000, 0.25f)});
    // Not closed yet: the data runs to the end of the file.
    CafReader reader(path("open.caf"));
    // The writer is still alive here, so the samples must reach the file during write() and not
    // wait for close().
    EXPECT_EQ(reader.length(), 1000);
    EXPECT_EQ(reader.read(5)[0], std::vector<float>(5, 0.25f));
}

TEST_F(CafFileTest, LibavformatReadsTheFilesAsAudio)
{
    {
        CafWriter writer(path("t.caf"), 2, 48000);
        writer.write({std::vector<float>(24000, 0.1f), std::vector<float>(24000, -0.1f)});
        writer.close();
    }
    auto asset = media::Asset::make(QUrl::fromLocalFile(path("t.caf")));
    const auto tracks = runtime::test::runTask([asset] { return asset->loadTracks(media::MediaType::audio); });
    ASSERT_EQ(tracks.size(), 1u);
    // 24000 frames at 48000 per second last half a second.
    EXPECT_DOUBLE_EQ(tracks.front()->timeRange.duration.seconds(), 0.5);
}

TEST_F(CafFileTest, RefusesWhatIsNotItsFormat)
{
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path(name);
    };
    {
        // The scope ends the writer before the bytes are read back, so the altered copies start
        // from a finished file.
        CafWriter writer(path("good.caf"), 1, 48000);
        writer.write({std::vector<float>(16, 0.5f)});
    }
    QFile good(path("good.caf"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray valid = good.readAll();
    QByteArray int16 = valid;
    // Skips the 8-byte file header, the 12-byte chunk header, then the 8-byte sample rate and
    // 4-byte format id; 3 more is the low byte of the big-endian flags.
    int16[8 + 12 + 12 + 3] = 0; // format flags: not float
    QByteArray hugeChunk = valid;
    // This is the top byte of the chunk's 8-byte big-endian size, so the size becomes at least
    // 2^60.
    hugeChunk[8 + 4] = 0x10; // the description's size runs past the end
    QByteArray manyChannels = valid;
    // The low byte of the channel count, which makes it 200.
    manyChannels[8 + 12 + 27] = char(200);

    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The "short" case keeps 20 bytes, which is the file header and the first chunk's header with
    // none of the description behind it.
    for (const Case& c : {Case{"text", "hello"}, Case{"short", valid.left(20)}, Case{"int16", int16},
                          Case{"huge", hugeChunk}, Case{"channels", manyChannels}}) {
        try {
            CafReader reader(write(c.name, c.bytes));
            ADD_FAILURE() << c.name << " was read";
        } catch (const AudioFileError& error) {
            EXPECT_EQ(error.code(), AudioFileError::Code::invalidFormat) << c.name;
        }
    }
}

TEST_F(CafFileTest, OpensOnlyRegularFiles)
{
    // A plain open of a FIFO for reading blocks until a writer appears, so a reader that did not
    // refuse it could hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo.caf")).constData(), 0600), 0);
    for (const QString& target : {path("fifo.caf"), dir_.path(), path("missing.caf")}) {
        try {
            CafReader reader(target);
            ADD_FAILURE() << target.toStdString();
        } catch (const AudioFileError& error) {
            EXPECT_EQ(error.code(), AudioFileError::Code::cannotOpen) << target.toStdString();
        }
    }
    EXPECT_THROW(CafWriter(path("fifo.caf"), 1, 48000), AudioFileError);
}

} // namespace
