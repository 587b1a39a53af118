#pragma once
// The thin bar above the timeline: on its trailing side a zoom-out button, a zoom
// slider and a zoom-in button; on its leading side the views the editor screen places
// in it (the snapping toggle, the show-cuts pill, the fit button). It never changes the
// timeline: it asks for a zoom in points per second through `onZoom`, and `update`
// shows the zoom the timeline really took. The slider is logarithmic between the
// timeline's lowest zoom (0) and 480 (1). Main thread.
//
//     auto* header = new TimelineHeaderView(theme, screen);
//     header->setUp();
//     header->onZoom = [timeline](double zoom) { timeline->setZoom(zoom); };
//     timeline->onZoomChange = [header](TimelineView& view) { header->update(view); };

#include "YDVideoEditor/host/EditorButton.h"
#include "YDVideoEditor/host/EditorTheme.h"
#include "platform/ui/Control.h"

#include <QPointer>
#include <functional>

namespace YDVideoEditor {

class TimelineView;

// The zoom slider: a track with a round thumb, values 0...1, reporting value changes
// continuously while dragged; the screen reader steps it by a tenth.
class TimelineZoomSlider : public ui::Control {
public:
    explicit TimelineZoomSlider(EditorTheme theme, QWidget* parent = nullptr);
    double value() const { return value_; }
    // Clamped into 0...1; sends no value change.
    void setValue(double value);
    std::function<void()> onValueChanged;

    QString accessibilityValue() const override;
    ui::AccessibilityTraits accessibilityTraits() const override;
    void accessibilityIncrement() override;
    void accessibilityDecrement() override;
    // While enabled it takes the focus and answers the keys of an adjustable control
    // (ui::adjustmentForKey): a tenth per arrow, a quarter per page, Home and End its ends.
    bool canBecomeFocused() const override { return isEnabled(); }

protected:
    void draw(QPainter& painter) override;
    bool beginTracking(const QPointF& location) override;
    bool continueTracking(const QPointF& location) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void moveTo(double x);
    void step(double by);
    EditorTheme theme_;
    double value_ = 0;
};

class TimelineHeaderView : public ui::View {
public:
    static constexpr double highestZoom = 480;
    static constexpr double stepFactor = 1.5;

    explicit TimelineHeaderView(EditorTheme theme, QWidget* parent = nullptr);

    std::function<void(double pointsPerSecond)> onZoom;
    // The timeline's zoom and lowest zoom as last copied; 0 until the first update.
    double pointsPerSecond = 0;
    double lowest = 0;

    // Styles the zoom controls; once, right after creation.
    void setUp();
    // Hover highlights on the two zoom buttons; once, after setUp, with key commands.
    void addHoverHighlights();
    // Copies the timeline's zoom and refreshes the controls (never moves a dragged thumb).
    void update(const TimelineView& timeline);
    // Takes the screen's views in: the leading one, an optional middle one (it fills
    // what lies between) and the trailing one before the zoom-out button. Replaces the
    // views placed before.
    void place(QWidget* leading, QWidget* middle, QWidget* trailing);

    void zoomOut();
    void zoomIn();
    void sliderChanged();
    // The slider position of a zoom, and the zoom of a position, for the lowest zoom.
    static double sliderValue(double zoom, double lowest);
    static double zoomAt(double value, double lowest);

    EditorButton* zoomOutButton() const { return zoomOutButton_; }
    EditorButton* zoomInButton() const { return zoomInButton_; }
    TimelineZoomSlider* slider() const { return slider_; }

protected:
    void layoutSubviews() override;

private:
    void styleButton(EditorButton* button, const QString& symbol, const QString& label, const QString& identifier);

    EditorTheme theme_;
    EditorButton* zoomOutButton_;
    EditorButton* zoomInButton_;
    TimelineZoomSlider* slider_;
    struct Placed {
        QPointer<QWidget> leading;
        QPointer<QWidget> middle;
        QPointer<QWidget> trailing;
    };
    Placed placed_;
};

} // namespace YDVideoEditor
