#pragma once
// TimelineRulerView: the time ruler along the top of the visible timeline. Ticks stand
// at project times (stretches that shown cut gaps add get none), major ones labelled
// with a clock text, spaced by the zoom so that labels stand at least 56 pt apart. The
// owner writes the zoom, offset, duration and map and lays it over the visible width;
// it takes no touches and is not read by screen readers. Main thread only.
//
//     ruler->update(64, scrollX, duration, map);   // redraws when anything changed

#include "YDVideoEditor/host/EditorTheme.h"
#include "edit-model/YDVideoEditModel/edits/CutsDisplayMap.h"
#include "platform/ui/nodes/Node.h"

#include <optional>
#include <vector>

namespace YDVideoEditor {

class TimelineRulerView : public ui::Node {
public:
    struct Tick {
        double time = 0; // project seconds
        double x = 0;    // in the ruler's coordinates
        bool isMajor = false;

        bool operator==(const Tick&) const = default;
    };
    // Seconds between labelled ticks, and how many intervals each is divided into.
    struct Step {
        double seconds = 0;
        int divisions = 0;

        bool operator==(const Step&) const = default;
    };

    explicit TimelineRulerView(EditorTheme theme);

    double pointsPerSecond() const { return pointsPerSecond_; }
    double offset() const { return offset_; }
    double duration() const { return duration_; }
    const YDVideoEditModel::CutsDisplayMap& map() const { return map_; }
    void setPointsPerSecond(double pointsPerSecond);
    void setOffset(double offset);
    void setDuration(double duration);
    void setMap(const YDVideoEditModel::CutsDisplayMap& map);

    // None when the zoom is not positive.
    static std::optional<Step> step(double pointsPerSecond);
    static QString labelText(double time, double stepSeconds);
    // The ticks of the visible window plus one major step on either side.
    std::vector<Tick> ticks() const;

protected:
    void draw(QPainter& painter) override;

private:
    EditorTheme theme_;
    double pointsPerSecond_ = 64;
    double offset_ = 0;
    double duration_ = 0;
    YDVideoEditModel::CutsDisplayMap map_;
};

} // namespace YDVideoEditor
