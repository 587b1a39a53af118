/*
 * Checks the byte length before parsing, so an oversized payload costs no parse, and turns a
 * parser exception into JSON null.
 */
#include "app-sync/PelloraKeptPayloads.h"

#include "platform/json/Json.h"

namespace AppSync {

YDSync::SyncJSON keptPayloadJSON(const QByteArray& payload)
{
    if (payload.size() > kMaximumKeptPayloadBytes)
        return YDSync::SyncJSON::null();
    try {
        return YDSync::SyncJSON::fromJson(json::parse(payload));
    } catch (const std::exception&) {
        return YDSync::SyncJSON::null();
    }
}

} // namespace AppSync
