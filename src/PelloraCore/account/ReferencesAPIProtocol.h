#pragma once
// What the reference upload queue, the reference library and the auto-edit setup ask of
// the service about reference videos: the upload session (start, the four sample
// uploads, completion) and the library (pages, one reference, deletion). The values are
// the contract's own, passed through unchanged.
//
//   std::shared_ptr<ReferencesAPIProtocol> references = std::make_shared<LiveReferencesAPI>(client);
//   const QString token = co_await references->startReference(id, name, 12.5, 25);
//   co_await references->uploadAudio(audioBytes, token);
//
// Called on the main thread; every call fails with APIFailure only. Calls may overlap.

#include "platform/runtime/Task.h"
#include "service-contract/PelloraAPIContract/ReferenceSchemas.h"

#include <cstdint>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

namespace PelloraCore {

// One sampled frame to send: its time in milliseconds and its JPEG bytes.
struct ReferenceFrame {
    std::int64_t milliseconds = 0;
    QByteArray jpeg;
    friend bool operator==(const ReferenceFrame&, const ReferenceFrame&) = default;
};

class ReferencesAPIProtocol {
public:
    using Reference = PelloraAPIContract::Components::Schemas::Reference;
    using ReferencePage = PelloraAPIContract::Components::Schemas::ReferencePage;
    using PageCursor = PelloraAPIContract::Components::Schemas::PageCursor;

    virtual ~ReferencesAPIProtocol() = default;

    // The upload token every upload of this reference carries.
    virtual runtime::Task<QString> startReference(QString id, QString name, double durationSeconds,
                                                  std::int64_t frameCount) = 0;
    virtual runtime::Task<void> uploadAudio(QByteArray bytes, QString token) = 0;
    virtual runtime::Task<void> uploadStrip(QByteArray bytes, QString token) = 0;
    virtual runtime::Task<void> uploadPoster(QByteArray bytes, QString token) = 0;
    // One multipart body, one part per frame in list order (an empty list sends no part).
    virtual runtime::Task<void> uploadFrames(std::vector<ReferenceFrame> frames, QString token) = 0;
    virtual runtime::Task<Reference> completeReference(QString id) = 0;
    // The first page without a cursor; the service chooses the page size.
    virtual runtime::Task<ReferencePage> listReferences(std::optional<PageCursor> cursor) = 0;
    virtual runtime::Task<Reference> getReference(QString id) = 0;
    // The ids the service deleted, as it answers them.
    virtual runtime::Task<std::vector<QString>> deleteReferences(std::vector<QString> ids) = 0;
};

} // namespace PelloraCore
