#pragma once
// Reading the payloads of kept documents. They come back from a file on disk and were
// first written from the service's answers, so they are outside data: the text is
// bounded in length and read with the bounded JSON reader (nesting limit), and a payload
// that does not read is treated as absent, never as an error.

#include "YDSync/SyncCoding.h"
#include "YDSync/SyncJSON.h"

#include <QByteArray>

#include <optional>

namespace AppSync {

// The longest payload that is read at all: far above any real document or word list.
inline constexpr qsizetype kMaximumKeptPayloadBytes = 64 * 1024 * 1024;

template <class T>
std::optional<T> readKeptPayload(const QByteArray& payload)
{
    if (payload.size() > kMaximumKeptPayloadBytes)
        return std::nullopt;
    try {
        return YDSync::decodeJSON<T>(payload);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The payload as a free JSON value for a change's fields: JSON null when it does not
// read (or is too long to be sent anyway).
YDSync::SyncJSON keptPayloadJSON(const QByteArray& payload);

} // namespace AppSync
