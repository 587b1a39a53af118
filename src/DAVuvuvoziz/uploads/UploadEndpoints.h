#pragma once
// How the upload center reaches the service: the one interface it is given
// (`UploadEndpoints`) and the values that cross it. The bytes of parts and of the audio
// track never cross: the center hands them to the background transfer service as files,
// and the interface only builds those transfers' requests and reads their answers.
//
//   const UploadStart start = co_await endpoints->start(request);   // throws APIFailure
//   if (const auto* link = std::get_if<UploadLink>(&start.next)) ...
//   start.accept();                                                  // once recorded
//
// The center calls every requirement on the main thread; the four synchronous ones are
// pure functions of their arguments. The `accept` actions run at most once, there.

#include "DAVuvuvoziz/stores/OriginalFacts.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Task.h"
#include "platform/transfers/TransferSession.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <variant>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace DAVuvuvoziz {

struct UploadStartRequest {
    QString id;
    std::optional<QString> groupId; // the video (project) the clip belongs to
    std::vector<QString> tagIds;
    QString name;
    std::int64_t size = 0;
    QString contentType;
    std::optional<double> durationSeconds;
    std::optional<QString> restartUploadId; // an earlier upload given up
    bool isPrepared = false;                // a working copy is sent
    std::optional<OriginalFacts> original;

    bool operator==(const UploadStartRequest&) const = default;
};

// The service's multipart upload of a clip.
struct UploadLink {
    QString token;
    QString uploadId;
    std::int64_t partSize = 0;
    std::vector<QUrl> partURLs; // part n at n - 1; empty: the parts go to the part endpoint

    bool operator==(const UploadLink&) const = default;
};

struct UploadStart {
    struct Ready {
        bool operator==(const Ready&) const = default;
    };
    std::variant<UploadLink, Ready> next;
    std::function<void()> accept; // run by the center once it has recorded the start
};

struct UploadCompletion {
    QString id;
    std::map<std::int64_t, QString> etags; // part number (from 1) to ETag
    std::uint32_t crc32 = 0;
    bool hasPoster = false;

    bool operator==(const UploadCompletion&) const = default;
};

struct UploadEnd {
    enum class Kind { finished, startOver };
    Kind kind = Kind::startOver;
    std::function<void()> accept; // for finished: run when the center still holds the record

    static UploadEnd finished(std::function<void()> accept) { return {Kind::finished, std::move(accept)}; }
    static UploadEnd startOver() { return {Kind::startOver, {}}; }
};

struct PartAnswer {
    enum class Kind { stored, failed, uploadGone };
    Kind kind = Kind::uploadGone;
    QString etag;                                // for stored
    std::optional<RUZadedaDUR::APIFailure> failure; // for failed

    static PartAnswer stored(QString etag) { return {Kind::stored, std::move(etag), std::nullopt}; }
    static PartAnswer failed(RUZadedaDUR::APIFailure failure) { return {Kind::failed, {}, std::move(failure)}; }
    static PartAnswer uploadGone() { return {Kind::uploadGone, {}, std::nullopt}; }
    bool operator==(const PartAnswer&) const = default;
};

enum class AudioAnswer { taken, refused, failed, paused };

// The answer for a failed audio upload, by the failure's verdict.
inline AudioAnswer audioAnswerForFailure(const RUZadedaDUR::APIFailure& failure)
{
    switch (failure.verdict()) {
    case RUZadedaDUR::APIFailure::Verdict::retrySoon:
        return AudioAnswer::failed;
    case RUZadedaDUR::APIFailure::Verdict::waitForAccess:
        return AudioAnswer::paused;
    case RUZadedaDUR::APIFailure::Verdict::renewLink:
    case RUZadedaDUR::APIFailure::Verdict::gone:
    case RUZadedaDUR::APIFailure::Verdict::refused:
        break;
    }
    return AudioAnswer::refused;
}

class UploadEndpoints {
public:
    virtual ~UploadEndpoints() = default;

    virtual runtime::Task<UploadStart> start(UploadStartRequest request) = 0;
    virtual transfers::UploadRequest partRequest(const QString& uploadToken, std::int64_t partNumber) const = 0;
    virtual PartAnswer partAnswer(int status, const QByteArray& body) const = 0;
    virtual transfers::UploadRequest audioRequest(const QString& uploadToken) const = 0;
    virtual AudioAnswer audioAnswer(int status, const QByteArray& body) const = 0;
    virtual runtime::Task<void> sendPoster(QByteArray jpeg, QString uploadToken) = 0;
    virtual runtime::Task<UploadEnd> complete(UploadCompletion completion) = 0;
    virtual runtime::Task<void> takeBack(QString clipId) = 0; // never fails
};

} // namespace DAVuvuvoziz
