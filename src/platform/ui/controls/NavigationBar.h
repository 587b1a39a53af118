#pragma once
// ui::NavigationBar: the bar on top of a navigation stack. It shows the top screen's
// title (and, when large titles are preferred, the title large under the bar row), the
// back button or the screen's left item, and its right items. Its look comes from
// appearances: the standard one (default background with a hairline under it) while
// content lies under the bar, the scroll-edge one while the content is at its top.
// Main thread.

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Control.h"
#include "platform/ui/View.h"

#include <QFont>
#include <QPointer>
#include <memory>
#include <vector>

namespace ui {

struct TextAttributes {
    QFont font;
    Color foregroundColor;
    double kern = 0;
    bool operator==(const TextAttributes&) const = default;
};

struct BarButtonItemAppearance {
    BarButtonItem::Style style = BarButtonItem::Style::plain;
    TextAttributes normal;
    bool operator==(const BarButtonItemAppearance&) const = default;
};

struct NavigationBarAppearance {
    enum class Background { defaultBackground, transparent };
    Background background = Background::defaultBackground;
    TextAttributes title;
    TextAttributes largeTitle;
    BarButtonItemAppearance buttonAppearance;
    BarButtonItemAppearance backButtonAppearance;
    BarButtonItemAppearance doneButtonAppearance;
    QImage backIndicatorImage;
    QImage backIndicatorTransitionMaskImage;

    void configureWithDefaultBackground() { background = Background::defaultBackground; }
    void configureWithTransparentBackground() { background = Background::transparent; }
    bool operator==(const NavigationBarAppearance&) const = default;
};

// A bar item drawn by the bar: its image tinted, or its title.
class BarItemButton : public ButtonControl {
public:
    // How much a disabled item keeps of its colour.
    static constexpr double disabledOpacity = 0.35;
    // The focus ring is drawn inside a control's bounds: an item keeps this much room on
    // each side of its image and title, so that its ring never covers them.
    static constexpr double ringRoom = 4;

    BarItemButton(std::shared_ptr<BarButtonItem> item, QWidget* parent);
    const std::shared_ptr<BarButtonItem>& item() const { return item_; }
    void setLook(const TextAttributes& attributes, const Color& tint);
    QSizeF sizeThatFits(const QSizeF& size) const override;
    QString accessibilityLabel() const override { return item_->title; }

protected:
    void draw(QPainter& painter) override;

private:
    std::shared_ptr<BarButtonItem> item_;
    TextAttributes attributes_;
    Color tint_;
};

class NavigationBar : public View {
public:
    explicit NavigationBar(QWidget* parent = nullptr);

    static constexpr double rowHeight = 52;
    static constexpr double largeTitleHeight = 52;
    static constexpr double sideInset = 16;
    static constexpr double itemSpacing = 8;

    bool prefersLargeTitles() const { return largeTitles_; }
    void setPrefersLargeTitles(bool prefers);
    // The bar's height: one row, plus the large title row when large titles are preferred.
    // Each row is rowHeight (largeTitleHeight) high, taller where the appearance's font
    // (a large text size) needs more.
    double preferredHeight() const;
    double itemRowHeight() const;
    double largeTitleRowHeight() const;

    const NavigationBarAppearance& standardAppearance() const { return standard_; }
    void setStandardAppearance(const NavigationBarAppearance& appearance);
    const NavigationBarAppearance& compactAppearance() const { return compact_; }
    void setCompactAppearance(const NavigationBarAppearance& appearance);
    const NavigationBarAppearance& scrollEdgeAppearance() const { return scrollEdge_; }
    void setScrollEdgeAppearance(const NavigationBarAppearance& appearance);
    // Its items' colour: the bar's own when set, else the tint it inherits
    // (ui::tintColor: its window's, else the system blue).
    Color tintColor() const;
    void setTintColor(const Color& tint);
    // Whether the content under the bar is at its top (the scroll-edge look applies).
    bool isAtScrollEdge() const { return atScrollEdge_; }
    void setAtScrollEdge(bool atEdge);
    // The appearance in use now.
    const NavigationBarAppearance& currentAppearance() const { return atScrollEdge_ ? scrollEdge_ : standard_; }

    // Room kept free before the leading item (a window's own button floating over the
    // bar's corner, such as the show-sidebar button).
    double leadingInset() const { return leadingInset_; }
    void setLeadingInset(double inset);

    // What the bar shows (the navigation controller sets it for its top screen).
    void setContent(const QString& title, bool showsBack, std::shared_ptr<BarButtonItem> left,
                    std::vector<std::shared_ptr<BarButtonItem>> right);
    QString title() const { return title_; }
    // The box of the title's text as the bar draws it (the large title when it shows),
    // in the bar's coordinates; empty without a title.
    QRectF titleFrame() const;
    BarItemButton* backButton() const { return back_; }
    // The views standing for the left and right items now.
    QWidget* leftView() const { return left_; }
    // Applies each shown item's isEnabled to the view the bar made for it.
    void refreshItemStates();
    const std::vector<QPointer<QWidget>>& rightViews() const { return right_; }

    std::function<void()> onBack;

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;
    void tintColorDidChange() override;

private:
    QWidget* viewFor(const std::shared_ptr<BarButtonItem>& item);
    void applyAppearance();
    // The small title's box in the row: centred on the bar, never over the items beside
    // it (wide items at large text sizes leave it less room).
    QRectF titleRow() const;

    bool largeTitles_ = false;
    bool atScrollEdge_ = true;
    double leadingInset_ = 0;
    NavigationBarAppearance standard_;
    NavigationBarAppearance compact_;
    NavigationBarAppearance scrollEdge_;
    std::optional<Color> tint_;
    // The tint the items were last given.
    Color appliedTint_;
    QString title_;
    BarItemButton* back_;
    QPointer<QWidget> left_;
    std::vector<QPointer<QWidget>> right_;
    std::vector<QPointer<BarItemButton>> made_;
    // Where the leading items end and the trailing ones begin, as last laid out.
    double leadingEnd_ = 0;
    double trailingStart_ = 0;
};

} // namespace ui
