#include "YDPresentationUI/PageView.h"

#include "platform/ui/Control.h"
#include "platform/ui/Gestures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPalette>
#include <QRegion>
#include <cmath>

namespace YDPresentationUI {

namespace {

constexpr double minimumTabHeight = 52;
constexpr double indicatorHeight = 2;
constexpr double indicatorInset = 16;
constexpr double revealMargin = 20;

// The region a path covers, for the pager's mask.
QRegion regionOf(const QPainterPath& path)
{
    return QRegion(path.toFillPolygon().toPolygon(), path.fillRule());
}

} // namespace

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
        button->titleLabel()->setNumberOfLines(0);
        button->titleLabel()->setAdjustsFontForContentSizeCategory(true, ui::TextStyle::body);
        QPointer<UnderlineTabStrip> self = this;
        const int index = int(i);
        button->addAction(ui::ControlEvent::primaryActionTriggered, [self, index] {
            if (self && self->onSelect)
                self->onSelect(index);
        });
        buttons_.push_back(button);
        addArrangedSubview(button);
    }
    indicator_->setBackgroundColor(tint);
    indicator_->setParent(this);
    indicator_->setUserInteractionEnabled(false);
}

QSizeF UnderlineTabStrip::sizeThatFits(const QSizeF& size) const
{
    double tallest = 0;
    for (ui::Button* button : buttons_)
        tallest = std::max(tallest, button->sizeHint().height() * 1.0);
    return QSizeF(size.width(), std::max(minimumTabHeight, tallest));
}

QSize UnderlineTabStrip::sizeHint() const
{
    return QSize(-1, int(std::ceil(sizeThatFits(QSizeF(-1, -1)).height())));
}

void UnderlineTabStrip::layoutSubviews()
{
    StackView::layoutSubviews();
    const double tab = width() / std::max(1.0, double(buttons_.size()));
    ui::setFrame(indicator_, QRectF(tab * progress_ + indicatorInset, height() - indicatorHeight,
                                    std::max(0.0, tab - 2 * indicatorInset), indicatorHeight));
    indicator_->raise();
}

void UnderlineTabStrip::setSelection(int index, double progress)
{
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
    for (auto index : items_.indices()) {
        (void)index;
        pages_.push_back(new ui::ScrollView());
    }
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
        QPalette colors = header_->palette();
        colors.setColor(QPalette::Window, background.qColor(ui::traitCollection(header_)));
        header_->setPalette(colors);
        header_->setAutoFillBackground(true);
    }
    header_->setParent(this);
    strip_->setBackgroundColor(tabStrip_->requiresOpaqueBackground() ? background : ui::Color::clear());
    strip_->setUserInteractionEnabled(false);
    strip_->setParent(this);
    QPointer<PageView> self = this;
    tabStrip_->onSelect = [self](int index) {
        if (!self)
            return;
        self->endEditing();
        self->select(index, true);
        if (self->onSelect_)
            self->onSelect_(index);
    };
    tabStrip_->tabStripView()->setParent(this);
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
    return page->contentOffset().y() + headerHeight_ + tabHeight_;
}

void PageView::layoutSubviews()
{
    const double W = width(), Hb = height();
    if (layingOut_ || W <= 0)
        return;
    layingOut_ = true;
    const double oldSum = headerHeight_ + tabHeight_;
    headerHeight_ = ui::fittingSize(header_, W).height();
    tabHeight_ = std::max(minimumTabHeight, ui::fittingSize(tabStrip_->tabStripView(), -1).height());
    const double H = headerHeight_, T = tabHeight_, sum = H + T;

    pager_->setGeometry(rect());
    pager_->setContentSize(QSizeF(W * double(pages_.size()), Hb));
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        ui::ScrollView* page = pages_[i];
        const double y = page->contentOffset().y();
        ui::setFrame(page, QRectF(W * double(i), 0, W, Hb));
        // The content, inset inside the page, at the page's width less the insets.
        QWidget* content = items_[YDFoundation::NonEmptyArray<Page>::Index(i)].content;
        const double contentWidth = std::max(0.0, W - contentInsets_.left - contentInsets_.right);
        const double contentHeight = ui::fittingSize(content, contentWidth).height();
        ui::setFrame(content, QRectF(contentInsets_.left, contentInsets_.top, contentWidth, contentHeight));
        const double pageContentHeight = contentHeight + contentInsets_.top + contentInsets_.bottom;
        page->setContentSize(QSizeF(W, pageContentHeight));
        ui::EdgeInsets inset = page->contentInset();
        inset.top = sum;
        // Room enough that even a short page can scroll the header away.
        inset.bottom = std::max(bottomContentInset_, Hb - T - pageContentHeight);
        page->setContentInset(inset);
        page->setVerticalScrollIndicatorInsets(ui::EdgeInsets{T, 0, bottomContentInset_, 0});
        if (!hasLaidOut_)
            page->setContentOffset(QPointF(page->contentOffset().x(), -sum));
        else if (std::abs(sum - oldSum) > 0.5)
            page->setContentOffset(QPointF(page->contentOffset().x(), std::max(0.0, oldSum + y) - sum));
        page->setScrollsToTop(int(i) == activeIndex_);
    }
    if (!pager_->isDragging() && !pager_->isDecelerating() && !animating_)
        pager_->setContentOffset(QPointF(W * activeIndex_, 0));
    hasLaidOut_ = true;
    updateChrome();
    layingOut_ = false;
}

void PageView::updateChrome()
{
    const double W = width(), Hb = height(), H = headerHeight_, T = tabHeight_;
    ui::ScrollView* active = pages_[std::size_t(activeIndex_)];
    const double s = scrolledDistance(active);
    const double c = std::clamp(s, 0.0, H);
    ui::setFrame(header_, QRectF(0, -c, W, H));
    const QRectF bar(0, H - c, W, T);
    ui::setFrame(strip_, bar);
    QWidget* tabs = tabStrip_->tabStripView();
    const double m = std::min(ui::fittingSize(tabs, -1).height(), T);
    const QRectF tabFrame(contentInsets_.left, bar.top() + (T - m) * 0.5,
                          std::max(0.0, W - contentInsets_.left - contentInsets_.right), m);
    ui::setFrame(tabs, tabFrame);
    tabs->raise();

    const bool opaque = tabStrip_->requiresOpaqueBackground();
    const double e = opaque ? bar.bottom() : tabFrame.top();
    contentMask_ = QPainterPath();
    contentMask_.setFillRule(Qt::OddEvenFill);
    contentMask_.addRect(QRectF(0, e, W, std::max(0.0, Hb - e)));
    if (!opaque)
        contentMask_.addPath(tabStrip_->contentOcclusionPath().translated(tabFrame.topLeft()));
    const double e2 = opaque ? bar.bottom() : tabFrame.center().y();
    contentTopMask_ = QPainterPath();
    contentTopMask_.addRect(QRectF(0, e2, W, std::max(0.0, Hb - e2)));
    pager_->setMask(regionOf(contentMask_).intersected(regionOf(contentTopMask_)));

    const double p = W > 0 ? pager_->contentOffset().x() / W : 0.0;
    tabStrip_->setSelection(activeIndex_, p);
    for (std::size_t i = 0; i < pages_.size(); ++i)
        pages_[i]->setAccessibilityElementsHidden(int(i) != activeIndex_);
    if (auto* view = dynamic_cast<ui::View*>(header_))
        view->setAccessibilityElementsHidden(s >= H);
}

void PageView::alignInactivePages()
{
    const double sum = headerHeight_ + tabHeight_;
    const double S = sum + pages_[std::size_t(activeIndex_)]->contentOffset().y();
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        if (int(i) == activeIndex_)
            continue;
        ui::ScrollView* page = pages_[i];
        const double d = sum + page->contentOffset().y();
        const double distance = S < headerHeight_ ? S : std::max(d, headerHeight_);
        page->setContentOffset(QPointF(page->contentOffset().x(), distance - sum));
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
    animating_ = animated && !ui::isReduceMotionEnabled();
    pager_->setContentOffset(QPointF(width() * index, 0), animating_);
    updateChrome();
    setNeedsLayout();
}

void PageView::settle()
{
    const double W = width();
    if (W <= 0)
        return;
    const int index = std::clamp(int(std::round(pager_->contentOffset().x() / W)), 0, int(pages_.size()) - 1);
    const int previous = activeIndex_;
    activeIndex_ = index;
    animating_ = false;
    if (index != previous && onSelect_)
        onSelect_(index);
    setNeedsLayout();
}

void PageView::reveal(QWidget* view, int onPage)
{
    if (onPage < 0 || onPage >= int(pages_.size()))
        return;
    layoutSubviews();
    ui::ScrollView* page = pages_[std::size_t(onPage)];
    const QPointF topLeft = view->mapTo(page->contentView(), QPointF(0, 0));
    QRectF rect(topLeft, QSizeF(view->size()));
    rect.adjust(0, -revealMargin, 0, revealMargin + bottomContentInset_);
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
    for (QWidget* w = hit; w && w != this; w = w->parentWidget()) {
        if (dynamic_cast<ui::Control*>(w) || qobject_cast<QAbstractButton*>(w) || ui::hasGestureRecognizers(w))
            return hit;
    }
    // A passive part of the header scrolls the active page.
    return pages_[std::size_t(activeIndex_)];
}

void PageView::scrollViewDidScroll(ui::ScrollView* scrollView)
{
    if (layingOut_ || synchronizing_)
        return;
    if (scrollView == pager_ || scrollView == pages_[std::size_t(activeIndex_)])
        updateChrome();
}

void PageView::scrollViewWillBeginDragging(ui::ScrollView* scrollView)
{
    if (scrollView != pager_)
        return;
    endEditing();
    synchronizing_ = true;
    alignInactivePages();
    synchronizing_ = false;
}

void PageView::scrollViewDidEndDragging(ui::ScrollView* scrollView, bool willDecelerate)
{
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
