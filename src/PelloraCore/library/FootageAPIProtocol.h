#pragma once
// The footage calls the upload pipelines and the library screens make: opening a take's
// upload, its poster, completing it, signed links to clips' files and transcript words.
// Every call fails with APIFailure only, so callers decide on retrying, renewing an
// upload, waiting for access or showing a text from that one value.
//
//   std::shared_ptr<FootageAPIProtocol> footage = std::make_shared<LiveFootageAPI>(client);
//   auto links = co_await footage->clipLinks(ids, ClipLinkPurpose::poster);
//
// Called on the main thread; any number of calls may be outstanding at once.

#include "platform/runtime/Task.h"
#include "service-contract/PelloraAPIContract/FootageSchemas.h"

#include <vector>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QUrl>

namespace PelloraCore {

using ClipLinkPurpose = PelloraAPIContract::Components::Schemas::ClipLinksRequest::PurposePayload;
// Clip id to its transcript words, as the service answered.
using ClipWordsTable = decltype(PelloraAPIContract::Components::Schemas::ClipWords::WordsPayload::additionalProperties);

class FootageAPIProtocol {
public:
    virtual ~FootageAPIProtocol() = default;

    virtual runtime::Task<PelloraAPIContract::Components::Schemas::ClipStart> startClip(
        PelloraAPIContract::Components::Schemas::StartClip body) = 0;
    // The answer's `ok` is not read: any success answer succeeds.
    virtual runtime::Task<void> uploadPoster(QByteArray jpeg, QString uploadToken) = 0;
    virtual runtime::Task<PelloraAPIContract::Components::Schemas::Clip> completeClip(
        QString clipId, std::vector<PelloraAPIContract::Components::Schemas::UploadedPart> parts) = 0;
    // Clip id to signed URL; ids the service left out, and links that are no URL, are
    // missing.
    virtual runtime::Task<QHash<QString, QUrl>> clipLinks(std::vector<QString> ids, ClipLinkPurpose purpose) = 0;
    virtual runtime::Task<ClipWordsTable> clipWords(std::vector<QString> ids) = 0;
};

} // namespace PelloraCore
