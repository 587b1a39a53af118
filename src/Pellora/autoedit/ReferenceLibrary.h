#pragma once
// The reference videos of one auto-edit sheet: the uploads sent from here (newest first)
// joined with the account's references on the service into one list of ReferenceItem,
// with the phase of reading the service's list; deleting one at once (it comes back with a
// notice when the service refuses). Nothing is stored: a new library reads the service
// again.
//
//   auto library = ReferenceLibrary::create(api, uploads, [](std::exception_ptr e) { return text(e); });
//   library->start();
//   bind(library->statePublisher(), [](const ReferenceLibrary::State& state) { ... });
//   library->deleteReference(id);
//
// Main thread only. Reads and deletions run in main-thread tasks that hold the library
// weakly.

#include "Pellora/autoedit/ReferenceItem.h"
#include "PelloraCore/account/ReferencesAPIProtocol.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Subject.h"

#include <QSet>

#include <functional>
#include <memory>

namespace Pellora {

class ReferenceLibrary : public std::enable_shared_from_this<ReferenceLibrary> {
public:
    using Reference = PelloraCore::ReferencesAPIProtocol::Reference;

    struct Phase {
        enum class Kind { failed, loading, loaded };
        Kind kind = Kind::loading;
        QString message; // failed

        static Phase failed(QString message) { return {Kind::failed, std::move(message)}; }
        static Phase loading() { return {Kind::loading, {}}; }
        static Phase loaded() { return {Kind::loaded, {}}; }
        bool operator==(const Phase&) const = default;
    };

    struct State {
        std::vector<ReferenceItem> items;
        Phase phase;
        bool operator==(const State&) const = default;
    };

    static std::shared_ptr<ReferenceLibrary> create(std::shared_ptr<PelloraCore::ReferencesAPIProtocol> api,
                                                    std::shared_ptr<PelloraCore::ReferenceUploadsProtocol> uploads,
                                                    std::function<QString(std::exception_ptr)> describe);

    State state() const { return subject_.value(); }
    // The uploads service the library follows (pickers hand new videos to it).
    const std::shared_ptr<PelloraCore::ReferenceUploadsProtocol>& uploads() const { return uploads_; }
    runtime::Publisher<State> statePublisher() const { return subject_.publisher(); }
    // Failed deletions, each said once.
    runtime::Publisher<QString> notices() const { return noticeSubject_.publisher(); }

    // Follows the uploads and reads the service's list. Call once.
    void start();
    // Reads the whole list unless a read runs.
    void read();
    // Takes the reference out of the list at once and deletes it on the service ("delete"
    // is a keyword here).
    void deleteReference(const QString& id);
    // Shows an upload handed to the uploads service before its next list arrives.
    void rememberSent(const PelloraCore::ReferenceUpload& upload);
    void publish();

private:
    ReferenceLibrary(std::shared_ptr<PelloraCore::ReferencesAPIProtocol> api,
                     std::shared_ptr<PelloraCore::ReferenceUploadsProtocol> uploads,
                     std::function<QString(std::exception_ptr)> describe);

    std::shared_ptr<PelloraCore::ReferencesAPIProtocol> api_;
    std::shared_ptr<PelloraCore::ReferenceUploadsProtocol> uploads_;
    std::function<QString(std::exception_ptr)> describe_;
    runtime::CurrentValueSubject<State> subject_{State{}};
    runtime::PassthroughSubject<QString> noticeSubject_;
    Phase phase_;
    std::vector<Reference> saved_;
    std::vector<PelloraCore::ReferenceUpload> sending_;
    std::vector<PelloraCore::ReferenceUpload> sentHere_;
    QSet<QString> deleted_;
    bool isReading_ = false;
    std::vector<runtime::AnyCancellable> cancellables_;
};

} // namespace Pellora
