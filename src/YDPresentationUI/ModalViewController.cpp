#include "YDPresentationUI/ModalViewController.h"

#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/ui/parts/StackView.h"

#include <QEvent>
#include <cmath>
#include <limits>

namespace YDPresentationUI {

namespace {

constexpr double unboundedHeight = std::numeric_limits<double>::max();

double heightAt(const QWidget* view, double width)
{
    if (auto* fitting = dynamic_cast<const ui::View*>(view))
        return fitting->sizeThatFits(QSizeF(width, unboundedHeight)).height();
    return ui::fittingSize(view, width).height();
}

// Tells the hosting controller when its content asks for a new layout.
class ContentWatcher : public QObject {
public:
    ContentWatcher(QWidget* content, std::function<void()> changed) : QObject(content), changed_(std::move(changed))
    {
        content->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest && changed_)
            changed_();
        return false;
    }

private:
    std::function<void()> changed_;
};

} // namespace

// MARK: ModalCardController

ModalCardController::ModalCardController(bool dismissOnTap, double animationDuration, std::function<void()> onDismiss)
    : onDismiss(std::move(onDismiss)), dismissOnTap_(dismissOnTap), animationDuration_(animationDuration)
{
    setModalPresentationStyle(ui::ModalPresentationStyle::custom);
    setTransitioningDelegate(this);
}

bool ModalCardController::accessibilityPerformEscape()
{
    if (!allowsEscape() || !dismissOnTap_ || isModalInPresentation())
        return false;
    dismiss(true);
    return true;
}

void ModalCardController::viewDidDisappear(bool animated)
{
    ViewController::viewDidDisappear(animated);
    if (isBeingDismissed() || isMovingFromParent())
        onDismiss.send();
}

ui::PresentationController* ModalCardController::presentationController(ui::ViewController* presented,
                                                                        ui::ViewController* presenting,
                                                                        ui::ViewController*)
{
    auto* presentation = new DimmingPresentationController(presented, presenting);
    presentation->dismissOnTap = dismissOnTap_;
    configure(*presentation);
    return presentation;
}

std::shared_ptr<ui::AnimatedTransitioning> ModalCardController::animationControllerForPresented(ui::ViewController*,
                                                                                              ui::ViewController*,
                                                                                              ui::ViewController*)
{
    return std::make_shared<FadeTransitionAnimator>(true, animationDuration_);
}

std::shared_ptr<ui::AnimatedTransitioning> ModalCardController::animationControllerForDismissed(ui::ViewController*)
{
    return std::make_shared<FadeTransitionAnimator>(false, animationDuration_);
}

// MARK: ModalViewController

ModalViewController::ModalViewController(QWidget* contentView, bool dismissOnTap, double animationDuration,
                                         double cornerRadius, std::function<void()> onDismiss)
    : ModalCardController(dismissOnTap, animationDuration, std::move(onDismiss)), content_(contentView)
{
    // The content draws its own background: round its corners (its children are
    // inset from them; a widget always clips to its bounds).
    if (auto* card = dynamic_cast<ui::View*>(contentView)) {
        card->setCornerRadius(cornerRadius);
        card->setContinuousCorners(true);
    }
}

void ModalViewController::loadView() { setView(content_); }

double ModalViewController::preferredCardHeight(double width) { return content_ ? heightAt(content_, width) : 0.0; }

// MARK: ModalCardView

ModalCardView::ModalCardView(double cornerRadius, const ui::Color& backgroundColor,
                             const std::function<QWidget*()>& content)
    : content_(content ? content() : new ui::View())
{
    content_->setParent(this);
    setBackgroundColor(backgroundColor);
    setCornerRadius(cornerRadius);
    setContinuousCorners(true);
}

QSizeF ModalCardView::sizeThatFits(const QSizeF& size) const
{
    return QSizeF(size.width(), std::ceil(heightAt(content_, size.width())));
}

void ModalCardView::layoutSubviews()
{
    const double contentHeight = std::min(double(height()), heightAt(content_, width()));
    ui::setFrame(content_, QRectF(0, (height() - contentHeight) * 0.5, width(), contentHeight));
}

// MARK: ModalHostingController

ModalHostingController::ModalHostingController(std::function<void()> onDismiss, const ui::Color& dimmingColor,
                                               bool dismissOnTap, double animationDuration, double cornerRadius,
                                               const ui::Color& backgroundColor,
                                               const std::function<QWidget*()>& content)
    : ModalCardController(dismissOnTap, animationDuration, std::move(onDismiss)),
      dimmingColor_(dimmingColor),
      cornerRadius_(cornerRadius),
      root_(new ModalCardView(cornerRadius, backgroundColor, content))
{
    // A content that changes size asks its parent (the card) for a new layout.
    new ContentWatcher(root_, [this] { updatePreferredContentSize(); });
    new ContentWatcher(root_->content(), [this] { updatePreferredContentSize(); });
}

void ModalHostingController::loadView()
{
    // A clear host the card fills: the host carries the card's overlay elevation, so
    // the container paints the shadow around the card.
    auto* host = new ui::View();
    host->setCornerRadius(cornerRadius_);
    host->setContinuousCorners(true);
    YDDesignSystem::elevation(*host, YDDesignSystem::Elevation::overlay());
    root_->setParent(host);
    struct Fill : QObject {
        ModalCardView* card;
        explicit Fill(ModalCardView* view) : card(view) {}
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Resize)
                card->setGeometry(static_cast<QWidget*>(watched)->rect());
            return false;
        }
    };
    host->installEventFilter(new Fill(root_));
    setView(host);
}

void ModalHostingController::configure(DimmingPresentationController& presentation) const
{
    presentation.dimmingColor = dimmingColor_;
}

double ModalHostingController::preferredCardHeight(double width)
{
    return root_->sizeThatFits(QSizeF(width, unboundedHeight)).height();
}

void ModalHostingController::updatePreferredContentSize()
{
    const double width = isViewLoaded() && view()->width() > 0 ? view()->width() : 366;
    setPreferredContentSize(QSizeF(width, preferredCardHeight(width)));
}

} // namespace YDPresentationUI
