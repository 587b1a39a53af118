#pragma once
// ui::View: the base of every view of the application.
//
// A view is a QWidget that lays out its children by hand in layoutSubviews() and paints
// itself in draw(); it has an alpha that multiplies into its children, an optional
// background (with rounded corners), shadows that its parent view paints under it, a
// hit test with a touch area of its own, and the accessibility of one element:
// label, value, hint, traits, activation, escape, adjustment and custom actions, served
// to assistive technologies through ui's QAccessibleInterface. objectName carries the
// dotted accessibility identifier ("overlays.actions").

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/SubscriptionBag.h"
#include "platform/ui/Traits.h"

#include <QFlags>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

namespace ui {

enum class AccessibilityTrait : unsigned {
    button = 1u << 0,
    link = 1u << 1,
    image = 1u << 2,
    selected = 1u << 3,
    staticText = 1u << 4,
    header = 1u << 5,
    adjustable = 1u << 6,
    notEnabled = 1u << 7,
    toggleButton = 1u << 8,
    tabBar = 1u << 9,
    searchField = 1u << 10,
    updatesFrequently = 1u << 11,
};
Q_DECLARE_FLAGS(AccessibilityTraits, AccessibilityTrait)
Q_DECLARE_OPERATORS_FOR_FLAGS(AccessibilityTraits)

struct AccessibilityCustomAction {
    QString name;
    std::function<bool()> handler;
};

enum class AccessibilityContainerType { none, semanticGroup, list };

class View : public QWidget {
public:
    explicit View(QWidget* parent = nullptr);
    ~View() override;

    // MARK: Look
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    // This view's alpha times that of every ui::View around it.
    double effectiveAlpha() const;

    Color backgroundColor() const { return background_; }
    void setBackgroundColor(const Color& color);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    // Which corners the radius rounds (Corner flags); all by default.
    void setMaskedCorners(unsigned corners);
    bool continuousCorners() const { return continuous_; }
    void setContinuousCorners(bool continuous);
    // The outline the background fills and the shadows follow.
    QPainterPath backgroundShape() const;

    // Shadows are painted by the parent view, under this one, so they may spread
    // beyond this view's bounds (a plain QWidget parent paints none). The first is the
    // view's layer shadow.
    const std::vector<Shadow>& shadows() const { return shadows_; }
    void setShadows(std::vector<Shadow> shadows);
    Shadow layerShadow() const;
    void setLayerShadow(const Shadow& shadow);

    TraitCollection traitCollection() const { return ui::traitCollection(this); }

    // MARK: Events in
    // Subscribes `handler` to `publisher` for as long as this view lives; the handler may
    // use the view without a guard (see SubscriptionBag).
    template <class T, class Handler>
    void bind(const runtime::Publisher<T>& publisher, Handler&& handler)
    {
        subscriptions_.bind(publisher, std::forward<Handler>(handler));
    }
    // The view's bag, for tokens made elsewhere (a theme binding).
    SubscriptionBag& subscriptions() { return subscriptions_; }

    // MARK: Layout
    // Asks for layoutSubviews() on a later turn (once, however often it is asked), or
    // before the view's window paints if that comes first: a paint already due in this
    // turn never shows the view's new children unplaced.
    void setNeedsLayout();
    // Runs a pending layoutSubviews() now.
    void layoutIfNeeded();
    // The size the view wants within `size` (the height it needs at that width, say).
    virtual QSizeF sizeThatFits(const QSizeF& size) const;
    // Qt's height-for-width, for views that said setHeightFollowsWidth(): the height
    // sizeThatFits() gives at that width, rounded up to whole points so nothing clips.
    bool hasHeightForWidth() const override { return heightFollowsWidth_; }
    int heightForWidth(int width) const override;
    // Where the view draws, in its own coordinates: its whole rectangle, or for a mark
    // placed by setMarkFrame its fractional frame, at least one device pixel across.
    QRectF bounds() const { return mark_ ? markBounds() : QRectF(rect()); }

    // MARK: Touches
    // Whether a touch at `point` (in this view) belongs to this view; the bounds by default.
    virtual bool pointInside(const QPointF& point) const;
    // The view that takes a touch at `point`: the frontmost child that takes it, else
    // this view; none when hidden, transparent (alpha 0.01 or less), not interactive or
    // the point is not inside.
    virtual QWidget* hitTest(const QPointF& point);
    bool isUserInteractionEnabled() const { return !testAttribute(Qt::WA_TransparentForMouseEvents); }
    void setUserInteractionEnabled(bool enabled);

    // MARK: Focus
    // Re-read after the view's enabled state changes; refreshFocusability() applies it.
    virtual bool canBecomeFocused() const { return false; }
    // Whether a click gives the view the focus, as a desktop list's or field's does: only
    // a view that takes typing says so. A button, a switch or a stepper takes the focus by
    // Tab alone, so that a click leaves the keys (Return for the screen's default button)
    // where they were.
    virtual bool takesFocusOnClick() const { return false; }
    void refreshFocusability();
    // Shows the focus ring while the view has the focus and focus is shown at all
    // (ui::isFocusVisible: the user is working by keyboard); hides it otherwise. Called
    // on every change of either.
    void refreshFocusHalo();

    // MARK: Accessibility
    virtual bool isAccessibilityElement() const { return isElement_; }
    void setIsAccessibilityElement(bool element) { isElement_ = element; }
    virtual QString accessibilityLabel() const { return label_; }
    virtual void setAccessibilityLabel(const QString& label) { label_ = label; }
    virtual QString accessibilityValue() const { return value_; }
    virtual void setAccessibilityValue(const QString& value) { value_ = value; }
    QString accessibilityHint() const { return hint_; }
    void setAccessibilityHint(const QString& hint) { hint_ = hint; }
    virtual AccessibilityTraits accessibilityTraits() const { return traits_; }
    virtual void setAccessibilityTraits(AccessibilityTraits traits) { traits_ = traits; }
    // Activation by an assistive technology; true when handled.
    virtual bool accessibilityActivate() { return false; }
    virtual void accessibilityIncrement() {}
    virtual void accessibilityDecrement() {}
    // The escape gesture: by default handed to the enclosing view controller, then up.
    virtual bool accessibilityPerformEscape();
    const std::vector<AccessibilityCustomAction>& accessibilityCustomActions() const { return actions_; }
    void setAccessibilityCustomActions(std::vector<AccessibilityCustomAction> actions) { actions_ = std::move(actions); }
    bool accessibilityViewIsModal() const { return modal_; }
    void setAccessibilityViewIsModal(bool modal) { modal_ = modal; }
    bool accessibilityElementsHidden() const { return hidden_; }
    void setAccessibilityElementsHidden(bool hidden) { hidden_ = hidden; }
    AccessibilityContainerType accessibilityContainerType() const { return container_; }
    void setAccessibilityContainerType(AccessibilityContainerType type) { container_ = type; }
    QString accessibilityIdentifier() const { return objectName(); }
    void setAccessibilityIdentifier(const QString& identifier) { setObjectName(identifier); }

protected:
    // Override to lay out children by hand; runs on resize and after setNeedsLayout().
    virtual void layoutSubviews() {}
    // Override to paint; the painter is antialiased and carries the effective alpha,
    // and the background has been filled.
    virtual void draw(QPainter& painter);
    // Makes Qt's layouts ask this view's sizeThatFits() for its height at a width. A
    // view that overrides heightForWidth() itself overrides hasHeightForWidth() too.
    void setHeightFollowsWidth(bool follows = true);

    // The focus ring drawn while the view has keyboard focus, in its own coordinates and
    // over its children (the fills and surfaces a control is made of); empty for none.
    virtual QPainterPath focusHaloShape() const { return {}; }
    // Shows or hides the halo's layer above the children (for a view that marks focus
    // it holds for a part of it, such as a list's focused item).
    void showHalo(bool shown);
    // The default button's mark: the halo shape washed with the accent (a fill, never a
    // line like the ring), for the control Return presses.
    void showDefaultMark(bool shown);
    // A view drawn so that it already reads as the one Return presses (a button filled
    // with a strong colour) takes no wash: the accent over another colour muddies it
    // into what looks like a disabled button.
    virtual bool looksDefaultOfItself() const { return false; }
    // After refreshFocusHalo(): whether the view's own focus shows now.
    virtual void focusHaloDidChange(bool) {}
    bool showsFocusHalo() const { return showsHalo_; }
    // The tint this view inherits may have changed (ui::setTintColor on it or an
    // ancestor, or the view shows, perhaps in another window): a view drawn in it
    // without a colour of its own takes it again.
    virtual void tintColorDidChange() {}
    friend void setTintColor(QWidget* view, std::optional<Color> tint);

    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // A window's Tab goes in reading order (TabOrder.h), as does Qt's move of the focus
    // away from a view that goes; other views hand it up to their window.
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool event(QEvent* event) override;

private:
    friend void setMarkFrame(View* view, const QRectF& frame);
    friend class FocusHaloView;
    void updateHaloLayer();
    void updateShadowArea();
    QRectF markBounds() const;

    double alpha_ = 1.0;
    Color background_ = Color::clear();
    double cornerRadius_ = 0;
    bool continuous_ = false;
    unsigned corners_ = unsigned(Corner::all);
    std::vector<Shadow> shadows_;
    bool layoutPending_ = false;
    // Its parent view is being destroyed: its shadow goes with the parent's paint.
    bool parentGoing_ = false;
    bool heightFollowsWidth_ = false;
    // The halo marks the focus while the user works by keyboard.
    bool showsHalo_ = false;
    // What the halo's layer shows: the focus ring, the default button's mark, or both.
    bool haloForFocus_ = false;
    bool defaultMark_ = false;
    // The layer above the children that draws the halo, made on first use.
    QPointer<View> halo_;

    bool isElement_ = false;
    QString label_;
    QString value_;
    QString hint_;
    AccessibilityTraits traits_;
    std::vector<AccessibilityCustomAction> actions_;
    bool modal_ = false;
    bool hidden_ = false;
    AccessibilityContainerType container_ = AccessibilityContainerType::none;
    SubscriptionBag subscriptions_;
    // A mark's fractional frame in its own coordinates (setMarkFrame); none for others.
    std::optional<QRectF> mark_;
};

// A view whose layout is done by its owner (a controller laying out its root view).
class LayoutCallbackView : public View {
public:
    using View::View;
    std::function<void()> onLayout;

protected:
    void layoutSubviews() override
    {
        if (onLayout)
            onLayout();
    }
};

// The view that takes a touch at `point` of `widget`: ui::View's hitTest, or for plain
// widgets the frontmost child containing the point (skipping those transparent for
// mouse events), else the widget.
QWidget* hitTestWidget(QWidget* widget, const QPointF& point);

// Puts `child` in `parent`, in front of its other children, and shows it.
void addSubview(QWidget* parent, QWidget* child);
// Sets a widget's geometry from a frame in points (rounded to whole points).
void setFrame(QWidget* widget, const QRectF& frame);
// Places a thin mark that must show whatever its width (the clip window's hatch a tenth
// of a second wide): its geometry is the smallest whole-point rectangle around `frame`,
// and it draws in `frame` itself (bounds()), widened to one device pixel where it is
// thinner. An empty frame shows nothing. Rounding a mark's edges to whole points would
// take away what is thinner than a point; other views keep setFrame's rounding, which
// layouts and screenshots rely on. A view once placed this way stays a mark.
void setMarkFrame(View* view, const QRectF& frame);
QRectF frame(const QWidget* widget);

} // namespace ui
