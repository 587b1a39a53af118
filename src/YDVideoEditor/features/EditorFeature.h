#pragma once
// The editor's optional features as plug-ins: each is told when the editor's view has
// loaded, after every project and selection change, when main playback starts or
// stops, and when the bottom panels change. The editor screen keeps them in a fixed
// order (safe-zone preview, empty spots, show cuts, unmatched images) and sends every
// event to them in that order; a feature the editor did not make is absent.
//
//   EditorFeatureList features;
//   features.add(std::make_shared<SafeZoneFeature>(safeZone));   // when offered
//   features.refresh();                                            // view loaded
//   features.projectChanged(change.interactive);                   // after the editor's update
//
// Main thread.

#include <memory>
#include <vector>

namespace YDVideoEditor {

class SafeZonePreview;

class EditorFeature {
public:
    virtual ~EditorFeature() = default;
    // Once, when the editor's view has loaded; by default as after a finished change.
    virtual void refresh() { projectChanged(false); }
    // `interactive`: a step of a live change (a drag or trim in progress).
    virtual void projectChanged(bool interactive) = 0;
    virtual void selectionChanged() {}
    virtual void playingChanged(bool /*playing*/) {}
    // `covered`: something covers the bottom of the editor.
    virtual void panelsChanged(bool /*covered*/) {}
};

// The present plug-ins in their order; events reach them in that order.
class EditorFeatureList {
public:
    void add(std::shared_ptr<EditorFeature> feature)
    {
        if (feature)
            features_.push_back(std::move(feature));
    }
    const std::vector<std::shared_ptr<EditorFeature>>& features() const { return features_; }
    bool isEmpty() const { return features_.empty(); }

    void refresh() const;
    void projectChanged(bool interactive) const;
    void selectionChanged() const;
    void playingChanged(bool playing) const;
    void panelsChanged(bool covered) const;

private:
    std::vector<std::shared_ptr<EditorFeature>> features_;
};

// The safe-zone preview as a plug-in: every project or selection change decides again
// whether the chosen zone shows.
class SafeZoneFeature : public EditorFeature {
public:
    explicit SafeZoneFeature(std::shared_ptr<SafeZonePreview> preview) : preview_(std::move(preview)) {}
    void projectChanged(bool interactive) override;
    void selectionChanged() override { projectChanged(false); }

private:
    std::shared_ptr<SafeZonePreview> preview_;
};

} // namespace YDVideoEditor
