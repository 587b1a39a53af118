#pragma once
// What the timeline asks of the editor's media: frame pictures for filmstrips, waveforms,
// the oriented size of a source and its display name. The timeline holds its source
// weakly; every miss is an answer of none and the timeline falls back (blank tiles, no
// waveform, a default name). Main thread; the two asynchronous operations are awaited
// in main-thread tasks.
//
//     auto picture = co_await media->thumbnail(sourceID, 6.25);
//     if (auto size = media->sourceSize(sourceID)) tileWidth = ...;

#include "YDVideoEditorCore/cutout/Waveform.h"
#include "platform/runtime/Task.h"

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QUuid>
#include <optional>

namespace YDVideoEditor {

class TimelineMediaSource {
public:
    virtual ~TimelineMediaSource() = default;

    // The frame of `source` at `time` source seconds; none when not loaded or unreadable.
    virtual runtime::Task<std::optional<QImage>> thumbnail(QUuid source, double time) = 0;
    // The peaks of `source`'s sound; none when not loaded or when sampling failed.
    virtual runtime::Task<std::optional<YDVideoEditorCore::Waveform>> waveform(QUuid source) = 0;
    // The natural size after the preferred transform; none until the source is loaded.
    virtual std::optional<QSizeF> sourceSize(const QUuid& source) const = 0;
    // The name the store knows the source by; none for a source it does not know.
    virtual std::optional<QString> sourceName(const QUuid& source) const = 0;
    // The name of an overlay of the user's library (an image overlay's picture), once the
    // editor has read it; none before, or for an overlay without one.
    virtual std::optional<QString> overlayName(const QUuid&) const { return std::nullopt; }
};

} // namespace YDVideoEditor
