#pragma once
// The kit's segmented control: a rounded track with one text segment per title and a
// coloured thumb that slides under the chosen one.
//
// The user chooses by tapping a segment, by dragging the thumb from the chosen segment
// to another, with the space bar on a focused segment, or by activating a segment with
// an assistive technology; each such choice plays feedback (the detent action when it
// lands on detentIndex, the selection action otherwise) and then sends valueChanged.
// select() changes the choice silently. Unavailable segments are dimmed and never
// chosen by the user. When the titles do not fit side by side the segments stack into
// rows. Touches are taken in an area at least 44 points tall.

#include "YDControls/ControlSkin.h"
#include "design-system/YDDesignSystem/YDControl.h"
#include "platform/ui/AnimatedValue.h"
#include "platform/ui/parts/Label.h"

#include <QPointer>
#include <optional>
#include <set>
#include <vector>

namespace YDControls {

class SlidingSegmentedControl;

// One segment: its title label, focus and assistive activation.
class SlidingSegment : public ui::View {
public:
    SlidingSegment(int index, const QString& title);

    int index() const { return index_; }
    ui::Label* label() const { return label_; }
    SlidingSegmentedControl* control() const { return control_; }
    void setControl(SlidingSegmentedControl* control) { control_ = control; }
    double thumbRadius() const { return thumbRadius_; }
    void setThumbRadius(double radius);
    // The minimum height of the segment (46 in rows, the track height less 8 side by side).
    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);
    // The size and radius the focus halo was last built for.
    std::pair<QSizeF, double> haloShape() const { return haloShape_; }

    // The height the segment needs at `width` in rows (stacked) or side by side.
    double fittingHeight(double width, bool stacked, double sideBySideRowHeight) const;

    // The title's colour and its pressed look (scale and alpha), faded when animated.
    void setTextColor(const ui::Color& color, bool animated);
    void setLook(double scale, double alpha, bool animated);

    bool canBecomeFocused() const override;
    bool accessibilityActivate() override;

protected:
    void layoutSubviews() override;
    QPainterPath focusHaloShape() const override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int index_;
    // An activation press came here and its release has not.
    bool activationPressed_ = false;
    ui::Label* label_;
    const SegmentMetrics& metrics() const;
    void applyLook();

    QPointer<SlidingSegmentedControl> control_;
    ui::AnimatedValue<QColor> textColor_{QColor(), [this] { label_->setTextColor(textColor_.value()); }};
    // The look moves from lookFrom_ to lookTo_ (scale, alpha) as look_ goes from 0 to 1.
    std::pair<double, double> lookFrom_{1, 1};
    std::pair<double, double> lookTo_{1, 1};
    ui::AnimatedValue<double> look_{1.0, [this] { applyLook(); }};
    double thumbRadius_ = 0;
    double rowHeight_ = 0;
    std::pair<QSizeF, double> haloShape_{QSizeF(0, 0), 0.0};
};

class SlidingSegmentedControl : public YDDesignSystem::YDControl {
public:
    SlidingSegmentedControl(ControlSkin skin, ControlFeedback feedback, std::vector<QString> titles,
                            std::optional<int> selectedIndex);

    std::optional<int> selectedIndex() const { return selectedIndex_; }
    // The program's choice: no feedback, no event. An index outside the titles clears
    // the selection; availability is not checked.
    void select(std::optional<int> index, bool animated);

    const ControlSkin& skin() const { return skin_; }
    void setSkin(ControlSkin skin);
    std::optional<int> detentIndex() const { return detentIndex_; }
    void setDetentIndex(std::optional<int> index) { detentIndex_ = index; }
    const std::set<int>& unavailableIndices() const { return unavailable_; }
    void setUnavailableIndices(std::set<int> indices);
    bool isStacked() const { return isStacked_; }
    const std::vector<QString>& titles() const { return titles_; }
    const std::vector<SlidingSegment*>& segments() const { return segments_; }
    // Each control's segments form a focus group of their own.
    QString focusGroupIdentifier() const { return focusGroup_; }

    // What is on screen: the thumb's frame and alpha, and where it stands.
    QRectF thumbFrame() const { return thumbFrame_; }
    double thumbAlpha() const { return thumbAlpha_.value(); }
    std::optional<int> thumbIndex() const { return thumbIndex_; }
    std::optional<int> pressedIndex() const { return pressedIndex_; }
    bool isDraggingThumb() const { return isDraggingThumb_; }

    bool isAvailable(int index) const;
    // The segment nearest `point` along the layout axis; the lower index on a tie.
    std::optional<int> nearestSegment(const QPointF& point) const;
    // A choice made by the user (touch, key, assistive technology).
    void selectByUser(int index);

    bool pointInside(const QPointF& point) const override;
    QWidget* hitTest(const QPointF& point) override;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;
    bool beginTracking(const QPointF& location) override;
    bool continueTracking(const QPointF& location) override;
    void endTracking(const QPointF& location) override;
    void cancelTracking() override;
    void changeEvent(QEvent* event) override;

private:
    void applySkin();
    bool updateStacking(double width);
    bool titlesFit(double width) const;
    void applyLayoutMode();
    void updateThumb(bool animated);
    void setPressedIndex(std::optional<int> index);
    void updateSegmentAppearance(bool animated);
    void updateSegmentAccessibility();
    void applyLabelColors(bool animated);
    QFont resolvedFont() const;
    // Frames of the segments for a width, in the control's coordinates.
    std::vector<QRectF> segmentFrames(double width, bool stacked) const;
    double contentHeight(double width, bool stacked) const;

    std::optional<int> selectedIndex_;
    ControlSkin skin_;
    std::optional<int> detentIndex_;
    std::set<int> unavailable_;
    bool isStacked_ = false;
    std::vector<QString> titles_;
    ControlFeedback feedback_;
    QRectF thumbFrame_;
    QRectF thumbTarget_;
    // The thumb slides from thumbStart_ to thumbTarget_ as thumbTravel_ goes from 0 to 1.
    QRectF thumbStart_;
    ui::AnimatedValue<double> thumbTravel_{1.0, [this] {
                                               thumbFrame_ = ui::lerp(thumbStart_, thumbTarget_, thumbTravel_.value());
                                               update();
                                           }};
    ui::AnimatedValue<double> thumbAlpha_{0.0, [this] { update(); }};
    std::optional<int> thumbIndex_;
    std::optional<int> pressedIndex_;
    bool isDraggingThumb_ = false;
    std::vector<SlidingSegment*> segments_;
    QString focusGroup_;
};

} // namespace YDControls
