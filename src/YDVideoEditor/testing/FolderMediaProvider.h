#pragma once
// A media provider over a folder, for tests of the editor and its siblings: source id
// `id` is the file "<id>.mp4" (or ".mov", ".m4a") in the folder, the id written in
// lower case without braces. Files are looked for on the thread pool, one progress
// report after each, as a host's downloads report from their own threads. An id whose
// file is missing, or is not a regular file, is left out of the answer. A test that
// must act while a load is under way holds the loads (`holding`), so that none can end
// first however fast the machine reads the files.
//
//     auto provider = std::make_shared<FolderMediaProvider>(scratch.path());
//     media::testing::writeTestMedia(provider->pathFor(id), spec);
//     provider->failure = std::make_exception_ptr(net::URLError(net::URLError::Code::timedOut));
//     provider->holding = true;  // ... a load is asked, the test acts ...  provider->letGo();
//
// Main thread for the fields; `loadAssets` may be awaited from any task.

#include "YDVideoEditorCore/render/EditorMediaProviding.h"

#include "platform/runtime/Continuation.h"

#include <cstddef>
#include <exception>
#include <vector>

#include <QString>

namespace YDVideoEditor::testing {

class FolderMediaProvider : public YDVideoEditorCore::EditorMediaProviding {
public:
    explicit FolderMediaProvider(QString folder);

    // Where the source's ".mp4" goes.
    QString pathFor(const QUuid& id) const;

    // When set, every load reports 0 and then throws it.
    std::exception_ptr failure;
    // While set, each load waits, after its request is recorded and before it looks for
    // files, until `letGo`.
    bool holding = false;
    // The id lists asked for, in order.
    std::vector<std::vector<QUuid>> requests;
    // Loads that threw (cancelled ones too), counted on the caller's executor before the
    // failure reaches the caller.
    std::size_t failedLoads = 0;

    std::size_t heldLoads() const { return held_.size(); }
    // Stops holding and lets every held load go on.
    void letGo();

    runtime::Task<YDVideoEditorCore::MediaAssets> loadAssets(std::vector<QUuid> ids, Progress progress) override;

private:
    QString folder_;
    std::vector<runtime::Continuation<void>> held_;
};

} // namespace YDVideoEditor::testing
