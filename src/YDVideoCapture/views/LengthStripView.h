#pragma once
// The row of recording lengths above the record button: "Free", "15s", "30s", "60s",
// "3m", "10m", 64 points apart, with a white capsule in the middle slot. Hidden, it
// shows nothing; picked, only the chosen length on the capsule; picking, every length
// with the highlighted one on the capsule. It takes no touches.
//
//   strip->show({.base = 3, .offset = -20, .highlighted = 3, .mode = LengthStripView::Mode::picking});
//
// Main thread.

#include "YDVideoCapture/model/RecordingLengths.h"
#include "platform/ui/Animator.h"
#include "platform/ui/parts/Label.h"

#include <array>
#include <optional>

namespace YDVideoCapture {

class LengthStripView : public ui::View {
public:
    enum class Mode { hidden, picked, picking };
    struct Placement {
        // The label centred at offset 0.
        int base = 0;
        double offset = 0;
        int highlighted = 0;
        Mode mode = Mode::hidden;
        bool operator==(const Placement&) const = default;
    };

    static constexpr double spacing = 64;
    static QString text(RecordingLength length);

    explicit LengthStripView(QWidget* parent = nullptr);

    void setUp();
    const Placement& placement() const { return placement_; }
    // At once, or over `animation` (label alphas and the row's place blend).
    void show(const Placement& placement, std::optional<ui::Animation> animation = std::nullopt);
    const std::array<ui::Label*, 6>& labels() const { return labels_; }
    ui::View* row() const { return row_; }
    ui::View* pill() const { return pill_; }

protected:
    void layoutSubviews() override;

private:
    struct Look {
        std::array<double, 6> alphas{};
        double pill = 0;
        double rowX = 0;
    };
    Look look(const Placement& placement) const;
    void apply();
    void apply(const Look& from, const Look& to, double t);

    Placement placement_;
    ui::View* pill_;
    ui::View* row_;
    std::array<ui::Label*, 6> labels_{};
};

} // namespace YDVideoCapture
