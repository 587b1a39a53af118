/*
 * Turns a list of parts into one multipart/form-data body that is produced on demand. write()
 * first checks rules, names and header fields, then settles on a boundary and moves the parts into
 * a shared Writer. Each later call of nextPiece() advances that Writer by one piece: a part's
 * head, then its bytes, and after the last part the closing line. Bytes held whole are searched
 * for the boundary in write(), bytes that arrive in pieces in nextPiece().
 */
#include "platform/apiclient/MultipartFormData.h"

#include "platform/apiclient/HeaderFieldValues.h"

#include <memory>

namespace apiclient {

namespace {

// Bounds the search in write(), so a generator that keeps returning a colliding boundary ends in
// an error and not an endless loop.
constexpr int boundaryAttempts = 4;

// RFC 2046: 1 to 70 characters of its set, not ending in a space.
bool isValidBoundary(const QByteArray& boundary)
{
    if (boundary.isEmpty() || boundary.size() > 70 || boundary.endsWith(' '))
        return false;
    for (const char c : boundary) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        QByteArrayView("'()+_,-./:=? ").contains(c);
        if (!ok)
            return false;
    }
    return true;
}

// The parameter name serves only to label the error; the value is what gets checked. Since
// partHead() writes it between quotes without escaping, a double quote inside would end the
// parameter early.
void checkQuotedParameter(const char* parameter, const QString& value)
{
    checkFieldValue(QStringLiteral("Content-Disposition %1").arg(QLatin1String(parameter)), value);
    if (value.contains(u'"'))
        throw InvalidFieldValueError(QStringLiteral("Content-Disposition %1").arg(QLatin1String(parameter)),
                                     "holds a double quote");
}

// Works in two passes: first each listed name is counted and held to its occurrence, then, if
// other names are not allowed, each part must be listed. A missing required part is therefore
// reported before an unlisted one.
void checkRules(const std::vector<MultipartPart>& parts, const MultipartRules& rules)
{
    using Occurrence = MultipartNameRule::Occurrence;
    for (const auto& rule : rules.names) {
        std::size_t count = 0;
        for (const auto& part : parts)
            count += part.name == rule.name ? 1 : 0;
        // For example, two parts with the same name give a count of 2, which passes atLeastOnce
        // and anyNumber but fails exactlyOnce and atMostOnce.
        const bool ok = rule.occurrence == Occurrence::anyNumber ||
                        (rule.occurrence == Occurrence::exactlyOnce && count == 1) ||
                        (rule.occurrence == Occurrence::atLeastOnce && count >= 1) ||
                        (rule.occurrence == Occurrence::atMostOnce && count <= 1);
        if (!ok)
            throw MultipartError("the part \"" + rule.name.toStdString() + "\" occurs " + std::to_string(count) +
                                 " times, which the operation does not allow");
    }
    if (rules.allowsOtherNames)
        return;
    for (const auto& part : parts) {
        bool listed = false;
        for (const auto& rule : rules.names)
            listed = listed || rule.name == part.name;
        if (!listed)
            throw MultipartError("the operation takes no part named \"" + part.name.toStdString() + "\"");
    }
}

// Builds the header block up to and including the blank line, so the part's bytes can follow
// directly. It checks nothing itself and relies on write() having refused unfit names and values.
QByteArray partHead(const MultipartPart& part)
{
    QByteArray head;
    for (const auto& field : part.headerFields)
        head += field.name.toUtf8() + ": " + field.value.toUtf8() + "\r\n";
    head += "Content-Disposition: form-data";
    if (part.filename)
        head += "; filename=\"" + part.filename->toUtf8() + '"';
    head += "; name=\"" + part.name.toUtf8() + "\"\r\n\r\n";
    return head;
}

// The position in the body, kept between calls of nextPiece(). While `current` is set, `index`
// already points one past the part being written; `carry` and `written` belong to that part alone
// and are reset when it ends.
struct Writer {
    std::vector<MultipartPart> parts;
    QByteArray boundary;
    std::size_t index = 0;
    HTTPBody::NextChunk current; // the pieces of parts[index - 1] while it is written
    QByteArray carry;            // the end of the last piece, to find a boundary across pieces
    qint64 written = 0;          // bytes of the current part so far
    bool finished = false;
};

// Returns one piece per call and none at the end. Two parts of one piece each give head, bytes,
// head, bytes, closing line, then none. The pointer is taken by value so that the suspended
// coroutine keeps the Writer alive.
runtime::Task<std::optional<QByteArray>> nextPiece(std::shared_ptr<Writer> writer)
{
    while (true) {
        if (writer->current) {
            auto piece = co_await writer->current();
            if (piece) {
                // An empty piece is not the end of a part, so the source is asked again and the
                // empty piece is not passed on.
                if (piece->isEmpty())
                    continue;
                if (!writer->parts[writer->index - 1].body.bytes()) {
                    const QByteArray window = writer->carry + *piece;
                    if (window.contains(writer->boundary))
                        throw MultipartError("a part's bytes hold the multipart boundary");
                    // Keeping one byte less than the boundary is enough to find one split across
                    // pieces: with a 38-byte boundary the last 37 bytes stay, and the next piece
                    // supplies at least its final byte.
                    writer->carry = window.right(writer->boundary.size() - 1);
                }
                writer->written += piece->size();
                co_return piece;
            }
            // A part that declared its length (in its "Content-Length") must keep to it.
            const auto declared = writer->parts[writer->index - 1].body.length();
            if (declared && *declared != writer->written)
                throw MultipartError("a part declared " + std::to_string(*declared) + " bytes but had " +
                                     std::to_string(writer->written));
            writer->current = nullptr;
            writer->carry.clear();
            writer->written = 0;
        }
        if (writer->finished)
            co_return std::nullopt;
        // The closing line and the end are separate answers: this call returns the line and sets
        // `finished`, and the next call returns none.
        if (writer->index == writer->parts.size()) {
            writer->finished = true;
            // An empty list of parts still makes a well-formed body: one closing line.
            co_return (writer->parts.empty() ? QByteArray() : QByteArray("\r\n")) + "--" + writer->boundary + "--\r\n";
        }
        const auto& part = writer->parts[writer->index];
        // The CRLF that ends the previous part's bytes is written here, in front of the next
        // delimiter, so the first part has none.
        QByteArray head = (writer->index == 0 ? QByteArray() : QByteArray("\r\n")) + "--" + writer->boundary + "\r\n";
        head += partHead(part);
        writer->current = part.body.pieces();
        ++writer->index;
        co_return head;
    }
}

} // namespace

MultipartFormData MultipartFormData::write(std::vector<MultipartPart> parts,
                                           const std::function<QByteArray()>& makeBoundary,
                                           const MultipartRules& rules)
{
    checkRules(parts, rules);
    for (const auto& part : parts) {
        checkQuotedParameter("name", part.name);
        if (part.filename)
            checkQuotedParameter("filename", *part.filename);
        for (const auto& field : part.headerFields) {
            if (!isFieldName(field.name))
                throw InvalidFieldValueError(field.name, "is not a header field name");
            checkFieldValue(field.name, field.value);
        }
    }

    QByteArray boundary;
    // An empty `boundary` means none has been chosen yet, which works because a valid candidate is
    // never empty. Only a collision leads to another attempt; an invalid candidate, including the
    // empty one used when no generator is given, throws at once.
    for (int attempt = 0; attempt < boundaryAttempts && boundary.isEmpty(); ++attempt) {
        QByteArray candidate = makeBoundary ? makeBoundary() : QByteArray();
        if (!isValidBoundary(candidate))
            throw MultipartError("\"" + candidate.toStdString() + "\" is not a multipart boundary");
        bool found = false;
        for (const auto& part : parts) {
            // Null for a part that arrives in pieces, whose bytes can only be searched while they
            // are sent.
            const QByteArray* bytes = part.body.bytes();
            found = found || (bytes && bytes->contains(candidate)) || part.name.toUtf8().contains(candidate) ||
                    (part.filename && part.filename->toUtf8().contains(candidate));
        }
        if (!found)
            boundary = std::move(candidate);
    }
    if (boundary.isEmpty())
        throw MultipartError("every boundary made occurs inside a part");

    // The parts are moved only now, after the last check that reads them. The callback shares
    // ownership of the Writer, so the body can outlive this call.
    auto writer = std::make_shared<Writer>();
    writer->parts = std::move(parts);
    writer->boundary = boundary;
    MultipartFormData form;
    form.boundary = boundary;
    form.body = HTTPBody::inPieces([writer] { return nextPiece(writer); });
    return form;
}

QString MultipartFormData::contentType() const
{
    return QStringLiteral("multipart/form-data; boundary=") + QString::fromLatin1(boundary);
}

} // namespace apiclient
