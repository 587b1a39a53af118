#pragma once
// TimelineMagnet: the snapping switch. It owns the magnet button of the timeline header
// and the remembered setting, shows the state on the button (accent when on), and on a
// toggle flips the stored value (not the shown one: another editor may have changed
// it), plays a step, sets the timeline's `snapsEdges` (hiding any snap guide when off)
// and confirms with a toast. The magnet glyph, which the symbol set lacks, is one
// stroked path on a 24-unit square (y grows downwards, so the bow hangs below), drawn at
// any size as a template image: only its coverage counts. Main thread only.
//
//     auto magnet = std::make_shared<TimelineMagnet>(context);
//     magnet->setUp();                              // button, state, timeline flag
//     header->place(magnet->button(), nullptr, nullptr);
//     QImage icon = TimelineMagnet::glyph(16);      // tint it like any other icon

#include "YDVideoEditor/store/EditorContext.h"
#include "YDVideoEditor/timeline-gestures/TimelineMagnetButton.h"
#include "YDVideoEditor/timeline-gestures/TimelineSnapSetting.h"

#include <QImage>
#include <QPainterPath>
#include <QPointer>
#include <memory>

namespace YDVideoEditor {

class TimelineMagnet : public std::enable_shared_from_this<TimelineMagnet> {
public:
    explicit TimelineMagnet(EditorContext context);
    ~TimelineMagnet();

    TimelineSnapSetting setting;

    // The button, made on first use.
    TimelineMagnetButton* button();
    void styleButton();
    // Styles the button, hooks its action, shows the stored state and applies it.
    void setUp();
    void toggle();
    void showState(bool on);
    // The magnet as a square template image `side` points wide.
    static QImage iconImage(double side) { return glyph(side); }

    // The magnet in design units (24 × 24).
    static QPainterPath path();
    // Draws the magnet in black, 4-unit strokes, scaled to `side` points.
    static void drawGlyph(QPainter& painter, double side);
    // A new template image `side` points square at `devicePixelRatio`.
    static QImage glyph(double side, double devicePixelRatio = 2);

private:
    void applyToTimeline(bool on);

    EditorContext context_;
    QPointer<TimelineMagnetButton> button_;
    bool ownsButton_ = false;
};

} // namespace YDVideoEditor
