#pragma once
// Fetches in the background what the editor will need, so that opening an edit does not
// wait for the service: after every completed sync pass it asks the library which edit
// timelines and clip words it wants read ahead, fetches those it has not asked for since
// the library store last changed (timelines one by one, words 50 clips a request) and
// keeps them in the library. Nothing is shown; failures are only logged.
//
// Main thread only. One run at a time: a pass that completes during a run starts none.
// An offline failure ends the run and forgets its documents, so the next pass takes them
// up again; any other failure is logged and that document waits for another library.
//
//   auto readAhead = std::make_shared<Pellora::EditorReadAhead>(library, documents, footage);
//   readAhead->start();

#include "Pellora/edits/SyncedEditDocuments.h"
#include "Pellora/synced/LibrarySync.h"
#include "PelloraCore/library/FootageAPIProtocol.h"
#include "app-sync/PelloraEditorTimeline.h"
#include "platform/runtime/AnyCancellable.h"

#include <QSet>

#include <memory>
#include <optional>
#include <vector>

namespace Pellora {

class EditorReadAhead final : public std::enable_shared_from_this<EditorReadAhead> {
public:
    // Clips per words request.
    static constexpr std::size_t wordsBatch = 50;

    EditorReadAhead(std::shared_ptr<LibrarySync> library, std::shared_ptr<SyncedEditDocuments> documents,
                    std::shared_ptr<PelloraCore::FootageAPIProtocol> footage);

    // Follows the library store and the completed passes. Call once.
    void start();

    const std::shared_ptr<LibrarySync> library;
    const std::shared_ptr<SyncedEditDocuments> documents;
    const std::shared_ptr<PelloraCore::FootageAPIProtocol> footage;

private:
    void readAhead();
    runtime::Task<void> read();
    void forgetAsked(const std::vector<AppSync::PelloraWantedDocument>& run);

    QSet<AppSync::PelloraWantedDocument> asked_;
    std::optional<runtime::TaskHandle<void>> reading_;
    std::vector<runtime::AnyCancellable> subscriptions_;
};

} // namespace Pellora
