#pragma once
// RemoteSetting: one remote-config value as a screen uses it: `read` gives the current
// value; `changes` gives the current value at once, then each change, on the main
// queue, repeats dropped.
//
//   auto gate = Pellora::RemoteSetting<bool>::gate(client, Gates::editLikeAVideo);
//   if (gate.read()) ...
//
// Main thread only.

#include "foundation/YDRemoteConfigInterface/YDRemoteConfigInterface.h"
#include "platform/runtime/Publisher.h"

#include <functional>
#include <memory>

namespace Pellora {

template <class T>
struct RemoteSetting {
    std::function<T()> read;
    runtime::Publisher<T> changes;

    // A gate of the client, false when the client does not say.
    static RemoteSetting<bool> gate(std::shared_ptr<YDRemoteConfigInterface::RemoteConfigClientProtocol> client,
                                    const QString& name)
        requires std::same_as<T, bool>
    {
        const YDRemoteConfigInterface::RemoteConfigKey<bool> key(name, false);
        auto read = [client, key] { return client->boolValue(key); };
        // The key's own value is the change signal (the client's state says nothing of a
        // value that flips), read afresh on the main thread, repeats dropped.
        return {read, client->boolPublisher(key)
                          .map([](bool) { return true; })
                          .prepend(true)
                          .receiveOnMain()
                          .map([read](bool) { return read(); })
                          .removeDuplicates()};
    }
};

} // namespace Pellora
