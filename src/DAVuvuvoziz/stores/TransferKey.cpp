/*
 * Turns transfer keys into text and back. The factories fix number and run at 0 for all kinds but
 * part, so only part texts carry numbers. The prefixes in text() and fromText must change
 * together, and since texts outlive a restart, a changed prefix leaves older ones without an
 * owner.
 */
#include "DAVuvuvoziz/stores/TransferKey.h"

#include <limits>

#include <QList>

namespace DAVuvuvoziz {

namespace {

// An optional sign and then decimal digits only, within the signed 64-bit range.
std::optional<std::int64_t> readDecimal(QStringView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    // Accumulate as a negative number so that the minimum value fits too.
    std::int64_t value = 0;
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        // Checks before multiplying, because signed overflow is undefined. Division rounds toward
        // zero, so with value at -922337203685477580 a digit 8 gives a bound of
        // -922337203685477580 and is taken, reaching the minimum exactly, while a 9 gives
        // -922337203685477579 and is refused.
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        // The minimum has no positive counterpart, so without a minus sign 9223372036854775808 is
        // out of range.
        if (value == lowest)
            return std::nullopt;
        value = -value;
    }
    return value;
}

} // namespace

TransferKey TransferKey::part(QString clipId, std::int64_t number, std::int64_t run)
{
    return TransferKey(Kind::part, std::move(clipId), number, run);
}
TransferKey TransferKey::original(QString clipId) { return TransferKey(Kind::original, std::move(clipId), 0, 0); }
TransferKey TransferKey::audio(QString clipId) { return TransferKey(Kind::audio, std::move(clipId), 0, 0); }
TransferKey TransferKey::overlayImage(QString overlayId)
{
    return TransferKey(Kind::overlayImage, std::move(overlayId), 0, 0);
}
TransferKey TransferKey::overlayPreview(QString overlayId)
{
    return TransferKey(Kind::overlayPreview, std::move(overlayId), 0, 0);
}

TransferKey TransferKey::takePreview(QString clipId)
{
    return TransferKey(Kind::takePreview, std::move(clipId), 0, 0);
}

// An id has to be non-empty and free of colons to survive the way back, as fromText splits on
// them.
QString TransferKey::text() const
{
    switch (kind_) {
    case Kind::part: {
        QString text = QStringLiteral("part:") + id_ + u':' + QString::number(number_);
        // Run 0 is left out: id "abc" with number 3 gives "part:abc:3", and with run 2
        // "part:abc:3:2".
        if (run_ >= 1)
            text += u':' + QString::number(run_);
        return text;
    }
    case Kind::original:
        return QStringLiteral("original:") + id_;
    case Kind::audio:
        return QStringLiteral("audio:") + id_;
    case Kind::overlayImage:
        return QStringLiteral("overlay-image:") + id_;
    case Kind::overlayPreview:
        return QStringLiteral("overlay-preview:") + id_;
    case Kind::takePreview:
        return QStringLiteral("take-preview:") + id_;
    }
    return {};
}

std::optional<TransferKey> TransferKey::fromText(QStringView text)
{
    const QList<QStringView> pieces = text.split(u':', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    const QStringView head = pieces.front();
    if (head == u"part") {
        if (pieces.size() != 3 && pieces.size() != 4)
            return std::nullopt;
        const auto number = readDecimal(pieces[2]);
        if (!number)
            return std::nullopt;
        std::int64_t run = 0;
        if (pieces.size() == 4) {
            const auto written = readDecimal(pieces[3]);
            // A written run is 1 or more; a missing fourth piece already stands for run 0.
            if (!written || *written <= 0)
                return std::nullopt;
            run = *written;
        }
        return part(pieces[1].toString(), *number, run);
    }
    std::optional<Kind> kind;
    if (head == u"original")
        kind = Kind::original;
    else if (head == u"audio")
        kind = Kind::audio;
    else if (head == u"overlay-image")
        kind = Kind::overlayImage;
    else if (head == u"overlay-preview")
        kind = Kind::overlayPreview;
    else if (head == u"take-preview")
        kind = Kind::takePreview;
    // The other kinds are a prefix and an id, so a further piece means the text is not one of
    // theirs.
    if (!kind || pieces.size() != 2)
        return std::nullopt;
    return TransferKey(*kind, pieces[1].toString(), 0, 0);
}

size_t qHash(const TransferKey& key, size_t seed)
{
    // Hashes the same four fields that equality compares, so equal keys get equal hashes under one
    // seed.
    return qHashMulti(seed, static_cast<int>(key.kind()), key.id(), key.number(), key.run());
}

} // namespace DAVuvuvoziz
