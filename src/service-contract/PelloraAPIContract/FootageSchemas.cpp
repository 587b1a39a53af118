/*
 * Works out the values around a clip upload that need more than copying: the original file's facts
 * and the texts a start sends, the addresses and number of its parts, and the ETag of a sent part.
 * An answer's part URLs are parsed once into a list, from which each part then picks its address
 * by number.
 */
#include "service-contract/PelloraAPIContract/FootageSchemas.h"

#include "service-contract/PelloraAPIContract/ContractText.h"


namespace PelloraAPIContract::Components::Schemas {

namespace {

bool isLineSpace(QChar c)
{
    return c.isSpace() || c == u'\u2028' || c == u'\u2029' || c == u'\u0085';
}

} // namespace

QString OriginalFileBody::modifiedAtText(const QDateTime& modified)
{
    // The 'Z' in the format is literal text, so the conversion to UTC must come first: 14:00 at
    // +02:00 is written as 12:00:00.000Z.
    return modified.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

std::optional<OriginalFileBody> OriginalFileBody::make(QString fileName, std::int64_t byteSize, double durationSeconds,
                                                       const QDateTime& modified, QString fingerprint)
{
    static const QDateTime earliest(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC);
    static const QDateTime pastLatest(QDate(9999, 1, 1), QTime(0, 0), Qt::UTC);
    // Instants are compared, whatever zone the time is held in; the first moment of 1900 UTC
    // passes, that of 9999 does not.
    if (!modified.isValid() || modified < earliest || modified >= pastLatest)
        return std::nullopt;
    OriginalFileBody body;
    body.fileName = std::move(fileName);
    body.byteSize = byteSize;
    body.durationSeconds = durationSeconds;
    body.modifiedAt = modifiedAtText(modified);
    body.fingerprint = std::move(fingerprint);
    return body;
}

QString StartClip::sentName(const QString& name)
{
    qsizetype begin = 0;
    qsizetype end = name.size();
    while (begin < end && isLineSpace(name[begin]))
        ++begin;
    while (end > begin && isLineSpace(name[end - 1]))
        --end;
    // Trimming first keeps leading blanks from using up the 255 characters.
    const QString trimmed = graphemePrefix(name.mid(begin, end - begin), 255);
    return trimmed.isEmpty() ? QStringLiteral("Clip") : trimmed;
}

QString StartClip::sentContentType(const QString& contentType)
{
    return graphemePrefix(contentType, 100);
}

std::vector<QUrl> UploadingClipStart::directPartAddresses() const
{
    std::vector<QUrl> addresses;
    if (!partUrls)
        return addresses;
    addresses.reserve(partUrls->size());
    for (const auto& text : *partUrls) {
        const QUrl url(text, QUrl::StrictMode);
        // A part cannot be sent to a relative or host-less address: keep none at all.
        if (!url.isValid() || url.isRelative() || url.host().isEmpty())
            return {};
        addresses.push_back(url);
    }
    return addresses;
}

std::optional<QUrl> UploadingClipStart::directAddress(const std::vector<QUrl>& addresses, std::int64_t partNumber)
{
    // With three addresses, part 3 takes index 2, while parts 0 and 4 get none; an empty list
    // gives none for any part.
    if (partNumber < 1 || partNumber > static_cast<std::int64_t>(addresses.size()))
        return std::nullopt;
    return addresses[static_cast<std::size_t>(partNumber - 1)];
}

std::int64_t UploadingClipStart::partCount(std::int64_t size, std::int64_t partSize)
{
    if (partSize < 1 || size <= 0)
        return 0;
    // Adding one for a remainder avoids the overflow that rounding up by a prior addition could
    // cause: 10 bytes in parts of 4 give 2 + 1 = 3, 8 bytes give 2.
    return size / partSize + (size % partSize == 0 ? 0 : 1);
}

UploadedPart UploadedPart::fromStorageETag(std::int64_t n, const QString& etagField)
{
    qsizetype begin = 0;
    qsizetype end = etagField.size();
    while (begin < end && etagField[begin] == u'"')
        ++begin;
    while (end > begin && etagField[end - 1] == u'"')
        --end;
    // Quotes inside the text stay; a field of nothing but quotes gives an empty etag.
    return UploadedPart{{}, n, etagField.mid(begin, end - begin)};
}

} // namespace PelloraAPIContract::Components::Schemas
