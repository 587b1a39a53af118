#pragma once
// The waiting screen of the sheet: a 280-point square surface with a large spinner,
// pulsing slowly between full and 0.55 alpha while something is made (still under
// Reduce Motion), and under it a title and a line that the host gives ("Creating…",
// "Cutting out…"). The same texts shown again leave a running pulse alone. Not a view:
// its host places `view`. Main thread.
//
//   WaitingPanel waiting(style);
//   waiting.setUp();
//   waiting.show(tr("Creating…"), line, lineLabel);
//   waiting.stop(); // the host leaves the waiting screen

#include "YDCreateOverlay/style/CreateOverlayStyle.h"

#include <QString>

#include <optional>

namespace ui {
class DisplayLink;
class Label;
class StackView;
class View;
} // namespace ui

namespace YDCreateOverlay {

class ActivityIndicator;

class WaitingPanel {
public:
    static constexpr double side = 280;
    static constexpr double pulseSeconds = 0.9;
    static constexpr double pulseAlpha = 0.55;

    explicit WaitingPanel(const CreateOverlayStyle& style);
    WaitingPanel(const WaitingPanel&) = delete;
    WaitingPanel& operator=(const WaitingPanel&) = delete;

    void setUp();
    void show(const std::optional<QString>& title, const std::optional<QString>& line,
              const std::optional<QString>& lineLabel);
    // Leaving the waiting screen: the spinner and the pulse stop.
    void stop();

    bool isShowing() const { return isShowing_; }
    bool isPulsing() const { return pulseStart_.has_value(); }
    // The square's alpha now.
    double squareAlpha() const;

    ui::StackView* const view;
    ui::View* const square;
    ActivityIndicator* const spinner;
    ui::Label* const title;
    ui::Label* const line;

private:
    void pulse();

    CreateOverlayStyle style_;
    bool isShowing_ = false;
    std::optional<double> pulseStart_;
    ui::DisplayLink* pulseLink_ = nullptr;
};

} // namespace YDCreateOverlay
