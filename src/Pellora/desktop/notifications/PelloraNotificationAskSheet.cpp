/*
 * Builds the ask's sheet and turns its ways out into one recorded answer. The buttons lead to
 * notifyMe and notNow, a dismissal by the user to sheetDidDismiss. They share answered_, so the
 * first to arrive settles the sheet and later ones return at once. Each takes closed_ out of the
 * member before using it, which keeps it from running twice.
 */
#include "Pellora/desktop/notifications/PelloraNotificationAskSheet.h"

#include "Pellora/basics/RouterActions.h"
#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraGradientView.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/controls/PelloraSymbolView.h"
#include "PelloraUI/sheets/PelloraSheet.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/runtime/Executor.h"

#include <QCoreApplication>

namespace Pellora {

namespace {

QString askSheetWords(const char* words) { return QCoreApplication::translate("PelloraNotificationAsk", words); }

// The bell's square at the leading edge of its own row.
class AskMarkRow final : public ui::View {
public:
    // Reparenting hands the mark to this row, which deletes it as a Qt child.
    AskMarkRow(QWidget* mark, double side) : mark_(mark), side_(side) { mark_->setParent(this); }
    // Takes the width offered but keeps its height: offered 320 wide with a side of 56, the row is
    // 320 by 56 and the mark covers its first 56, so the square is not stretched.
    QSizeF sizeThatFits(const QSizeF& size) const override { return QSizeF(size.width(), side_); }

protected:
    void layoutSubviews() override { ui::setFrame(mark_, QRectF(0, 0, side_, side_)); }

private:
    QWidget* mark_;
    double side_;
};

// The bell centred in the gradient square.
class AskMark final : public ui::View {
public:
    AskMark(const YDDesignSystem::ComponentTheme& theme, double cornerRadius)
        : gradient_(new PelloraUI::PelloraGradientView(theme, PelloraUI::PelloraCorners::radius(cornerRadius))),
          bell_(new PelloraUI::PelloraSymbolView(theme, PelloraUI::PelloraSymbol::notifications,
                                                 PelloraUI::PelloraSymbolSize::large, &YDDesignSystem::ColorTokens::textOnDark))
    {
        gradient_->setParent(this);
        bell_->setParent(this);
        // The square keeps its side at every text size; a larger bell is drawn to fit it.
        bell_->setScalesToFit(true);
    }

protected:
    void layoutSubviews() override
    {
        ui::setFrame(gradient_, QRectF(rect()));
        // boundedTo takes the smaller width and the smaller height separately. A hint of 60 by 40
        // in a 56 square becomes 56 by 40, placed at x = 0 and y = (56 - 40) / 2 = 8.
        const QSizeF bell = QSizeF(bell_->sizeHint()).boundedTo(size());
        ui::setFrame(bell_, QRectF(QPointF((width() - bell.width()) / 2, (height() - bell.height()) / 2), bell));
    }

private:
    PelloraUI::PelloraGradientView* gradient_;
    PelloraUI::PelloraSymbolView* bell_;
};

} // namespace

PelloraNotificationAskSheet::PelloraNotificationAskSheet(std::shared_ptr<PelloraNotificationPermission> permission,
                                                         YDDesignSystem::ComponentTheme theme, QString title,
                                                         QString detail, std::function<void()> closed)
    : permission_(std::move(permission)), theme_(std::move(theme)), title_(std::move(title)), detail_(std::move(detail)),
      closed_(std::move(closed))
{
}

PelloraNotificationAskSheet::~PelloraNotificationAskSheet()
{
    // The presentation controller refers to its delegate by plain pointer, so it must not keep
    // this one past destruction. The comparison leaves a delegate set by someone else in place.
    if (auto* sheet = sheetPresentationController(); sheet && sheet->delegate() == this)
        sheet->setDelegate(nullptr);
}

// Creates the widgets that the accessors return; those accessors give null before this has run.
// The button handlers capture `this` and only forward to the public methods, so a press and a
// direct call take the same path.
void PelloraNotificationAskSheet::loadView()
{
    using PelloraUI::PelloraButton;
    auto* mark = new AskMark(theme_, style_.markCornerRadius);
    auto* row = new AskMarkRow(mark, style_.markSide);
    titleLabel_ = new PelloraUI::PelloraLabel(theme_, PelloraUI::PelloraType::Style::title,
                                              &YDDesignSystem::ColorTokens::textPrimary);
    titleLabel_->setText(title_);
    titleLabel_->setAccessibilityTraits(ui::AccessibilityTrait::header);
    auto* detail = new PelloraUI::PelloraLabel(theme_, PelloraUI::PelloraType::Style::body,
                                               &YDDesignSystem::ColorTokens::textSecondary);
    detail->setText(detail_);
    notify_ = new PelloraButton(theme_, askSheetWords("Notify me"), std::nullopt, PelloraButton::Treatment::primary,
                                PelloraButton::Size::regular, [this] { notifyMe(); });
    notify_->setAccessibilityIdentifier(QStringLiteral("notificationAsk.notify"));
    notNow_ = new PelloraButton(theme_, askSheetWords("Not now"), std::nullopt, PelloraButton::Treatment::text,
                                PelloraButton::Size::regular, [this] { notNow(); });
    notNow_->setAccessibilityIdentifier(QStringLiteral("notificationAsk.notNow"));
    setDefaultButton(notify_);
    fittedContent_ = new PelloraUI::PelloraFittedSheetView({row, titleLabel_, detail}, titleLabel_, {notify_, notNow_},
                                                           YDDesignSystem::Spacing{}.quarter);
    fittedContent_->setAccessibilityIdentifier(QStringLiteral("notificationAsk"));
    // The fill comes from the theme state handed to the lambda, not from a colour read once here.
    // The subscription is stored with the controller.
    subscriptions().add(theme_.bindToView<ui::View>(
        fittedContent_, [](ui::View* view, const YDDesignSystem::ThemeState& state) {
            view->setBackgroundColor(state.colors.surfaceBg);
        }));
    setView(fittedContent_);
    // Takes the keyboard when it shows (viewDidAppear), so Escape reaches the sheet.
    fittedContent_->setFocusPolicy(Qt::ClickFocus); // and is no stop of its Tab chain
}

// Claims the gesture only while the sheet is presented; otherwise it returns false and changes
// nothing. It goes through the user's dismissal rather than notNow, so answered_ is not set here.
bool PelloraNotificationAskSheet::accessibilityPerformEscape()
{
    if (auto* sheet = sheetPresentationController(); sheet && presentingViewController()) {
        sheet->dismissAsUser();
        return true;
    }
    return false;
}

void PelloraNotificationAskSheet::viewDidLoad() {}

// Focus already on a widget inside the sheet stays there. With no focus widget in the window,
// isAncestorOf(nullptr) is false and the sheet takes it.
void PelloraNotificationAskSheet::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    // Keys go to the focused widget, which is still the screen underneath.
    if (fittedContent_ && !fittedContent_->isAncestorOf(fittedContent_->window()->focusWidget()))
        fittedContent_->setFocus(Qt::OtherFocusReason);
}

// Adds one to the stored count that shouldAsk reads. Without a permission or a store there is
// nowhere to count, and the sheet still closes normally.
void PelloraNotificationAskSheet::countDecline()
{
    if (!permission_ || !permission_->defaults)
        return;
    // An absent count reads as 0, so the first decline stores 1. The third stores 3, which is over
    // the limit of 2 and ends the asks.
    const qint64 declines = permission_->defaults->value<qint64>(PelloraNotificationPermission::declinesKey).value_or(0);
    try {
        permission_->defaults->set(PelloraNotificationPermission::declinesKey, declines + 1);
    } catch (const defaults::SaveError&) {
        // The ask may come once more than it should: nothing else is lost.
    }
}

void PelloraNotificationAskSheet::finish()
{
    // The member is emptied before the call, so a callback that comes back here finds nothing to
    // run.
    if (auto closed = std::exchange(closed_, {}))
        closed();
}

// Passes the hold on without a gap: it is taken before the dismissal starts, kept by the
// continuation and then given to requestPermission. Releasing it earlier would let shouldAsk
// answer true between the yes and the stored decision.
void PelloraNotificationAskSheet::notifyMe()
{
    if (std::exchange(answered_, true))
        return;
    // From the yes on, no other ask comes while the decision is on its way.
    PelloraNotificationPermission::AskHold held = permission_ ? permission_->holdAsks() : nullptr;
    // The continuation captures what it needs by value and never `this`, so it does not depend on
    // the sheet's members once it runs.
    dismissThen(this, [permission = permission_, held, closed = std::exchange(closed_, {})] {
        // The system's own question follows; the sheet does not wait for it.
        if (permission)
            runtime::spawnOnMain([permission, held] { return permission->requestPermission(held); });
        if (closed)
            closed();
    });
}

void PelloraNotificationAskSheet::notNow()
{
    if (std::exchange(answered_, true))
        return;
    // Counted before the dismissal starts, so the count does not depend on the continuation.
    countDecline();
    dismissThen(this, [closed = std::exchange(closed_, {})] {
        if (closed)
            closed();
    });
}

void PelloraNotificationAskSheet::sheetDidDismiss(ui::SheetPresentationController*)
{
    // After a button's answer this returns without a second count, and `closed` is left to that
    // button's continuation.
    if (std::exchange(answered_, true))
        return;
    countDecline();
    // The sheet has already gone here, so `closed` runs directly instead of through dismissThen.
    finish();
}

} // namespace Pellora
