#pragma once
// What an export did: how the file was written, why the overlay pass fell back, which
// audio went out uncleaned and which clips went out without their cutout.
//
//   if (report.path == ExportReport::Path::burnedIn) log(*report.fallbackReason);

#include "YDVideoEditorCore/report/AudioCleanupTypes.h"

#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>
#include <unordered_set>

namespace YDVideoEditorCore {

struct ExportReport {
    enum class Path {
        direct,        // one export session; overlays drawn by the layered compositor only
        coreAnimation, // one export session with the overlay pass drawing the layer tree
        burnedIn,      // one export session, the overlay burner drawing the layer tree
    };

    Path path = Path::direct;
    // Only for `burnedIn`.
    std::optional<QString> fallbackReason;
    // Speed-1 variants whose cleaning failed; their source's own audio went out.
    std::unordered_set<AudioVariant, AudioVariantHash> uncleanedAudio;
    // Clips and video layers asking for background removal whose masks do not cover
    // their whole source range.
    QSet<QUuid> uncutClips;

    ExportReport() = default;
    ExportReport(Path path, std::optional<QString> fallbackReason,
                 std::unordered_set<AudioVariant, AudioVariantHash> uncleanedAudio, QSet<QUuid> uncutClips = {})
        : path(path), fallbackReason(std::move(fallbackReason)), uncleanedAudio(std::move(uncleanedAudio)),
          uncutClips(std::move(uncutClips))
    {
    }

    bool operator==(const ExportReport&) const = default;
};

} // namespace YDVideoEditorCore
