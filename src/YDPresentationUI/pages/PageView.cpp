/*
 * Stacks a header and a tab bar over a horizontal pager whose pages scroll vertically, and keeps
 * the three in step. layoutSubviews() measures the header and tabs and gives the pages a top inset
 * of that combined height. Later scroll callbacks lead to updateChrome(), which derives the
 * header's slide, the tab bar's place and the pager's mask from the active page's offset.
 * activeIndex_ changes in select() at once, but after a drag not until settle(), so the header
 * follows the old page until the pager rests. The flags layingOut_, synchronizing_ and animating_
 * keep offset changes made by the code from being taken for the user's.
 */
#include "YDPresentationUI/pages/PageView.h"

#include "platform/ui/Control.h"
#include "platform/ui/Gestures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPalette>
#include <QRegion>
#include <cmath>

namespace YDPresentationUI {

namespace {

// The region a path covers, for the pager's mask.
QRegion regionOf(const QPainterPath& path)
{
    // The fill rule has to travel with the polygon: updateChrome() adds the strip's outline to an
    // odd-even path to cut a hole, and another rule could fill that hole in. The coordinates are
    // rounded to whole pixels on the way.
    return QRegion(path.toFillPolygon().toPolygon(), path.fillRule());
}

} // namespace

// The default outline is the whole bounding rectangle. It starts at the strip's own origin;
// updateChrome() translates it to where the strip lies.
QPainterPath PageTabStrip::contentOcclusionPath() const
{
    QPainterPath path;
    path.addRect(QRectF(tabStripView()->rect()));
    return path;
}

// MARK: UnderlineTabStrip

UnderlineTabStrip::UnderlineTabStrip(const std::vector<std::pair<QString, QString>>& items, const ui::Color& tint)
    : indicator_(new ui::View())
{
    setAxis(Axis::horizontal);
    setDistribution(Distribution::fillEqually);
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto* button = new ui::Button(items[i].first);
        button->setTintColor(tint);
        button->setObjectName(items[i].second);
        // Copied into the action by value, since the loop variable is gone by the time a tab is
        // tapped.
        const int index = int(i);
        // The button is this strip's child: its action cannot outlive the strip.
        button->addAction(ui::ControlEvent::primaryActionTriggered, [this, index] {
            onSelect.send(index);
        });
        buttons_.push_back(button);
        addArrangedSubview(button);
    }
    indicator_->setBackgroundColor(tint);
    // A plain child, not an arranged one: otherwise the equal distribution would give the
    // underline a column of its own. Interaction is off so that it takes no taps meant for the tab
    // beneath it.
    indicator_->setParent(this);
    indicator_->setUserInteractionEnabled(false);
}

QSizeF UnderlineTabStrip::sizeThatFits(const QSizeF& size) const
{
    double tallest = 0;
    for (ui::Button* button : buttons_)
        tallest = std::max(tallest, button->sizeHint().height() * 1.0);
    return QSizeF(size.width(), std::max(metrics_.minimumTabHeight, tallest));
}

QSize UnderlineTabStrip::sizeHint() const
{
    // Qt reads a negative width as no preference. The height is rounded up so that a fractional
    // button height is not cut.
    return QSize(-1, int(std::ceil(sizeThatFits(QSizeF(-1, -1)).height())));
}

void UnderlineTabStrip::layoutSubviews()
{
    // The base class places the buttons first, then the underline is laid over them. Three tabs
    // across 390 points are 130 wide each; at progress 1.5 the underline starts at 195 + 16 = 211
    // and is 130 - 32 = 98 wide. With no tabs, the divisor of at least one avoids a division by
    // zero.
    StackView::layoutSubviews();
    const double tab = width() / std::max(1.0, double(buttons_.size()));
    ui::setFrame(indicator_,
                 QRectF(tab * progress_ + metrics_.indicatorInset, height() - metrics_.indicatorHeight,
                        std::max(0.0, tab - 2 * metrics_.indicatorInset), metrics_.indicatorHeight));
    indicator_->raise();
}

void UnderlineTabStrip::setSelection(int index, double progress)
{
    // Just stored here; the next layout moves the underline. The value is fractional during a
    // drag, while index still names the page that was active before it.
    progress_ = progress;
    for (int i = 0; i < int(buttons_.size()); ++i) {
        buttons_[std::size_t(i)]->setAccessibilityTraits(i == index ? ui::AccessibilityTraits(ui::AccessibilityTrait::selected)
                                                                    : ui::AccessibilityTraits());
    }
    setNeedsLayout();
}

// MARK: PageView

PageView::PageView(QWidget* header, YDFoundation::NonEmptyArray<Page> pages, ui::EdgeInsets contentInsets,
                   const ui::Color& background, const ui::Color& tint, std::function<void(int)> onSelect)
    : PageView(header, pages, contentInsets, background,
               [&] {
                   // The pages are copied, not moved, into the other constructor: the order in
                   // which arguments are evaluated is unspecified, and this lambda reads them too.
                   std::vector<std::pair<QString, QString>> items;
                   for (const Page& page : pages)
                       items.emplace_back(page.title, page.accessibilityIdentifier);
                   return new UnderlineTabStrip(items, tint);
               }(),
               std::move(onSelect))
{
}

PageView::PageView(QWidget* header, YDFoundation::NonEmptyArray<Page> pages, ui::EdgeInsets contentInsets,
                   const ui::Color& background, PageTabStrip* tabStrip, std::function<void(int)> onSelect)
    : header_(header),
      items_(std::move(pages)),
      contentInsets_(contentInsets),
      pager_(new ui::ScrollView()),
      onSelect_(std::move(onSelect)),
      strip_(new ui::View()),
      tabStrip_(tabStrip)
{
    // One scroll view per item, in the same order, so a single index serves both pages_ and
    // items_. At least one is required: updateChrome() indexes the active page without a check,
    // and settle() clamps to the size less one.
    for (auto index : items_.indices()) {
        (void)index;
        pages_.push_back(new ui::ScrollView());
    }
    // The order of parenting sets the stacking: the pager lowest, then the header, the bar's
    // background and the tabs. This view is the delegate of the pager and of the pages alike, so
    // the callbacks compare pointers to tell them apart.
    pager_->setParent(this);
    pager_->setPagingEnabled(true);
    pager_->setBounces(false);
    pager_->setShowsHorizontalScrollIndicator(false);
    pager_->setDelegate(this);
    pager_->setScrollsToTop(false);
    pager_->setObjectName(QStringLiteral("YDPresentationUI.pageView.pager"));
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        ui::ScrollView* page = pages_[i];
        const Page& item = items_[YDFoundation::NonEmptyArray<Page>::Index(i)];
        page->setAlwaysBounceVertical(true);
        page->setDelegate(this);
        page->setKeyboardDismissMode(ui::KeyboardDismissMode::interactive);
        page->setObjectName(item.accessibilityIdentifier + QStringLiteral(".scroll"));
        page->setParent(pager_->contentView());
        item.content->setParent(page->contentView());
    }
    if (auto* view = dynamic_cast<ui::View*>(header_)) {
        view->setBackgroundColor(background);
    } else {
        // A plain widget takes no ui::Color, so the colour is resolved for the header's current
        // traits and put into its palette.
        QPalette colors = header_->palette();
        colors.setColor(QPalette::Window, background.qColor(ui::traitCollection(header_)));
        header_->setPalette(colors);
        header_->setAutoFillBackground(true);
    }
    header_->setParent(this);
    strip_->setBackgroundColor(tabStrip_->requiresOpaqueBackground() ? background : ui::Color::clear());
    strip_->setUserInteractionEnabled(false);
    strip_->setParent(this);
    // The strip's view is this view's child, so the strip goes first.
    tabStrip_->onSelect = [this](int index) {
        endEditing();
        select(index, true);
        onSelect_.send(index);
    };
    tabStrip_->tabStripView()->setParent(this);
    // A new text size changes the heights of the header, the tabs and the content, and these are
    // measured during layout.
    ui::registerForTraitChanges(this, ui::Trait::preferredContentSizeCategory,
                                [](QWidget* view, const ui::TraitCollection&) {
                                    static_cast<PageView*>(view)->setNeedsLayout();
                                });
}

void PageView::setBottomContentInset(double inset)
{
    if (inset == bottomContentInset_)
        return;
    bottomContentInset_ = inset;
    setNeedsLayout();
}

double PageView::scrolledDistance(const ui::ScrollView* page) const
{
    // Zero at rest, where the offset equals minus the chrome height, and negative while the page
    // is pulled down. With a header of 160 and tabs of 52, an offset of -100 means 112 points
    // scrolled.
    return page->contentOffset().y() + headerHeight_ + tabHeight_;
}

void PageView::layoutSubviews()
{
    const double viewWidth = width(), viewHeight = height();
    // The flag stops a layout triggered from within this one. Without a width nothing can be
    // measured, and hasLaidOut_ stays false so that the first real layout still puts the pages at
    // their resting offset.
    if (layingOut_ || viewWidth <= 0)
        return;
    layingOut_ = true;
    const double previousChromeHeight = headerHeight_ + tabHeight_;
    headerHeight_ = ui::fittingSize(header_, viewWidth).height();
    tabHeight_ = std::max(metrics_.minimumTabHeight, ui::fittingSize(tabStrip_->tabStripView(), -1).height());
    // The header and the tab bar together: every page's content starts below them.
    const double chromeHeight = headerHeight_ + tabHeight_;

    pager_->setGeometry(rect());
    pager_->setContentSize(QSizeF(viewWidth * double(pages_.size()), viewHeight));
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        ui::ScrollView* page = pages_[i];
        // Read before the frame, content size and insets change, so that it belongs with
        // previousChromeHeight below.
        const double previousOffset = page->contentOffset().y();
        ui::setFrame(page, QRectF(viewWidth * double(i), 0, viewWidth, viewHeight));
        // The content, inset inside the page, at the page's width less the insets.
        QWidget* content = items_[YDFoundation::NonEmptyArray<Page>::Index(i)].content;
        const double contentWidth = std::max(0.0, viewWidth - contentInsets_.left - contentInsets_.right);
        const double contentHeight = ui::fittingSize(content, contentWidth).height();
        ui::setFrame(content, QRectF(contentInsets_.left, contentInsets_.top, contentWidth, contentHeight));
        const double pageContentHeight = contentHeight + contentInsets_.top + contentInsets_.bottom;
        page->setContentSize(QSizeF(viewWidth, pageContentHeight));
        ui::EdgeInsets inset = page->contentInset();
        inset.top = chromeHeight;
        // Room enough that even a short page can scroll the header away.
        inset.bottom = std::max(bottomContentInset_, viewHeight - tabHeight_ - pageContentHeight);
        page->setContentInset(inset);
        page->setVerticalScrollIndicatorInsets(ui::EdgeInsets{tabHeight_, 0, bottomContentInset_, 0});
        if (!hasLaidOut_) {
            page->setContentOffset(QPointF(page->contentOffset().x(), -chromeHeight));
        } else if (std::abs(chromeHeight - previousChromeHeight) > 0.5) {
            // Keep the distance scrolled when the chrome changes height.
            const double scrolled = std::max(0.0, previousChromeHeight + previousOffset);
            page->setContentOffset(QPointF(page->contentOffset().x(), scrolled - chromeHeight));
        }
        page->setScrollsToTop(int(i) == activeIndex_);
    }
    // A new width moves the page boundaries, so a resting pager is put back on its active page. A
    // pager in motion is left alone, or it would jump under the finger or cut its animation short.
    if (!pager_->isDragging() && !pager_->isDecelerating() && !animating_)
        pager_->setContentOffset(QPointF(viewWidth * activeIndex_, 0));
    hasLaidOut_ = true;
    // Called directly because scrollViewDidScroll() ignores the offset changes made while
    // layingOut_ is set.
    updateChrome();
    layingOut_ = false;
}

void PageView::updateChrome()
{
    const double viewWidth = width(), viewHeight = height();
    ui::ScrollView* active = pages_[std::size_t(activeIndex_)];
    const double scrolled = scrolledDistance(active);
    // How far the header has slid up: it goes with the page until only the tabs remain.
    const double headerShift = std::clamp(scrolled, 0.0, headerHeight_);
    ui::setFrame(header_, QRectF(0, -headerShift, viewWidth, headerHeight_));
    const QRectF tabBar(0, headerHeight_ - headerShift, viewWidth, tabHeight_);
    ui::setFrame(strip_, tabBar);
    QWidget* tabs = tabStrip_->tabStripView();
    // A strip lower than the bar is centred in it: 40 points in a bar of 52 leaves 6 above and
    // below.
    const double tabsHeight = std::min(ui::fittingSize(tabs, -1).height(), tabHeight_);
    const QRectF tabFrame(contentInsets_.left, tabBar.top() + (tabHeight_ - tabsHeight) * 0.5,
                          std::max(0.0, viewWidth - contentInsets_.left - contentInsets_.right), tabsHeight);
    ui::setFrame(tabs, tabFrame);
    tabs->raise();

    // Page content shows below the bar when it is opaque, else below the strip's top edge
    // except where the strip itself covers it.
    const bool opaque = tabStrip_->requiresOpaqueBackground();
    const double contentTop = opaque ? tabBar.bottom() : tabFrame.top();
    // The pager fills this view, so rectangles in this view's coordinates serve as its mask
    // unchanged. Under odd-even filling, the strip's outline inside the rectangle becomes a hole.
    contentMask_ = QPainterPath();
    contentMask_.setFillRule(Qt::OddEvenFill);
    contentMask_.addRect(QRectF(0, contentTop, viewWidth, std::max(0.0, viewHeight - contentTop)));
    if (!opaque)
        contentMask_.addPath(tabStrip_->contentOcclusionPath().translated(tabFrame.topLeft()));
    // The second mask cuts away what lies above the strip's middle, so content does not show
    // beside its upper half. With a see-through strip from 166 to 206, content appears from 186
    // down, except inside the outline. With an opaque bar both masks begin at its bottom edge.
    const double contentTopBehindStrip = opaque ? tabBar.bottom() : tabFrame.center().y();
    contentTopMask_ = QPainterPath();
    contentTopMask_.addRect(
        QRectF(0, contentTopBehindStrip, viewWidth, std::max(0.0, viewHeight - contentTopBehindStrip)));
    pager_->setMask(regionOf(contentMask_).intersected(regionOf(contentTopMask_)));

    const double pagerPosition = viewWidth > 0 ? pager_->contentOffset().x() / viewWidth : 0.0;
    tabStrip_->setSelection(activeIndex_, pagerPosition);
    for (std::size_t i = 0; i < pages_.size(); ++i)
        pages_[i]->setAccessibilityElementsHidden(int(i) != activeIndex_);
    if (auto* view = dynamic_cast<ui::View*>(header_))
        view->setAccessibilityElementsHidden(scrolled >= headerHeight_);
}

void PageView::alignInactivePages()
{
    const double chromeHeight = headerHeight_ + tabHeight_;
    const double activeScrolled = chromeHeight + pages_[std::size_t(activeIndex_)]->contentOffset().y();
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        if (int(i) == activeIndex_)
            continue;
        ui::ScrollView* page = pages_[i];
        const double pageScrolled = chromeHeight + page->contentOffset().y();
        // While the header still shows, every page follows the active one; once it has
        // gone, a page keeps its own position but no higher than the header's bottom.
        const double scrolled = activeScrolled < headerHeight_ ? activeScrolled : std::max(pageScrolled, headerHeight_);
        page->setContentOffset(QPointF(page->contentOffset().x(), scrolled - chromeHeight));
    }
}

void PageView::select(int index, bool animated)
{
    if (index < 0 || index >= int(pages_.size()) || index == activeIndex_)
        return;
    if (synchronizing_) {
        alignInactivePages();
        synchronizing_ = false;
    }
    activeIndex_ = index;
    // Set before the pager moves, so that a layout during the animation does not snap it to its
    // end. settle() clears it.
    animating_ = animated && !ui::isReduceMotionEnabled();
    pager_->setContentOffset(QPointF(width() * index, 0), animating_);
    updateChrome();
    setNeedsLayout();
}

void PageView::settle()
{
    const double viewWidth = width();
    if (viewWidth <= 0)
        return;
    // The nearest page wins: offset 600 at a width of 390 is 1.54 pages, so index 2. After
    // select() the index already matches, and nothing is sent a second time.
    const int index =
        std::clamp(int(std::round(pager_->contentOffset().x() / viewWidth)), 0, int(pages_.size()) - 1);
    const int previous = activeIndex_;
    activeIndex_ = index;
    animating_ = false;
    if (index != previous)
        onSelect_.send(index);
    setNeedsLayout();
}

void PageView::reveal(QWidget* view, int onPage)
{
    if (onPage < 0 || onPage >= int(pages_.size()))
        return;
    // Brings the frames up to date before the view's position is read. This does not switch pages,
    // and the view must lie inside the given page, as mapTo() needs an ancestor.
    layoutSubviews();
    ui::ScrollView* page = pages_[std::size_t(onPage)];
    const QPointF topLeft = view->mapTo(page->contentView(), QPointF(0, 0));
    QRectF rect(topLeft, QSizeF(view->size()));
    // The bottom inset extends the rectangle so that the view ends above the area reserved there.
    rect.adjust(0, -metrics_.revealMargin, 0, metrics_.revealMargin + bottomContentInset_);
    page->scrollRectToVisible(rect, !ui::isReduceMotionEnabled());
}

void PageView::endEditing()
{
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
}

QWidget* PageView::hitTest(const QPointF& point)
{
    QWidget* hit = View::hitTest(point);
    if (!hit || (hit != header_ && !header_->isAncestorOf(hit)))
        return hit;
    // Walks from the touched widget up to this view, so that a label inside a button, for
    // instance, still counts as part of the button.
    for (QWidget* widget = hit; widget && widget != this; widget = widget->parentWidget()) {
        if (dynamic_cast<ui::Control*>(widget) || qobject_cast<QAbstractButton*>(widget)
            || ui::hasGestureRecognizers(widget))
            return hit;
    }
    // A passive part of the header scrolls the active page.
    return pages_[std::size_t(activeIndex_)];
}

void PageView::scrollViewDidScroll(ui::ScrollView* scrollView)
{
    if (layingOut_ || synchronizing_)
        return;
    // Inactive pages are left out, as the header follows the active page alone.
    if (scrollView == pager_ || scrollView == pages_[std::size_t(activeIndex_)])
        updateChrome();
}

void PageView::scrollViewWillBeginDragging(ui::ScrollView* scrollView)
{
    if (scrollView != pager_)
        return;
    endEditing();
    // The neighbours are aligned before they slide into view, so that their content meets the
    // header where it now stands. The flag keeps these offset changes from updating the chrome.
    synchronizing_ = true;
    alignInactivePages();
    synchronizing_ = false;
}

void PageView::scrollViewDidEndDragging(ui::ScrollView* scrollView, bool willDecelerate)
{
    // With deceleration to come the pager has not reached its page yet;
    // scrollViewDidEndDecelerating() settles it then.
    if (scrollView == pager_ && !willDecelerate)
        settle();
}

void PageView::scrollViewDidEndDecelerating(ui::ScrollView* scrollView)
{
    if (scrollView == pager_)
        settle();
}

void PageView::scrollViewDidEndScrollingAnimation(ui::ScrollView* scrollView)
{
    if (scrollView == pager_)
        settle();
}

} // namespace YDPresentationUI
