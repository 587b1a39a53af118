#pragma once
// The HTTP vocabulary of the typed API client: requests, answers, header fields and
// bodies, independent of the transport that carries them.

#include "platform/runtime/Task.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include <QByteArray>
#include <QString>

namespace apiclient {

// Header fields in order. Names compare without regard to case; reading a field that
// occurs more than once joins its values with ", " ("; " for "Cookie"); setting a field
// replaces all its values.
class HTTPFields {
public:
    struct Field {
        QString name;
        QString value;
        bool operator==(const Field&) const = default;
    };

    HTTPFields() = default;
    HTTPFields(std::initializer_list<Field> fields) : fields_(fields) {}

    std::optional<QString> value(QStringView name) const;
    std::vector<QString> values(QStringView name) const;
    bool contains(QStringView name) const;
    // Replaces every field of that name; none removes them.
    void set(const QString& name, std::optional<QString> value);
    void append(QString name, QString value);
    void remove(QStringView name) { set(name.toString(), std::nullopt); }

    const std::vector<Field>& fields() const { return fields_; }
    bool operator==(const HTTPFields&) const = default;

private:
    std::vector<Field> fields_;
};

struct HTTPRequest {
    QString method; // "GET", "POST", ...
    std::optional<QString> scheme;
    std::optional<QString> authority;
    QString path; // with its query
    HTTPFields headerFields;
    bool operator==(const HTTPRequest&) const = default;
};

struct HTTPResponse {
    int status = 0;
    HTTPFields headerFields;
    bool operator==(const HTTPResponse&) const = default;
};

// A body larger than the limit it was collected up to. Nothing of it is sent.
class TooManyBytesError : public std::runtime_error {
public:
    explicit TooManyBytesError(qint64 maxBytes);
    qint64 maxBytes() const { return maxBytes_; }

private:
    qint64 maxBytes_;
};

// Bytes known in full, or arriving in pieces; either way it can be collected whole.
// Copies share their source: a body in pieces can be collected once.
class HTTPBody {
public:
    // Gives the next piece, or none at the end.
    using NextChunk = std::function<runtime::Task<std::optional<QByteArray>>()>;

    HTTPBody(QByteArray bytes = {});
    static HTTPBody inPieces(NextChunk next, std::optional<qint64> length = std::nullopt);

    // The declared length, when known.
    std::optional<qint64> length() const;
    // The bytes, when the body is known in full.
    const QByteArray* bytes() const;
    // Its pieces in order, for a writer that passes them on without holding them all
    // (a multipart body). A body known in full gives its bytes as one piece. A body in
    // pieces can be read once, by this or by collect().
    NextChunk pieces() const;

    // The same body (copies share their source), or two bodies known in full with equal
    // bytes. Bodies in pieces are never compared by content: that would read them.
    friend bool operator==(const HTTPBody& a, const HTTPBody& b);

private:
    friend runtime::Task<QByteArray> collect(HTTPBody body, qint64 maxBytes);
    struct Source;
    std::shared_ptr<Source> source_;
};

// A body in pieces whose pieces add up to another length than it declared. Sending it
// would frame the request wrongly, so nothing of it is sent.
class BodyLengthMismatchError : public std::runtime_error {
public:
    BodyLengthMismatchError(qint64 declared, qint64 actual);
};

// The whole body. A body that declares, or turns out to have, more than `maxBytes`
// bytes fails with TooManyBytesError as soon as that is known; a body in pieces that
// ends at another length than it declared fails with BodyLengthMismatchError.
runtime::Task<QByteArray> collect(HTTPBody body, qint64 maxBytes);

} // namespace apiclient
