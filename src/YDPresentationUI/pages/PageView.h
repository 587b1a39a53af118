#pragma once
// A paged container for a screen with a header and tabs: the header on top, a tab strip
// under it, and one vertically scrolling page per tab side by side in a horizontally
// paging pager. Scrolling the active page up slides the header away until only the tab
// strip is left, pinned at the top; switching pages first brings the other pages to a
// position that matches the header, so it does not jump.

#include "foundation/YDFoundation/NonEmptyArray.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ValueOut.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/parts/StackView.h"

#include <functional>
#include <utility>

namespace YDPresentationUI {

// The page view's and its tab strip's fixed sizes.
struct PageViewMetrics {
    // The tab bar is never shorter than this, whatever the strip asks for.
    double minimumTabHeight = 52;
    double indicatorHeight = 2;
    // The underline is this much narrower than its tab on each side.
    double indicatorInset = 16;
    // reveal() leaves this much room above and below the view it scrolls to.
    double revealMargin = 20;
};

// The tabs of a page view: any view that implements this.
class PageTabStrip {
public:
    virtual ~PageTabStrip() = default;
    // Set by the page view; sent a tab's index when the user picks it.
    ui::ValueOut<int> onSelect;
    // True: the bar behind the strip is opaque and no page content shows behind it.
    virtual bool requiresOpaqueBackground() const { return true; }
    // The strip's outline in its own coordinates (used when it is not opaque).
    virtual QPainterPath contentOcclusionPath() const;
    // The active index and the pager's position in pages (fractional while dragging).
    virtual void setSelection(int index, double progress) = 0;
    virtual QWidget* tabStripView() = 0;
    const QWidget* tabStripView() const { return const_cast<PageTabStrip*>(this)->tabStripView(); }
};

// Equal-width text tabs with a two-point underline that slides with the pager.
class UnderlineTabStrip : public ui::StackView, public PageTabStrip {
public:
    UnderlineTabStrip(const std::vector<std::pair<QString, QString>>& items, const ui::Color& tint);

    const std::vector<ui::Button*>& buttons() const { return buttons_; }
    ui::View* indicator() const { return indicator_; }
    double progress() const { return progress_; }

    void setSelection(int index, double progress) override;
    QWidget* tabStripView() override { return this; }
    QSize sizeHint() const override;
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    PageViewMetrics metrics_;
    ui::View* indicator_;
    std::vector<ui::Button*> buttons_;
    double progress_ = 0;
};

class PageView : public ui::View, public ui::ScrollViewDelegate {
public:
    struct Page {
        Page(QString title, QString accessibilityIdentifier, QWidget* content)
            : title(std::move(title)), accessibilityIdentifier(std::move(accessibilityIdentifier)), content(content)
        {
        }
        QString title;
        // The page's scroll view gets it with ".scroll" appended.
        QString accessibilityIdentifier;
        QWidget* content;
    };

    PageView(QWidget* header, YDFoundation::NonEmptyArray<Page> pages, ui::EdgeInsets contentInsets,
             const ui::Color& background, const ui::Color& tint, std::function<void(int)> onSelect);
    // Takes ownership of the strip's view.
    PageView(QWidget* header, YDFoundation::NonEmptyArray<Page> pages, ui::EdgeInsets contentInsets,
             const ui::Color& background, PageTabStrip* tabStrip, std::function<void(int)> onSelect);

    QWidget* header() const { return header_; }
    const std::vector<ui::ScrollView*>& pages() const { return pages_; }
    ui::ScrollView* pager() const { return pager_; }
    PageTabStrip* tabStrip() const { return tabStrip_; }
    ui::View* strip() const { return strip_; }
    int activeIndex() const { return activeIndex_; }
    double headerHeight() const { return headerHeight_; }
    double tabHeight() const { return tabHeight_; }

    double bottomContentInset() const { return bottomContentInset_; }
    void setBottomContentInset(double inset);

    // The user's choices of a page (what the onSelect given at construction is told).
    runtime::Publisher<int> selections() const { return onSelect_.publisher(); }
    // Makes a page active (not the page view's onSelect: that is for the user's choices).
    void select(int index, bool animated);
    // Scrolls a page so that `view` (inside it) shows, with 20 points around it.
    void reveal(QWidget* view, int onPage);

    // The masks the pager's content is cut with, in the pager's coordinates.
    QPainterPath contentMaskPath() const { return contentMask_; }
    QPainterPath contentTopMaskPath() const { return contentTopMask_; }

    QWidget* hitTest(const QPointF& point) override;

    void scrollViewDidScroll(ui::ScrollView* scrollView) override;
    void scrollViewWillBeginDragging(ui::ScrollView* scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView* scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView* scrollView) override;
    void scrollViewDidEndScrollingAnimation(ui::ScrollView* scrollView) override;

protected:
    void layoutSubviews() override;

private:
    void updateChrome();
    void alignInactivePages();
    void settle();
    void endEditing();
    double scrolledDistance(const ui::ScrollView* page) const;

    PageViewMetrics metrics_;
    QWidget* header_;
    YDFoundation::NonEmptyArray<Page> items_;
    ui::EdgeInsets contentInsets_;
    bool hasLaidOut_ = false;
    std::vector<ui::ScrollView*> pages_;
    ui::ScrollView* pager_;
    QPainterPath contentMask_;
    QPainterPath contentTopMask_;
    double bottomContentInset_ = 0;
    ui::ValueOut<int> onSelect_;
    ui::View* strip_;
    PageTabStrip* tabStrip_;
    int activeIndex_ = 0;
    // Measured on each layout; these until the first.
    double headerHeight_ = 160;
    double tabHeight_ = 52;
    bool layingOut_ = false;
    bool synchronizing_ = false;
    bool animating_ = false;
};

} // namespace YDPresentationUI
