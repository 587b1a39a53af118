#pragma once
// The export quality shown on the export sheets: the resolution and frame rate the next
// export uses (remembered in the session defaults under "export.quality"), the 720p cap
// while some takes exist here only as cloud copies, and the videos the export will make
// (for the length and size rows).
//
//   auto model = ExportQualityModel::create(ExportQuality{session->defaults});
//   model->setTakesInCloud(2);                     // shows 720p, remembers nothing
//   model->choose(Resolution::p2160, 30);          // remembers 4K at 30, still shows 720p
//   model->setVideos(ExportVideos::read({...}));
//
// Main thread only. The remembered choice is written only by `choose`; opening and
// closing a sheet leaves it as it was. Unreadable stored data reads as 1080p at 30.

#include "edit-model/YDVideoEditModel/ExportSettings.h"
#include "platform/defaults/Defaults.h"
#include "platform/runtime/Subject.h"

#include <memory>
#include <vector>

namespace Pellora {

inline const QString kExportQualityKey = QStringLiteral("export.quality");

// Where the choice is remembered: the JSON of the settings, as bytes.
struct ExportQuality {
    std::shared_ptr<defaults::Store> defaults;

    // The remembered settings; the default (1080p at 30) when missing or unreadable.
    YDVideoEditModel::ExportSettings load() const;
    // Stores the settings; removes the key when they cannot be encoded.
    void save(const YDVideoEditModel::ExportSettings& settings) const;
};

// How many distinct sources of the export have no original here; 0 means no cap.
struct ExportCap {
    qint64 takesInCloud = 0;

    bool isOn() const { return takesInCloud >= 1; }

    struct Settled {
        YDVideoEditModel::ExportSettings remember;
        YDVideoEditModel::ExportSettings show;
    };
    // A pick of the user against what is shown and what is remembered: the part of the
    // pick that differs from what is shown is remembered, the rest keeps its remembered
    // value, so the cap's 720p never overwrites a remembered 1080p or 4K.
    static Settled settle(YDVideoEditModel::ExportSettings::Resolution resolution, int frameRate,
                          const YDVideoEditModel::ExportSettings& shown,
                          const YDVideoEditModel::ExportSettings& remembered, qint64 takesInCloud);

    // "1 take is a 720p copy, so this exports at 720p." and its plural: the note under
    // the resolution.
    static QString exportNote(qint64 count);
    // "1 take plays from its 720p copy, so exports are 720p." and its plural.
    static QString note(qint64 count);

    bool operator==(const ExportCap&) const = default;
};

struct ExportedVideo {
    double seconds = 0; // the length of its edit's timeline
    YDVideoEditModel::EditAspect aspect = YDVideoEditModel::EditAspect::ratio9x16;

    bool operator==(const ExportedVideo&) const = default;
};

struct ExportVideos {
    enum class Kind { read, reading, unreadable };
    Kind kind = Kind::reading;
    std::vector<ExportedVideo> videos; // in the order of the edits; only when read

    static ExportVideos read(std::vector<ExportedVideo> videos) { return {Kind::read, std::move(videos)}; }
    static ExportVideos reading() { return {}; }
    static ExportVideos unreadable() { return {Kind::unreadable, {}}; }

    bool operator==(const ExportVideos&) const = default;
};

struct ExportQualityState {
    YDVideoEditModel::ExportSettings settings; // shown, and what an export started now uses
    ExportCap cap;
    ExportVideos videos;

    bool operator==(const ExportQualityState&) const = default;
};

class ExportQualityModel {
public:
    // Shows 1080p at 30 without a cap while the videos are read; the owner calls
    // setTakesInCloud next, which reads the remembered choice.
    static std::shared_ptr<ExportQualityModel> create(ExportQuality quality);

    ExportQualityState state() const { return state_.value(); }
    runtime::Publisher<ExportQualityState> statePublisher() const { return state_.publisher(); }
    qint64 takesInCloud() const { return takesInCloud_; }

    void setTakesInCloud(qint64 count);
    // A pick of the user in the quality rows.
    void choose(YDVideoEditModel::ExportSettings::Resolution resolution, int frameRate);
    void setVideos(ExportVideos videos);

private:
    explicit ExportQualityModel(ExportQuality quality);
    void update(const std::function<void(ExportQualityState&)>& change);

    ExportQuality quality_;
    qint64 takesInCloud_ = 0;
    runtime::CurrentValueSubject<ExportQualityState> state_;
};

} // namespace Pellora
