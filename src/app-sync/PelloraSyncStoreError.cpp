/*
 * Gives each store error code a fixed text equal to its enumerator's name; the texts are literals,
 * so the returned pointer outlives the error.
 */
#include "app-sync/PelloraSyncStoreError.h"

namespace AppSync {

const char* PelloraSyncStoreError::what() const noexcept
{
    switch (code_) {
    case Code::notFound:
        return "notFound";
    case Code::invalidName:
        return "invalidName";
    case Code::limitReached:
        return "limitReached";
    case Code::folderInsideItself:
        return "folderInsideItself";
    }
    return "PelloraSyncStoreError";
}

} // namespace AppSync
