#pragma once
// ui::CollectionViewCell: one reusable item view of a ui::CollectionView. The view
// makes cells through a registration, configures them for an item, and when they
// scroll away puts them in a pool to configure for another item (prepareForReuse()
// first). Subclasses build their subviews once and only update them on configuration.
// The highlighted state follows a press on the cell; the cell re-draws itself in
// updateConfiguration(). The cell of the list's keyboard focus shows the focus ring
// (focusHaloShape: inside its outline, at its corner radius) while the list has the focus
// and the user works by keyboard. Main thread.

#include "platform/ui/AnimatedValue.h"
#include "platform/ui/View.h"
#include "platform/ui/collections/CollectionSnapshot.h"

#include <optional>

namespace ui {

class CollectionViewCell : public View {
public:
    explicit CollectionViewCell(QWidget* parent = nullptr);

    QString reuseIdentifier() const { return reuseIdentifier_; }
    // The item the cell shows now (empty while in the pool).
    QString itemIdentifier() const { return item_; }
    IndexPath indexPath() const { return indexPath_; }

    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);

    // Called before the cell is configured for another item.
    virtual void prepareForReuse() {}

    // Whether the cell shows the list's keyboard focus now.
    bool showsFocus() const { return showsFocus_; }

protected:
    // The state changed (highlight); re-apply the look.
    virtual void updateConfiguration() {}
    // The ring of the list's keyboard focus; a cell drawn in another shape gives its own.
    QPainterPath focusHaloShape() const override;

private:
    friend class CollectionView;
    // The frame the view places the cell at; animated moves go through `placement_`.
    void place(const QRectF& frame, bool animated, double duration);
    void fade(double from, double to, double duration, std::function<void(bool)> completion);
    bool isMoving() const { return placement_.isRunning(); }
    void setShowsFocus(bool shown);

    QString reuseIdentifier_;
    QString item_;
    IndexPath indexPath_;
    bool highlighted_ = false;
    bool showsFocus_ = false;
    // Set while the cell fades out of a snapshot it is no longer in: whether it took
    // presses before, given back when it is recycled.
    std::optional<bool> leavingFromInteractive_;
    AnimatedValue<QRectF> placement_{QRectF(), [this] { setFrame(this, placement_.value()); }};
    AnimatedValue<double> opacity_{1.0, [this] { setAlpha(opacity_.value()); }};
};

} // namespace ui
