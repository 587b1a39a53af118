#pragma once
// TimelineMedia: the timeline's media source over the editor's media library (pictures,
// waveforms, loaded sizes) and store (source names). It keeps no state or cache of its
// own; every miss answers none. The editor screen makes one and sets it as the
// timeline's (weak) media. Main thread only.
//
//     auto media = std::make_shared<TimelineMedia>(library, store);
//     timeline.media = media;

#include "YDVideoEditor/timeline/TimelineMediaSource.h"

#include <memory>

namespace YDVideoEditor {

class EditorMediaLibrary;
class EditorStore;

class TimelineMedia : public TimelineMediaSource {
public:
    TimelineMedia(std::shared_ptr<EditorMediaLibrary> library, std::shared_ptr<EditorStore> store);

    runtime::Task<std::optional<QImage>> thumbnail(QUuid source, double time) override;
    runtime::Task<std::optional<YDVideoEditorCore::Waveform>> waveform(QUuid source) override;
    std::optional<QSizeF> sourceSize(const QUuid& source) const override;
    std::optional<QString> sourceName(const QUuid& source) const override;
    std::optional<QString> overlayName(const QUuid& overlay) const override;

private:
    std::shared_ptr<EditorMediaLibrary> library_;
    std::shared_ptr<EditorStore> store_;
};

} // namespace YDVideoEditor
