#pragma once
// Original files: reading byte ranges of a take's file safely (OriginalFileReading),
// the SHA-256 fingerprint over its size and its first and last mebibyte
// (OriginalFingerprint), and the error every step raises (OriginalFileError).
//
//   OriginalFileReader reader;
//   auto fingerprint = OriginalFingerprint::make(url, size, reader);   // blocks
//   fingerprint.wire;                 // 64 lowercase hexadecimal characters
//
// Plain values; read() and make() block the calling thread (keep them off the main one).

#include <cstdint>
#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QHashFunctions>
#include <QString>
#include <QUrl>

#include "platform/json/Json.h"

namespace DAVuvuvoziz {

class OriginalFileError : public std::exception {
public:
    enum class Kind { notOpened, notARegularFile, endedEarly, noFacts, notAMovie, tooLong };

    static OriginalFileError notOpened(int error) { return OriginalFileError(Kind::notOpened, error); }
    static OriginalFileError notARegularFile() { return OriginalFileError(Kind::notARegularFile, 0); }
    static OriginalFileError endedEarly() { return OriginalFileError(Kind::endedEarly, 0); }
    static OriginalFileError noFacts() { return OriginalFileError(Kind::noFacts, 0); }
    static OriginalFileError notAMovie() { return OriginalFileError(Kind::notAMovie, 0); }
    // A movie longer than the longest take (runtime::longestTakeSeconds).
    static OriginalFileError tooLong() { return OriginalFileError(Kind::tooLong, 0); }

    Kind kind() const { return kind_; }
    // The system error number of notOpened; 0 for the other cases.
    int errorNumber() const { return errno_; }
    const char* what() const noexcept override;

    friend bool operator==(const OriginalFileError& a, const OriginalFileError& b)
    {
        return a.kind_ == b.kind_ && a.errno_ == b.errno_;
    }

private:
    OriginalFileError(Kind kind, int error) : kind_(kind), errno_(error) {}
    Kind kind_;
    int errno_;
};

class OriginalFileReading {
public:
    virtual ~OriginalFileReading() = default;
    // The bytes of [start, end) of the file; throws OriginalFileError or the file
    // system's own std::system_error.
    virtual QByteArray read(const QUrl& file, std::int64_t start, std::int64_t end) const = 0;
};

struct OriginalFingerprint {
    static constexpr std::int64_t sampleSpan = 0x100000; // 1 MiB

    QString wire;

    // Throws OriginalFileError::noFacts for a size below 1 (nothing read), else what
    // the reader throws.
    static OriginalFingerprint make(const QUrl& file, std::int64_t size, const OriginalFileReading& reader);
    // Only exactly 64 characters of 0-9 and a-f.
    static std::optional<OriginalFingerprint> fromWire(const QString& text);
    // The ranges that are hashed, in file order, never overlapping.
    static std::vector<std::pair<std::int64_t, std::int64_t>> sampledRanges(std::int64_t size);

    // A bare JSON string; anything else throws json::DecodingError.
    static OriginalFingerprint fromJson(const json::Json& value);
    json::Json toJson() const { return json::Json(wire); }

    friend bool operator==(const OriginalFingerprint&, const OriginalFingerprint&) = default;
};

inline size_t qHash(const OriginalFingerprint& fingerprint, size_t seed = 0) { return qHash(fingerprint.wire, seed); }

} // namespace DAVuvuvoziz
