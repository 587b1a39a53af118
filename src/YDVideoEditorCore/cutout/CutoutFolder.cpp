// The cutout folder of CutoutMaker: the source fingerprint, the mask files' names and
// their listing, coverage, use dates, partial files and pruning.
#include "YDVideoEditorCore/cutout/CutoutMaker.h"

#include "YDVideoEditorCore/cutout/CacheFolderFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>

namespace YDVideoEditorCore {

namespace {

namespace fs = std::filesystem;

const QLatin1String kMovieSuffix(".mov");
const QLatin1String kPartialSuffix(".partial.mov");
// A folder of more files than this is not a cutout folder we wrote: stop listing.
constexpr int kMostFolderEntries = 200'000;

// x × 1000, rounded half away from zero; none when not finite or too large.
std::optional<std::int64_t> thousandths(double value)
{
    const double scaled = value * 1000;
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (!std::isfinite(scaled) || std::abs(scaled) >= 9.2233720368547758e18)
        return std::nullopt;
    return static_cast<std::int64_t>(std::llround(scaled));
}

std::uint64_t fnv1a64(const QByteArray& bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char byte : bytes) {
        hash ^= static_cast<std::uint8_t>(byte);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

// Seconds as microseconds, rounded half away from zero.
QString microseconds(double seconds)
{
    const double value = seconds * 1'000'000;
    // Requests come from finite source times; anything else must not overflow.
    if (!std::isfinite(value) || std::abs(value) >= 9.2e18)
        return QString::number(value < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max());
    return QString::number(std::llround(value));
}

// A decimal integer with an optional sign and nothing else.
std::optional<std::int64_t> decimalInteger(QStringView text)
{
    const std::string latin = text.toString().toStdString();
    const char* first = latin.data();
    const char* last = latin.data() + latin.size();
    if (first != last && *first == '+')
        ++first;
    if (first == last || *first == '+')
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last)
        return std::nullopt;
    return value;
}

// The UUID in its 36-character form with hyphens, either case.
std::optional<QUuid> strictUuid(QStringView text)
{
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        const char16_t u = c.unicode();
        const bool hex = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
        if (hyphen ? u != '-' : !hex)
            return std::nullopt;
    }
    return QUuid::fromString(text);
}

QString stemOf(const CutoutMaker::Piece& piece)
{
    const CutoutRequest& request = piece.key.request;
    return request.source.toString(QUuid::WithoutBraces).toLower() + QLatin1Char('_') + piece.key.fingerprint +
           QLatin1Char('_') + YDVideoEditModel::toRaw(request.method) + QLatin1Char('_') + microseconds(piece.start) +
           QLatin1Char('_') + microseconds(piece.end);
}

std::vector<fs::directory_entry> folderFiles(const QUrl& directory)
{
    return regularFilesIn(directory.toLocalFile(), kMostFolderEntries);
}

QUrl urlOf(const fs::directory_entry& entry) { return QUrl::fromLocalFile(QString::fromStdString(entry.path().string())); }

} // namespace

std::size_t CutoutMaker::JobKeyHash::operator()(const JobKey& key) const
{
    std::size_t seed = CutoutRequestHash{}(key.request);
    combineCutoutHash(seed, qHash(key.fingerprint));
    return seed;
}

std::optional<QString> CutoutMaker::fingerprint(QSizeF naturalSize, const media::AffineTransform& transform,
                                                double durationSeconds, double frameRate)
{
    const double numbers[] = {naturalSize.width(), naturalSize.height(), transform.a,      transform.b, transform.c,
                              transform.d,         transform.tx,         transform.ty,     durationSeconds, frameRate};
    QByteArray text;
    for (const double number : numbers) {
        const auto value = thousandths(number);
        if (!value)
            return std::nullopt;
        if (!text.isEmpty())
            text += ',';
        text += QByteArray::number(static_cast<qlonglong>(*value));
    }
    const QString hex = QString::number(static_cast<qulonglong>(fnv1a64(text)), 16);
    return hex.size() > 12 ? hex.right(12) : hex;
}

runtime::Task<std::optional<QString>> CutoutMaker::sourceFingerprint(std::shared_ptr<media::Asset> asset)
{
    const auto tracks = co_await asset->loadTracks(media::MediaType::video);
    if (tracks.empty())
        co_return std::nullopt;
    const media::AssetTrack& track = *tracks.front();
    co_return fingerprint(track.naturalSize, track.preferredTransform, track.timeRange.duration.seconds(),
                          track.nominalFrameRate);
}

std::optional<CutoutSegment> CutoutMaker::parseSegment(const QUrl& url)
{
    const QString name = url.fileName();
    if (!name.endsWith(kMovieSuffix) || name.endsWith(kPartialSuffix))
        return std::nullopt;
    const QStringView stem = QStringView(name).chopped(4);
    const auto parts = stem.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    if (parts.size() != 6)
        return std::nullopt;
    const auto source = strictUuid(parts[0]);
    if (!source)
        return std::nullopt;
    std::optional<CutoutMethod> method;
    if (parts[2] == QLatin1String("person"))
        method = CutoutMethod::person;
    else if (parts[2] == QLatin1String("combined"))
        method = CutoutMethod::combined;
    const auto start = decimalInteger(parts[3]);
    const auto end = decimalInteger(parts[4]);
    if (!method || !start || !end || *start >= *end)
        return std::nullopt;
    return CutoutSegment{*source,
                         parts[1].toString(),
                         *method,
                         static_cast<double>(*start) / 1'000'000,
                         static_cast<double>(*end) / 1'000'000,
                         url};
}

std::vector<CutoutSegment> CutoutMaker::segments(const QUrl& directory, const CutoutRequest& request,
                                                 const QString& fingerprint)
{
    std::vector<CutoutSegment> found;
    for (const auto& entry : folderFiles(directory)) {
        auto segment = parseSegment(urlOf(entry));
        if (segment && segment->source == request.source && segment->fingerprint == fingerprint &&
            segment->method == request.method)
            found.push_back(std::move(*segment));
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const CutoutSegment& a, const CutoutSegment& b) { return a.start < b.start; });
    return found;
}

bool CutoutMaker::overlaps(const CutoutSegment& segment, const CutoutRequest& request)
{
    return segment.end > request.range.lowerBound && segment.start < request.range.upperBound;
}

std::vector<CutoutMaker::Range> CutoutMaker::missingRanges(std::vector<CutoutSegment> segments, double lower,
                                                           double upper)
{
    std::stable_sort(segments.begin(), segments.end(),
                     [](const CutoutSegment& a, const CutoutSegment& b) { return a.start < b.start; });
    std::vector<Range> missing;
    double cursor = lower;
    for (const CutoutSegment& segment : segments) {
        if (cursor >= upper)
            break;
        if (segment.end <= cursor)
            continue;
        if (segment.start > cursor + coverageTolerance)
            missing.emplace_back(cursor, std::min(segment.start, upper));
        cursor = std::max(cursor, segment.end);
    }
    if (upper > cursor + coverageTolerance)
        missing.emplace_back(cursor, upper);
    return missing;
}

std::vector<CutoutSegment> CutoutMaker::touch(std::vector<CutoutSegment> segments)
{
    const auto now = fs::file_time_type::clock::now();
    for (const CutoutSegment& segment : segments) {
        std::error_code ignored;
        fs::last_write_time(fs::path(segment.url.toLocalFile().toStdString()), now, ignored);
    }
    return segments;
}

void CutoutMaker::removePartials(const QUrl& directory)
{
    for (const auto& entry : folderFiles(directory)) {
        if (QString::fromStdString(entry.path().filename().string()).endsWith(kPartialSuffix)) {
            std::error_code ignored;
            fs::remove(entry.path(), ignored);
        }
    }
}

void CutoutMaker::prune(const QUrl& directory, const CutoutRequest& request, std::int64_t limit)
{
    struct Record {
        fs::path path;
        fs::file_time_type date;
        std::int64_t size = 0;
        bool spared = false;
    };
    std::vector<Record> records;
    std::int64_t total = 0;
    for (const auto& entry : folderFiles(directory)) {
        const auto segment = parseSegment(urlOf(entry));
        if (!segment)
            continue;
        std::error_code error;
        Record record{entry.path(), fs::file_time_type::min(), 0, segment->source == request.source};
        if (const auto date = entry.last_write_time(error); !error)
            record.date = date;
        if (const auto size = entry.file_size(error); !error)
            record.size = static_cast<std::int64_t>(
                std::min<std::uintmax_t>(size, std::numeric_limits<std::int64_t>::max() / 4));
        total += record.size;
        records.push_back(std::move(record));
    }
    std::stable_sort(records.begin(), records.end(), [](const Record& a, const Record& b) { return a.date < b.date; });
    for (const Record& record : records) {
        if (total <= limit || record.spared)
            continue;
        std::error_code ignored;
        fs::remove(record.path, ignored);
        total -= record.size;
    }
}

QUrl CutoutMaker::finalURL(const Piece& piece, std::int64_t seen, std::int64_t total)
{
    const QString name = stemOf(piece) + QLatin1Char('_') + QString::number(seen) + QLatin1Char('-') +
                         QString::number(total) + kMovieSuffix;
    return QUrl::fromLocalFile(QDir(piece.directory.toLocalFile()).filePath(name));
}

QUrl CutoutMaker::partialURL(const Piece& piece)
{
    return QUrl::fromLocalFile(QDir(piece.directory.toLocalFile()).filePath(stemOf(piece) + kPartialSuffix));
}

} // namespace YDVideoEditorCore
