/*
 * Computes and checks a short identity for a file that may be very large. make hashes the size and
 * then the ranges sampledRanges picks, so at most two spans are read however long the file is.
 * fromWire is the gate for text from outside, and fromJson goes through it.
 */
#include "DAVuvuvoziz/stores/OriginalFingerprint.h"

#include <QCryptographicHash>

#include <algorithm>

namespace DAVuvuvoziz {

const char* OriginalFileError::what() const noexcept
{
    switch (kind_) {
    case Kind::notOpened: return "The original file could not be opened";
    case Kind::notARegularFile: return "The original is not a regular file";
    case Kind::endedEarly: return "The original file ended early";
    case Kind::noFacts: return "The original file has no size or date";
    case Kind::notAMovie: return "The original file is not a movie";
    case Kind::tooLong: return "The original file is longer than the longest take";
    }
    return "OriginalFileError";
}

// Takes the head first, then a tail that starts no earlier than the head ends. 3 MiB gives [0, 1
// MiB) and [2 MiB, 3 MiB); 1.5 MiB gives [0, 1 MiB) and [1 MiB, 1.5 MiB); 1 MiB or less gives one
// range, as the tail would be empty.
std::vector<std::pair<std::int64_t, std::int64_t>> OriginalFingerprint::sampledRanges(std::int64_t size)
{
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
    if (size <= 0)
        return ranges;
    const std::int64_t head = std::min(size, sampleSpan);
    const std::int64_t tailStart = std::max(size - sampleSpan, head);
    ranges.emplace_back(0, head);
    if (tailStart != size)
        ranges.emplace_back(tailStart, size);
    return ranges;
}

OriginalFingerprint OriginalFingerprint::make(const QUrl& file, std::int64_t size, const OriginalFileReading& reader)
{
    if (size < 1)
        throw OriginalFileError::noFacts();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The size goes in most significant byte first, whatever the machine's byte order: 258 ends in
    // the bytes 1, 2. It separates files whose sampled ends match but whose lengths differ.
    char sizeBytes[8];
    for (int i = 0; i < 8; ++i)
        sizeBytes[i] = static_cast<char>((static_cast<std::uint64_t>(size) >> (56 - 8 * i)) & 0xFF);
    hash.addData(QByteArrayView(sizeBytes, 8));
    for (const auto& [start, end] : sampledRanges(size))
        hash.addData(reader.read(file, start, end));
    return OriginalFingerprint{QString::fromLatin1(hash.result().toHex())};
}

std::optional<OriginalFingerprint> OriginalFingerprint::fromWire(const QString& text)
{
    if (text.size() != 64)
        return std::nullopt;
    // Upper-case digits are refused, so a digest has one spelling and comparing wire texts is
    // enough.
    for (QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return std::nullopt;
    }
    return OriginalFingerprint{text};
}

OriginalFingerprint OriginalFingerprint::fromJson(const json::Json& value)
{
    if (!value.is_string())
        json::throwExpected("string", value);
    auto fingerprint = fromWire(QString::fromStdString(value.get<std::string>()));
    if (!fingerprint)
        throw json::DecodingError("A fingerprint is 64 lowercase hex characters");
    return *fingerprint;
}

} // namespace DAVuvuvoziz
