#pragma once
// The host's media provider: turns the source ids an edit names into file-backed assets,
// downloading or finding them as the host does. The editor's media library and the
// export both load footage only through it.
//
//   auto assets = co_await provider->loadAssets({first, second}, [](double done) { ... });
//
// Threads: `loadAssets` may be awaited from any task; `progress` (a fraction 0...1) may
// be called on any thread, any number of times, until the task ends. Failures: whatever
// the host throws (a URL error when offline, its own errors); an id the host has no
// file for is simply absent from the answer.

#include "platform/media/Asset.h"
#include "platform/runtime/Task.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QUuid>

namespace YDVideoEditorCore {

using MediaAssets = std::map<QUuid, std::shared_ptr<media::Asset>>;

class EditorMediaProviding {
public:
    using Progress = std::function<void(double fraction)>;

    virtual ~EditorMediaProviding() = default;

    virtual runtime::Task<MediaAssets> loadAssets(std::vector<QUuid> ids, Progress progress) = 0;
};

} // namespace YDVideoEditorCore
