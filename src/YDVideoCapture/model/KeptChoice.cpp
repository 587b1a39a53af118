/*
 * Saves or removes one value under its key; a std::exception from the store ends in the log, and
 * without a store nothing happens.
 */
#include "YDVideoCapture/model/KeptChoice.h"

#include "platform/runtime/Logger.h"

namespace YDVideoCapture {

void keepChoice(const std::shared_ptr<defaults::Store>& store, const char* key, std::optional<defaults::Value> value)
{
    if (!store)
        return;
    try {
        if (value)
            store->set(QString::fromLatin1(key), std::move(*value));
        else
            store->remove(QString::fromLatin1(key));
    } catch (const std::exception& failure) {
        // Static, so the logger is built once, at the first failure.
        static const runtime::Logger log("com.yarrowdune.vovuzu", "recording");
        log.error("A choice could not be kept: {}", runtime::pub(QString::fromUtf8(failure.what())));
    }
}

} // namespace YDVideoCapture
