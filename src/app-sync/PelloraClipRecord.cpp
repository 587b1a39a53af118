/*
 * Copies the service's description of an original file into the clip's flat columns.
 */
#include "app-sync/PelloraClipRecord.h"

namespace AppSync {

void PelloraClipRecord::setOriginal(const std::optional<PelloraAPIContract::Components::Schemas::OriginalFile>& original)
{
    // Clearing matters when the record already holds facts: returning at once would leave the
    // earlier file's name and size on the clip.
    if (!original) {
        originalName.reset();
        originalSize.reset();
        originalDurationSeconds.reset();
        originalModifiedAt.reset();
        originalFingerprint.reset();
        return;
    }
    originalName = original->fileName;
    originalSize = original->byteSize;
    originalDurationSeconds = original->durationSeconds;
    originalModifiedAt = original->modifiedAt;
    originalFingerprint = original->fingerprint;
}

} // namespace AppSync
