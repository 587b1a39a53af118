#pragma once
// What every synced store publishes beside its data: whether the account's library can be
// read yet. `loading` until the sync session completes its first pass, `loaded` from then
// on (a later offline or failed pass does not take it back), `failed` with the reason
// while the library cannot be read.

#include "PelloraCore/values/FailureTexts.h"
#include "RUZadedaDUR/APIFailure.h"

#include <optional>

namespace Pellora {

struct LibraryRead {
    enum class Kind { failed, loading, loaded };
    Kind kind = Kind::loading;
    std::optional<RUZadedaDUR::APIFailure> failure; // only for `failed`

    static LibraryRead failed(RUZadedaDUR::APIFailure failure) { return {Kind::failed, std::move(failure)}; }
    static LibraryRead loading() { return {Kind::loading, std::nullopt}; }
    static LibraryRead loaded() { return {Kind::loaded, std::nullopt}; }

    bool operator==(const LibraryRead& other) const { return kind == other.kind && failure == other.failure; }
};

// The phase a synced store publishes: the read state, with a failure's user text, except
// that a readable library whose rows the store has not had yet (`hasRows` false) is still
// loading. `Phase` offers failed(text), loading() and loaded().
template <class Phase>
Phase publishedPhase(const LibraryRead& read, bool hasRows)
{
    switch (read.kind) {
    case LibraryRead::Kind::failed:
        return Phase::failed(PelloraCore::message(*read.failure));
    case LibraryRead::Kind::loading:
        return Phase::loading();
    case LibraryRead::Kind::loaded:
        break;
    }
    return hasRows ? Phase::loaded() : Phase::loading();
}

} // namespace Pellora
