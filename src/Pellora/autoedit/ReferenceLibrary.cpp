/*
 * Joins three lists into one published state: the uploads now in progress, every upload seen here,
 * and the references read from the service. Each event changes one of these and then calls
 * publish, which rebuilds the items from scratch, so no row is ever edited in place. Deleted ids
 * are kept in a set that hides them from both sources. Tasks and subscriptions hold the library
 * weakly and stop quietly when it is gone.
 */
#include "Pellora/autoedit/ReferenceLibrary.h"

#include "platform/runtime/Task.h"

namespace Pellora {

using PelloraCore::ReferenceUpload;

std::shared_ptr<ReferenceLibrary> ReferenceLibrary::create(std::shared_ptr<PelloraCore::ReferencesAPIProtocol> api,
                                                           std::shared_ptr<PelloraCore::ReferenceUploadsProtocol> uploads,
                                                           std::function<QString(std::exception_ptr)> describe)
{
    // The constructor is private, so make_shared can't reach it. Following the uploads is left to
    // start because weak_from_this is still empty during construction.
    return std::shared_ptr<ReferenceLibrary>(new ReferenceLibrary(std::move(api), std::move(uploads), std::move(describe)));
}

ReferenceLibrary::ReferenceLibrary(std::shared_ptr<PelloraCore::ReferencesAPIProtocol> api,
                                   std::shared_ptr<PelloraCore::ReferenceUploadsProtocol> uploads,
                                   std::function<QString(std::exception_ptr)> describe)
    : api_(std::move(api)), uploads_(std::move(uploads)), describe_(std::move(describe))
{
}

void ReferenceLibrary::start()
{
    // The library owns these subscriptions, so a strong pointer in their closures would keep it
    // alive forever.
    std::weak_ptr<ReferenceLibrary> weak = weak_from_this();
    cancellables_.push_back(uploads_->uploads().receiveOnMain().sink([weak](const std::vector<ReferenceUpload>& list) {
        auto self = weak.lock();
        if (!self)
            return;
        self->sending_ = list;
        for (const auto& upload : list)
            self->rememberSent(upload);
        self->publish();
    }));
    cancellables_.push_back(uploads_->finished().receiveOnMain().sink([weak](const Reference& reference) {
        auto self = weak.lock();
        if (!self)
            return;
        // Any older copy is removed first, so a finished reference has one entry, at the front.
        std::erase_if(self->saved_, [&](const Reference& each) { return each.id == reference.id; });
        self->saved_.insert(self->saved_.begin(), reference);
        self->publish();
    }));
    read();
}

void ReferenceLibrary::read()
{
    if (isReading_)
        return;
    isReading_ = true;
    std::weak_ptr<ReferenceLibrary> weak = weak_from_this();
    runtime::spawnOnMain([weak, api = api_]() -> runtime::Task<void> {
        // Pages are gathered in a local list and handed over only when the last one has arrived;
        // an error on a later page leaves the saved list as it was.
        std::vector<Reference> all;
        std::exception_ptr error;
        try {
            auto page = co_await api->listReferences(std::nullopt);
            all = page.references;
            while (page.next) {
                page = co_await api->listReferences(page.next);
                all.insert(all.end(), page.references.begin(), page.references.end());
            }
        } catch (...) {
            error = std::current_exception();
        }
        auto self = weak.lock();
        if (!self)
            co_return;
        self->isReading_ = false;
        // A failed read shows as a failure only if no read has succeeded before. After that the
        // loaded list stays and the error is dropped.
        if (!error) {
            self->saved_ = std::move(all);
            self->phase_ = Phase::loaded();
        } else if (self->phase_.kind != Phase::Kind::loaded) {
            self->phase_ = Phase::failed(self->describe_(error));
        }
        self->publish();
    });
}

// Replaces a known upload in its place, so the order of first sending holds. It only records: the
// row appears at the next publish.
void ReferenceLibrary::rememberSent(const ReferenceUpload& upload)
{
    const auto known = std::find_if(sentHere_.begin(), sentHere_.end(), [&](const auto& each) { return each.id == upload.id; });
    if (known != sentHere_.end())
        *known = upload;
    else
        sentHere_.push_back(upload);
}

void ReferenceLibrary::publish()
{
    using Ready = Reference::StatePayload;
    QSet<QString> readyIds;
    for (const auto& reference : saved_)
        if (reference.state == Ready::ready)
            readyIds.insert(reference.id);

    std::vector<ReferenceItem> items;
    QSet<QString> uploadIds;
    // Uploads are appended as they are sent, so walking backwards puts the newest first.
    for (auto upload = sentHere_.rbegin(); upload != sentHere_.rend(); ++upload) {
        // An upload keeps its row until the service's copy is ready. Until then the second loop
        // skips that copy through uploadIds; afterwards this loop skips the upload, so the
        // reference is never listed twice.
        if (deleted_.contains(upload->id) || readyIds.contains(upload->id))
            continue;
        const auto current =
            std::find_if(sending_.begin(), sending_.end(), [&](const auto& each) { return each.id == upload->id; });
        ReferenceItem item{.id = upload->id,
                           .name = current != sending_.end() ? current->name : upload->name,
                           .posterURL = std::nullopt,
                           .status = ReferenceItem::Status::sending()};
        // An upload that has left the current list without being ready yet still shows as sending.
        if (current != sending_.end() && current->stage.kind == ReferenceUpload::Stage::Kind::failed && current->stage.failure)
            item.status = ReferenceItem::Status::sendFailed(*current->stage.failure);
        uploadIds.insert(item.id);
        items.push_back(std::move(item));
    }
    for (const auto& reference : saved_) {
        if (uploadIds.contains(reference.id) || deleted_.contains(reference.id))
            continue;
        ReferenceItem item{.id = reference.id, .name = reference.name};
        if (reference.posterUrl) {
            const QUrl url(*reference.posterUrl, QUrl::StrictMode);
            // A relative address can be valid as a QUrl, so one without a scheme is turned away as
            // well.
            if (url.isValid() && !url.scheme().isEmpty())
                item.posterURL = url;
        }
        // Being ready on the service is not enough: a reference with no copyable parts becomes
        // failed, which keeps the rule that a ready status has at least one part.
        if (reference.state != Ready::ready) {
            item.status = ReferenceItem::Status::unfinished();
        } else if (auto parts = PelloraCore::referencePartsFromWireNames(reference.copyableParts); !parts.empty()) {
            item.status = ReferenceItem::Status::ready(std::move(parts));
        } else {
            item.status = ReferenceItem::Status::failed(
                reference.analysisFailure.value_or(ReferenceItem::AnalysisFailure::samplesMissing));
        }
        items.push_back(std::move(item));
    }
    subject_.send(State{.items = std::move(items), .phase = phase_});
}

void ReferenceLibrary::deleteReference(const QString& id)
{
    // The uploads service is told only of an upload it still lists; the deletion on the service is
    // asked for in either case.
    if (std::any_of(sending_.begin(), sending_.end(), [&](const auto& each) { return each.id == id; }))
        uploads_->remove(id);
    deleted_.insert(id);
    publish();
    std::weak_ptr<ReferenceLibrary> weak = weak_from_this();
    runtime::spawnOnMain([weak, api = api_, id]() -> runtime::Task<void> {
        std::exception_ptr error;
        try {
            co_await api->deleteReferences({id});
        } catch (...) {
            error = std::current_exception();
        }
        auto self = weak.lock();
        if (!self)
            co_return;
        if (!error) {
            // The id stays in deleted_ after success, so a later upload list or read that still
            // holds it can't bring the row back.
            std::erase_if(self->saved_, [&](const Reference& each) { return each.id == id; });
        } else {
            // The saved entry was only hidden, so taking the id out of the set returns it to its
            // old place at the publish below.
            self->deleted_.remove(id);
            self->noticeSubject_.send(self->describe_(error));
        }
        self->publish();
    });
}

} // namespace Pellora
