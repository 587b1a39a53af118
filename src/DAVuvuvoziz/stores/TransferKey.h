#pragma once
// TransferKey names every upload and download of the transfer service; its text form
// is written as the platform task's description, so a task re-created after a restart
// finds its owner again. TransferEvent is everything the service reports about one
// transfer, always carrying its key first.
//
//   auto key = TransferKey::part(clipId, 3);
//   task.setDescription(key.text());                 // "part:<clipId>:3"
//   std::optional<TransferKey> back = TransferKey::fromText(task.description());
//
// Plain values, any thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <variant>

#include <QByteArray>
#include <QHashFunctions>
#include <QString>
#include <QUrl>

namespace DAVuvuvoziz {

class TransferKey {
public:
    enum class Kind { part, original, audio, overlayImage, overlayPreview, takePreview };

    static TransferKey part(QString clipId, std::int64_t number, std::int64_t run = 0);
    static TransferKey original(QString clipId);
    static TransferKey audio(QString clipId);
    static TransferKey overlayImage(QString overlayId);
    static TransferKey overlayPreview(QString overlayId);
    // A take's playable copy for the take preview.
    static TransferKey takePreview(QString clipId);

    Kind kind() const { return kind_; }
    // The clip id of part, original, audio and take-preview keys; the overlay id of the others.
    const QString& id() const { return id_; }
    // Part keys only (0 for the others).
    std::int64_t number() const { return number_; }
    std::int64_t run() const { return run_; }

    // The description text: "part:ID:N" (":R" added when the run is 1 or more),
    // "original:ID", "audio:ID", "overlay-image:ID", "overlay-preview:ID", "take-preview:ID".
    QString text() const;
    // Reads a text back; nothing for any text that text() does not write.
    static std::optional<TransferKey> fromText(QStringView text);

    friend bool operator==(const TransferKey&, const TransferKey&) = default;

private:
    TransferKey(Kind kind, QString id, std::int64_t number, std::int64_t run)
        : kind_(kind), id_(std::move(id)), number_(number), run_(run)
    {
    }

    Kind kind_;
    QString id_;
    std::int64_t number_ = 0;
    std::int64_t run_ = 0;
};

size_t qHash(const TransferKey& key, size_t seed = 0);

// What the transfer service says about one transfer.
struct TransferEvent {
    // Bytes sent (uploads) or written (downloads) so far and the bytes expected;
    // `total` is -1 when a download announced no length.
    struct Progress {
        std::int64_t done = 0;
        std::int64_t total = 0;
        friend bool operator==(const Progress&, const Progress&) = default;
    };
    // An upload ended without a transport error; the owner judges the status (0 when
    // the answer was not an HTTP answer).
    struct Uploaded {
        int status = 0;
        QByteArray body;
        std::optional<QString> etag;
        friend bool operator==(const Uploaded&, const Uploaded&) = default;
    };
    // A download ended and its file was kept at `file`, whatever the status.
    struct Downloaded {
        QUrl file;
        int status = 0;
        friend bool operator==(const Downloaded&, const Downloaded&) = default;
    };
    // The transfer ended without a result.
    struct Failed {
        QString message;
        bool wasCancelled = false;
        friend bool operator==(const Failed&, const Failed&) = default;
    };

    TransferKey key;
    std::variant<Progress, Uploaded, Downloaded, Failed> payload;

    friend bool operator==(const TransferEvent&, const TransferEvent&) = default;
};

} // namespace DAVuvuvoziz

template <>
struct std::hash<DAVuvuvoziz::TransferKey> {
    size_t operator()(const DAVuvuvoziz::TransferKey& key) const noexcept { return DAVuvuvoziz::qHash(key); }
};
