/*
 * Shows the onboarding one page at a time, between a header with the progress bar and a footer
 * with the buttons. Buttons, the Return key and the pages call the model, and its published state
 * comes back to render(), which swaps or updates the page, sets the controls and chooses a haptic.
 * shownState_ is the baseline for those comparisons, so it is replaced only after the haptic and
 * the announcements are decided. A new page goes through showStep(), which starts slide_;
 * layoutSlide() places the entering and leaving pages from its current value.
 */
#include "Pellora/onboarding/OnboardingFlowViewController.h"

#include "Pellora/onboarding/OnboardingQuestionView.h"
#include "Pellora/onboarding/OnboardingReferralView.h"
#include "Pellora/onboarding/OnboardingSlider.h"
#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraIconButton.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/controls/PelloraTextField.h"
#include "PelloraUI/forms/PelloraQuestBar.h"
#include "PelloraUI/lists/PelloraResultCells.h"
#include "PelloraUI/presentation/PelloraFooterBar.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Animator.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/TabOrder.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/parts/StackView.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace Pellora {

using PelloraUI::PelloraHaptic;
using Kind = OnboardingFlowViewModel::Phase::Kind;

namespace {

// The stage's top edge: the page under it fades in over the first 24 points, painted
// as the background over the page.
class StageFade : public ui::View {
public:
    // The strip lies over the top of the page, so it must take no input, or it would block the
    // controls beneath it.
    explicit StageFade(const YDDesignSystem::ComponentTheme& theme)
    {
        setUserInteractionEnabled(false);
        PelloraUI::followTheme(this, theme, colors_, [this] { update(); });
    }

protected:
    void draw(QPainter& painter) override
    {
        QColor solid = colors_.background.qColor(traitCollection());
        // The same color at alpha 0, so only the opacity changes: full at the top edge, half in
        // the middle, none at the bottom.
        QColor clear = solid;
        clear.setAlphaF(0);
        QLinearGradient fade(0, 0, 0, height());
        fade.setColorAt(0, solid);
        fade.setColorAt(1, clear);
        painter.fillRect(rect(), fade);
    }

private:
    PelloraUI::ColorTokens colors_;
};

const QString kCodeRejected = QObject::tr("That code doesn’t exist. Check the spelling, or skip.");

} // namespace

// The controls are made here but join the view only in viewDidLoad(). Their actions hold the
// shared model rather than this controller, so a press needs only the model.
OnboardingFlowViewController::OnboardingFlowViewController(std::shared_ptr<OnboardingFlowViewModel> model,
                                                           YDDesignSystem::ComponentTheme theme,
                                                           PelloraUI::PelloraHaptics& haptics, ContentLink links)
    : viewModel_(std::move(model)), theme_(std::move(theme)), links_(std::move(links)), haptics_(haptics)
{
    using PelloraUI::PelloraButton;
    using PelloraUI::PelloraIconButton;
    auto model_ = viewModel_;
    bar_ = new PelloraUI::PelloraQuestBar(theme_);
    backButton_ = new PelloraIconButton(theme_, PelloraIconButton::Style::plain, PelloraUI::PelloraSymbol::back,
                                        QObject::tr("Back"), [model_] { model_->back(); });
    backButton_->setAccessibilityIdentifier(QStringLiteral("onboarding.back"));
    closeButton_ = new PelloraIconButton(theme_, PelloraIconButton::Style::plain, PelloraUI::PelloraSymbol::close,
                                         QObject::tr("Close"), [model_] { model_->close(); });
    closeButton_->setAccessibilityIdentifier(QStringLiteral("onboarding.close"));
    continueButton_ = new PelloraButton(theme_, QObject::tr("Continue"), std::nullopt, PelloraButton::Treatment::primary,
                                        PelloraButton::Size::regular, [model_] { model_->advance(); });
    continueButton_->setAccessibilityIdentifier(QStringLiteral("onboarding.continue"));
    skipButton_ = new PelloraButton(theme_, QObject::tr("Skip"), std::nullopt, PelloraButton::Treatment::text,
                                    PelloraButton::Size::regular, [model_] { model_->skip(); });
    skipButton_->setAccessibilityIdentifier(QStringLiteral("onboarding.skip"));
    error_ = new PelloraUI::PelloraLabel(theme_, PelloraUI::PelloraType::Style::footnote,
                                         &YDDesignSystem::ColorTokens::destructive);
    error_->setAccessibilityIdentifier(QStringLiteral("onboarding.error"));
}

OnboardingFlowViewController::~OnboardingFlowViewController() = default;

QString OnboardingFlowViewController::greeting(const std::optional<QString>& firstName)
{
    // Only a missing name picks the general welcome; an empty string would still be put into the
    // first form.
    if (firstName)
        return QObject::tr("Hey %1 👋").arg(*firstName);
    return QObject::tr("Welcome to Tovo AI 👋");
}

// Null when no page is shown or the page is of the other kind. render() relies on this to choose
// which update a page gets.
OnboardingQuestionView* OnboardingFlowViewController::questionPage() const
{
    return dynamic_cast<OnboardingQuestionView*>(shownPage());
}

OnboardingReferralView* OnboardingFlowViewController::referralPage() const
{
    return dynamic_cast<OnboardingReferralView*>(shownPage());
}

void OnboardingFlowViewController::loadView()
{
    auto* root = new ui::LayoutCallbackView;
    root->setAccessibilityIdentifier(QStringLiteral("onboarding.root"));
    root->onLayout = [this] { layout(); };
    setView(root);
}

void OnboardingFlowViewController::viewDidLoad()
{
    auto* root = static_cast<ui::View*>(view());
    // The check on hairline_ covers a theme callback that runs before the line is made further
    // down.
    root->subscriptions().add(theme_.bindToView<ui::View>(root, [this](ui::View* view, const YDDesignSystem::ThemeState& state) {
        view->setBackgroundColor(state.colors.background);
        if (hairline_)
            hairline_->setBackgroundColor(state.colors.border);
    }));

    header_ = new ui::StackView;
    header_->setAxis(ui::StackView::Axis::horizontal);
    header_->setAlignment(ui::StackView::Alignment::center);
    header_->setSpacing(metrics_.headerSpacing);
    header_->addArrangedSubview(backButton_);
    header_->addArrangedSubview(bar_);
    header_->setFlexibleView(bar_);
    // Without a way to close, the button still gets the root as its parent, so that it has an
    // owner, but it stays hidden and out of the header.
    if (viewModel_->exit().closes)
        header_->addArrangedSubview(closeButton_);
    else
        closeButton_->setParent(root), closeButton_->hide();

    hairline_ = new ui::View;
    hairline_->setBackgroundColor(theme_.state().colors.border);
    stage_ = new ui::View;
    stage_->setAccessibilityIdentifier(QStringLiteral("onboarding.stage"));
    stageFade_ = new StageFade(theme_);

    error_->setTextAlignment(Qt::AlignHCenter);
    error_->hide();
    skipButton_->hide();
    auto* bottom = new ui::StackView;
    bottom->setAxis(ui::StackView::Axis::vertical);
    bottom->setSpacing(metrics_.footerSpacing);
    bottom->addArrangedSubview(error_);
    bottom->addArrangedSubview(continueButton_);
    bottom->addArrangedSubview(skipButton_);
    bottom->setCustomSpacing(metrics_.afterContinue, continueButton_);
    footer_ = new PelloraUI::PelloraFooterBar(theme_, bottom);

    for (QWidget* part : std::initializer_list<QWidget*>{header_, hairline_, stage_, footer_})
        ui::addSubview(root, part);
    ui::addSubview(stage_, stageFade_);

    // Return presses that reach the root are turned into Continue in eventFilter().
    root->installEventFilter(this);

    // The first state comes on a later turn, so the first page is put on stage then.
    std::weak_ptr<OnboardingFlowViewModel> weak = viewModel_;
    bind(viewModel_->statePublisher().receiveOnMain().removeDuplicates(), [this](const State& state) {
        render(state);
    });
}

void OnboardingFlowViewController::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    haptics_.prepare();
    // Needed here because updateProgress() does nothing until the root is visible in a window, so
    // earlier calls may have left the bar unchanged.
    updateProgress();
    // The page may have been built before the screen appeared, so its field is given the focus
    // again now.
    if (auto* page = referralPage(); page && page->isEditable())
        page->textField()->setFocus(Qt::OtherFocusReason);
}

// Handles a plain Return that the focused child left unhandled and that therefore travelled up to
// the root. The keypad modifier is masked out, so the keypad's Enter counts too, while Shift or
// Control with Return passes through. Press and release are both consumed, even when Continue is
// hidden or disabled. Releases from key repeat are ignored, so holding the key activates the
// button once.
bool OnboardingFlowViewController::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == viewIfLoaded() && (type == QEvent::KeyPress || type == QEvent::KeyRelease)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (ui::Control::isReturnKey(key) && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // Pressed on the key's release, as a button is.
            if (type == QEvent::KeyRelease && !key->isAutoRepeat() && continueButton_->isVisible() && continueButton_->isEnabled())
                continueButton_->accessibilityActivate();
            return true;
        }
    }
    return ui::ViewController::eventFilter(watched, event);
}

// Stacks the header, hairline and stage from the top and measures the footer up from the bottom;
// the stage takes what is left. For example, with a headerTop of 10, a header 40 high and a
// hairline of 1, the hairline lies at 60 and the stage starts at 61. In a root 600 high with a
// footer of 120, the stage is then 419 high. Both the header width and the stage height stop at
// zero when the root is too small.
void OnboardingFlowViewController::layout()
{
    QWidget* root = viewIfLoaded();
    if (!root)
        return;
    const double width = root->width();
    const double height = root->height();
    const QRectF column = PelloraUI::addReadableColumnGuide(root);
    // The header's right margin depends on whether the close button is in it.
    const double trailing = viewModel_->exit().closes ? metrics_.headerSide : metrics_.headerTrailingWithoutClose;
    const double headerLeft = column.left() + metrics_.headerSide;
    const double headerWidth = std::max(0.0, column.right() - trailing - headerLeft);
    const double headerHeight = ui::fittingSize(header_, headerWidth).height();
    ui::setFrame(header_, QRectF(headerLeft, metrics_.headerTop, headerWidth, headerHeight));
    const double hairlineTop = metrics_.headerTop + headerHeight + metrics_.headerTop;
    ui::setFrame(hairline_, QRectF(0, hairlineTop, width, metrics_.hairline));
    const double footerHeight = footer_->sizeThatFits(QSizeF(width, height)).height();
    ui::setFrame(footer_, QRectF(0, height - footerHeight, width, footerHeight));
    const double stageTop = hairlineTop + metrics_.hairline;
    ui::setFrame(stage_, QRectF(column.left(), stageTop, column.width(), std::max(0.0, height - footerHeight - stageTop)));
    layoutSlide();
}

// Places both pages for one moment of the slide, where t runs from 0 to 1. With an offset of 100
// and t at 0.25, the entering page is at 75 with alpha 0.25 and the leaving page at -25 with alpha
// 0.75. When slideMoves_ is false both stay at 0 and only fade. It also runs from layout(), so a
// resize during a slide keeps the pages in step.
void OnboardingFlowViewController::layoutSlide()
{
    if (!stage_)
        return;
    const QRectF bounds(QPointF(0, 0), stage_->size());
    const double t = slide_.value();
    if (shownStep_ && shownStep_->page) {
        ui::setFrame(shownStep_->page, bounds.translated(slideMoves_ ? slideOffset_ * (1 - t) : 0, 0));
        if (auto* view = dynamic_cast<ui::View*>(shownStep_->page.data()))
            view->setAlpha(t);
    }
    if (leaving_) {
        ui::setFrame(leaving_, bounds.translated(slideMoves_ ? -slideOffset_ * t : 0, 0));
        if (auto* view = dynamic_cast<ui::View*>(leaving_.data()))
            view->setAlpha(1 - t);
    }
    ui::setFrame(stageFade_, QRectF(0, 0, bounds.width(), metrics_.stageFade));
    // A page added to the stage later than the fade would otherwise cover it.
    stageFade_->raise();
}

// Chooses at most one haptic for a change of state. The phase is looked at first, then the page,
// then the answers of the current question, so a save that starts together with a page change
// gives only the save's haptic. The first state has nothing to compare with and gives none.
std::optional<PelloraHaptic> OnboardingFlowViewController::feedback(const std::optional<State>& previous,
                                                                    const State& next)
{
    if (!previous)
        return std::nullopt;
    const Kind was = previous->phase.kind;
    switch (next.phase.kind) {
    case Kind::answering:
        break;
    case Kind::checkingCode:
        if (was != Kind::checkingCode)
            return PelloraHaptic::press;
        break;
    case Kind::codeRejected:
        if (was != Kind::codeRejected)
            return PelloraHaptic::error;
        break;
    case Kind::saving:
        // Saving that follows a code check feels different from saving that starts straight from
        // an answer.
        if (was == Kind::checkingCode)
            return PelloraHaptic::progress;
        if (was != Kind::saving)
            return PelloraHaptic::advance;
        break;
    case Kind::saved:
        // Returning here keeps the page and answer checks from adding a haptic on the way into
        // saved. The factory gives the model a separate callback that plays the celebration.
        if (was != Kind::saved)
            return std::nullopt;
        break;
    case Kind::failed:
        // Compares the whole phase, not just its kind, so a failure with a different message is
        // felt again.
        if (previous->phase != next.phase)
            return PelloraHaptic::error;
        break;
    }
    if (next.index != previous->index)
        return next.index > previous->index ? PelloraHaptic::advance : PelloraHaptic::retreat;
    const auto step = next.currentStep();
    // On the referral step, only the phase and page changes above give a haptic.
    if (!step || step->isReferral())
        return std::nullopt;
    const auto before = previous->answers.chosen(step->question);
    const auto after = next.answers.chosen(step->question);
    if (before == after)
        return std::nullopt;
    const auto isNew = [&](const OnboardingAnswer& answer) { return std::ranges::find(before, answer) == before.end(); };
    if (OnboardingSlider::forQuestion(step->question)) {
        const auto choices = OnboardingQuestions::choices(step->question);
        // A slider's first and last choices feel different from those between. With choices a, b,
        // c, going from a to b gives a tick and from b to c a detent. The list must not be empty,
        // since its front and back are read.
        const bool atEnd = std::ranges::any_of(after, [&](const OnboardingAnswer& answer) {
            return isNew(answer) && (answer == choices.front().answer || answer == choices.back().answer);
        });
        return atEnd ? PelloraHaptic::detent : PelloraHaptic::tick;
    }
    // One added answer is enough for choose: {a} to {a, b} and {a} to {b} both count, while {a, b}
    // to {a} only removes and gives unchoose.
    return std::ranges::any_of(after, isNew) ? PelloraHaptic::choose : PelloraHaptic::unchoose;
}

void OnboardingFlowViewController::render(const State& state)
{
    const bool busy = state.isSaving();
    const bool checking = state.isChecking();
    // 1. The page.
    if (!shownStep_ || shownStep_->index != state.index) {
        // A new index builds a new page; with the same index the page on stage is updated in
        // place, which keeps its focus and avoids a slide.
        showStep(state.index, state);
    } else if (auto* referral = referralPage()) {
        updateReferralView(referral, state);
    } else if (auto* question = questionPage()) {
        question->showChosen(state.answers.chosen(question->question()), true);
    }
    // 2-4. The controls.
    backButton_->setEnabled(state.index >= 1 && !busy && !checking);
    // Made transparent rather than hidden on the first step, so the arrow keeps its room and the
    // bar doesn't shift when it appears.
    backButton_->setAlpha(state.index > 0 ? 1.0 : 0.0);
    // Stays enabled while saving or checking, whatever canContinue() says; the loading state set
    // below marks the work.
    continueButton_->setEnabled(viewModel_->canContinue() || busy || checking);
    // The kit's button draws itself again on every set; a step of the slider re-renders
    // an unchanged state, so only a change reaches it.
    if (continueButton_->isLoading() != (busy || checking))
        continueButton_->setLoading(busy || checking);
    const auto step = state.currentStep();
    const bool onReferral = step && step->isReferral();
    // Skip is there only on the referral step, and goes once state.referred is set. During work it
    // is disabled but stays visible, so the footer keeps its height.
    skipButton_->setVisible(onReferral && !state.referred);
    skipButton_->setEnabled(onReferral && !state.referred && !busy && !checking);
    // 5. The haptic of the change.
    if (const auto haptic = feedback(shownState_, state))
        haptics_.play(*haptic);
    // 6. The phase.
    const auto previous = shownState_ ? std::optional<OnboardingFlowViewModel::Phase>(shownState_->phase) : std::nullopt;
    const auto setTitle = [this](const QString& title) {
        if (continueButton_->title() != title)
            continueButton_->setTitle(title);
    };
    switch (state.phase.kind) {
    case Kind::failed:
        setTitle(QObject::tr("Try Again"));
        error_->setText(state.phase.message);
        error_->show();
        // Spoken only when the phase differs from the one last shown, so other re-renders don't
        // repeat the message.
        if (!previous || *previous != state.phase)
            ui::postAccessibilityAnnouncement(state.phase.message);
        break;
    case Kind::codeRejected:
        setTitle(QObject::tr("Continue"));
        error_->hide();
        // The kind is enough here, because the announced text is the same each time.
        if (!previous || previous->kind != Kind::codeRejected)
            ui::postAccessibilityAnnouncement(kCodeRejected);
        break;
    default:
        setTitle(QObject::tr("Continue"));
        error_->hide();
        break;
    }
    // 7.
    // A new answer alone (each stop of a slider drag is one) changes no frame here: the
    // page lays itself out.
    bool onlyAnswers = false;
    if (shownState_) {
        // Puts the new answers into a copy of the old state: if the two are then equal, nothing
        // but the answers changed. A move from index 2 to 3 leaves them unequal, so the root is
        // laid out. The first render has no old state and is laid out too.
        State before = *shownState_;
        before.answers = state.answers;
        onlyAnswers = before == state;
    }
    shownState_ = state;
    updateProgress();
    if (auto* root = dynamic_cast<ui::View*>(viewIfLoaded()); root && !onlyAnswers)
        root->setNeedsLayout();
}

// Builds the page for a step and fills it from the state before it is shown; null when the index
// is outside the steps. The page's callbacks hold the model weakly, so a page that outlives it
// does nothing.
QWidget* OnboardingFlowViewController::makeStepView(int index, const State& state)
{
    if (index < 0 || index >= int(state.steps.size()))
        return nullptr;
    const OnboardingStep step = state.steps[std::size_t(index)];
    std::weak_ptr<OnboardingFlowViewModel> weak = viewModel_;
    if (step.isReferral()) {
        auto* page = new OnboardingReferralView(theme_);
        page->setAccessibilityIdentifier(QStringLiteral("onboarding.referral"));
        page->bind(page->typed(), [weak](const QString& text) {
            if (auto model = weak.lock())
                model->enterCode(text);
        });
        page->bind(page->pasted(), [weak, links = links_](const QString& text) {
            auto model = weak.lock();
            if (!model)
                return;
            // The text is tried as a referral link first and as a bare code second. If neither
            // reading gives a code, the paste changes nothing.
            auto code = links.referralCode(text);
            if (!code)
                code = ContentLink::normalizedReferralCode(text);
            if (code)
                model->enterCode(*code);
        });
        page->bind(page->done(), [weak](std::monostate) {
            if (auto model = weak.lock())
                model->advance();
        });
        updateReferralView(page, state);
        return page;
    }
    // The discovery choices come in the order the model holds, so a page built again after going
    // back shows them in that order.
    const auto choices = step.question == OnboardingQuestion::discovery ? viewModel_->order().discovery
                                                                         : OnboardingQuestions::choices(step.question);
    const auto header = index == 0 ? std::optional<QString>(greeting(viewModel_->firstName())) : std::nullopt;
    auto* page = new OnboardingQuestionView(theme_, step.question, choices, header, [weak](OnboardingAnswer answer) {
        if (auto model = weak.lock())
            model->choose(answer);
    });
    page->setAccessibilityIdentifier(QStringLiteral("onboarding.question.") + QString::number(index));
    page->showChosen(state.answers.chosen(step.question), false);
    return page;
}

void OnboardingFlowViewController::orderTabs(QWidget* page)
{
    // Reading order: the back arrow, the page's own controls (its choices, the slider,
    // the code's field), then Continue and Skip, so that Return on the last stop goes
    // forward.
    ui::orderTabChain({header_, page, footer_});
}

// Puts the page for index on stage and starts the slide from the old one. The page is built first,
// so an index without a step leaves the stage as it was.
void OnboardingFlowViewController::showStep(int index, const State& state)
{
    QWidget* page = makeStepView(index, state);
    if (!page)
        return;
    const std::optional<int> oldIndex = shownIndex();
    QPointer<QWidget> old = shownStep_ ? shownStep_->page : QPointer<QWidget>();
    // A page still leaving from an earlier slide is dropped now, so no more than two pages take
    // part in a slide.
    if (leaving_)
        leaving_->deleteLater();
    ui::addSubview(stage_, page);
    ui::setFrame(page, QRectF(QPointF(0, 0), stage_->size()));
    shownStep_ = ShownStep{index, page};
    orderTabs(page);
    ui::postAccessibilityNotification(ui::AccessibilityNotification::screenChanged, page);
    // The new page takes the focus the flow held: its field, else its first control.
    const bool holdsFocus = !ui::focusIsHeldOutside(viewIfLoaded());
    // An editable code field takes the focus in any case. A question page takes it only when there
    // was a page before and the focus isn't held outside the flow.
    if (auto* referral = dynamic_cast<OnboardingReferralView*>(page)) {
        if (referral->isEditable())
            referral->textField()->setFocus(Qt::OtherFocusReason);
    } else if (holdsFocus && old) {
        ui::focusFirstControl(page);
    }
    if (!old) {
        // The first page is shown as it is.
        leaving_ = nullptr;
        // The end value of a slide, so layoutSlide() shows the page at its place and fully opaque.
        slide_.set(1.0);
        return;
    }
    const bool forward = oldIndex && index > *oldIndex;
    const bool leftToRight = stage_->layoutDirection() == Qt::LeftToRight;
    // A positive offset brings the page in from the right. With a width of 400 and a fraction of
    // 0.25, going forward gives 100 in a left-to-right layout and -100 in a right-to-left one;
    // going back swaps the signs.
    slideOffset_ = metrics_.slideFraction * stage_->width() * ((forward == leftToRight) ? 1 : -1);
    const bool reduced = PelloraUI::PelloraMotion::isReduced();
    // With reduced motion the pages only cross-fade in place.
    slideMoves_ = !reduced;
    leaving_ = old;
    // The old page stays visible during the slide, and a late tap on it must not change an answer.
    if (auto* oldView = dynamic_cast<ui::View*>(old.data()))
        oldView->setUserInteractionEnabled(false);
    const auto timing = reduced ? ui::Animation::spring(0.25, 1.0, 0, QStringLiteral("onboarding.page"))
                                : ui::Animation::spring(0.45, 0.86, 0, QStringLiteral("onboarding.page"));
    // Another slide may have begun, or the controller may be gone, by the time this runs. old
    // turns null once its page is deleted, and leaving_ is cleared only if it still names this
    // slide's page.
    slide_.start(0.0, 1.0, timing, [this, alive = ui::watch(this), old](bool) {
        if (old)
            old->deleteLater();
        if (alive && leaving_ == old)
            leaving_ = nullptr;
    });
}

// Runs for a new page before it is on stage and for the shown page on each render. The field can
// be edited only on the referral step, with no check or save running and no code accepted yet.
void OnboardingFlowViewController::updateReferralView(OnboardingReferralView* page, const State& state)
{
    const auto step = state.currentStep();
    const bool editable = step && step->isReferral() && !state.isSaving() && !state.isChecking() && !state.referred;
    ui::TextField* field = page->textField();
    // Typed text goes to the model and returns in the state; the comparison keeps that echo from
    // being written back into the field.
    if (field->text() != state.referralCode)
        field->setText(state.referralCode);
    page->setEditable(editable);
    page->rejected()->setVisible(state.phase.kind == Kind::codeRejected);
    page->added()->setVisible(state.referred);
    page->setNeedsLayout();
    if (state.referred) {
        field->clearFocus();
        page->updatePasteButton();
        // shownState_ is still the previous state here, so this is spoken only on the change to
        // referred, not when the user comes back to a page whose code was already added.
        if (shownState_ && !shownState_->referred)
            ui::postAccessibilityAnnouncement(QObject::tr("Code added"));
    } else {
        page->updatePasteButton();
    }
}

void OnboardingFlowViewController::updateProgress()
{
    QWidget* root = viewIfLoaded();
    // The bar is left alone until it can be seen; viewDidAppear() calls this again, so the first
    // fill is animated on screen.
    if (!root || !root->window() || !root->isVisible())
        return;
    const double before = bar_->progress();
    const double progress = viewModel_->progress();
    // An unchanged value would restart the bar's spring and redraw it.
    if (progress != before)
        bar_->setProgress(progress, true);
    // Marks the bar leaving zero: 0 to 0.2 plays the haptic, 0.2 to 0.4 doesn't. The value in
    // before has to be read ahead of setProgress().
    if (before == 0 && progress > 0)
        haptics_.play(PelloraHaptic::progress);
}

} // namespace Pellora
