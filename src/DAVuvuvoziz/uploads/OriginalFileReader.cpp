#include "DAVuvuvoziz/uploads/OriginalFileReader.h"

#include "platform/media/Asset.h"
#include "platform/media/PictureCheck.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/LongestTake.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include <QFile>
#include <QTimeZone>

namespace DAVuvuvoziz {

namespace {

struct Descriptor {
    int fd;
    ~Descriptor() { ::close(fd); }
};

// How far short of its stated length a take's packets may end and the take still count at
// the stated length: the rounding of the last packets' times.
constexpr double kShortOfStated = 0.1;
// No take's pictures are all decoded here: that costs seconds a minute of take while the
// picker's receipt waits. Those a working copy does not read through (the takes that go up
// as they are) are read whole when their upload is prepared, off this path.
constexpr int kDecodedWholeShortSide = 0;

[[noreturn]] void throwErrno(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

} // namespace

QByteArray OriginalFileReader::read(const QUrl& file, std::int64_t start, std::int64_t end) const
{
    const QByteArray path = QFile::encodeName(file.toLocalFile());
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        throw OriginalFileError::notOpened(errno);
    Descriptor closer{fd};
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        throw OriginalFileError::notARegularFile();
    if (::lseek(fd, static_cast<off_t>(start), SEEK_SET) < 0)
        throwErrno("seek");
    const std::int64_t length = std::max<std::int64_t>(0, end - start);
    QByteArray data(static_cast<qsizetype>(length), Qt::Uninitialized);
    std::int64_t filled = 0;
    while (filled < length) {
        const ssize_t got = ::read(fd, data.data() + filled, static_cast<size_t>(length - filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throwErrno("read");
        }
        if (got == 0)
            throw OriginalFileError::endedEarly();
        filled += got;
    }
    return data;
}

runtime::Task<double> OriginalFileReader::movieDuration(QUrl file)
{
    const auto asset = media::Asset::make(file);
    const media::MediaTime duration = co_await asset->loadDuration();
    const double seconds = duration.isNumeric() ? duration.seconds() : NAN;
    if (!(seconds > 0))
        throw OriginalFileError::notAMovie();
    co_return seconds;
}

runtime::Task<OriginalFacts> OriginalFileReader::facts(QUrl file, std::shared_ptr<const OriginalFileReading> reader)
{
    co_await runtime::resumeOn(runtime::threadPoolExecutor());
    const QByteArray path = QFile::encodeName(file.toLocalFile());
    struct stat status {};
    if (::stat(path.constData(), &status) != 0)
        throwErrno("stat");
    const std::int64_t size = status.st_size;
    if (size <= 0)
        throw OriginalFileError::noFacts();
    const QDateTime modifiedAt =
        QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(status.st_mtim.tv_sec) * 1000 +
                                           status.st_mtim.tv_nsec / 1'000'000,
                                       Qt::UTC);
    OriginalFacts facts;
    facts.fingerprint = OriginalFingerprint::make(file, size, *reader);
    facts.fileName = file.fileName();
    facts.durationSeconds = co_await movieDuration(file);
    // Every reader of a take is bounded by the longest one; a longer take would be cut
    // short by one of them after its upload.
    if (facts.durationSeconds > double(runtime::longestTakeSeconds))
        throw OriginalFileError::tooLong();
    {
        // The header says what the file holds; only its pictures read across its length,
        // and its packets read to its end, say the take is there to upload.
        auto stop = std::make_shared<std::atomic<bool>>(false);
        runtime::CancellationHandler onCancel([stop] { stop->store(true); });
        const media::CheckedTake read = media::checkTakePictures(file, stop.get(), kDecodedWholeShortSide);
        // A file that ends a little before the length it states is the length read.
        if (read.readEnd > 0 && read.readEnd < facts.durationSeconds - kShortOfStated)
            facts.durationSeconds = read.readEnd;
    }
    facts.byteSize = size;
    facts.modifiedAt = modifiedAt;
    co_return facts;
}

} // namespace DAVuvuvoziz
