#pragma once
// A media provider over a folder, for tests of the editor and its siblings: source id
// `id` is the file "<id>.mp4" (or ".mov", ".m4a") in the folder, the id written in
// lower case without braces. Files are looked for on the thread pool, one progress
// report after each, as a host's downloads report from their own threads. An id whose
// file is missing, or is not a regular file, is left out of the answer.
//
//     auto provider = std::make_shared<FolderMediaProvider>(scratch.path());
//     media::testing::writeTestMedia(provider->pathFor(id), spec);
//     provider->failure = std::make_exception_ptr(net::URLError(net::URLError::Code::timedOut));
//
// Main thread for the fields; `loadAssets` may be awaited from any task.

#include "YDVideoEditorCore/render/EditorMediaProviding.h"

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
    // The id lists asked for, in order.
    std::vector<std::vector<QUuid>> requests;

    runtime::Task<YDVideoEditorCore::MediaAssets> loadAssets(std::vector<QUuid> ids, Progress progress) override;

private:
    QString folder_;
};

} // namespace YDVideoEditor::testing
