#pragma once
// What photo mode shows before a photo is picked, or after a file could not be read: a
// cut-out symbol, "Cut out a photo" and a line saying the computer lifts the subject out.
// Not a view: its host places `view`. Main thread.
//
//   PhotoIntroPanel intro(style);
//   intro.setUp();

#include "YDCreateOverlay/style/CreateOverlayStyle.h"

namespace ui {
class Label;
class StackView;
} // namespace ui

namespace YDCreateOverlay {

class PhotoIntroPanel {
public:
    explicit PhotoIntroPanel(const CreateOverlayStyle& style);
    PhotoIntroPanel(const PhotoIntroPanel&) = delete;
    PhotoIntroPanel& operator=(const PhotoIntroPanel&) = delete;

    void setUp();

    ui::StackView* const view;
    ui::Label* title() const { return title_; }
    ui::Label* line() const { return line_; }

private:
    CreateOverlayStyle style_;
    ui::Label* title_ = nullptr;
    ui::Label* line_ = nullptr;
};

} // namespace YDCreateOverlay
