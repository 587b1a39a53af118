/*
 * Shows the feedback form and, after a send, the thank-you view in its place. The constructor
 * makes the views, viewDidLoad puts them in the hierarchy and wires them up, and from then on the
 * model's state drives the screen. User input goes to the model, whose new state comes back
 * through render; render compares it with the last state drawn and redoes the costly parts only
 * where they differ. Layout runs from the root's callback into layOut, which sizes the form and
 * the thank-you view, and these place their own children.
 */
#include "Pellora/feedback/FeedbackViewController.h"

#include "Pellora/feedback/FeedbackScreenshotRow.h"
#include "PelloraUI/lists/PelloraGroupView.h"
#include "PelloraUI/rows/PelloraRow.h"
#include "PelloraUI/lists/PelloraSectionHeader.h"
#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraFootnote.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/controls/PelloraSymbolView.h"
#include "PelloraUI/presentation/PelloraBarItem.h"
#include "PelloraUI/forms/ScriptsTextView.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/controls/NavigationBar.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/parts/StackView.h"
#include "platform/ui/View.h"

#include <QApplication>
#include <QEvent>
#include <QCoreApplication>

namespace Pellora {

namespace {

QString formWords(const char* words) { return QCoreApplication::translate("FeedbackViewController", words); }

using PelloraUI::PelloraButton;

} // namespace

QString FeedbackViewController::footnoteText(bool hasEdit)
{
    const QString sent = formWords("We also get your build number and Mac model, so we can find the problem.");
    // Only a form opened over an edit has an edit to leave as it is.
    return hasEdit ? sent + QLatin1Char(' ') + formWords("Your edit stays as it is.") : sent;
}

// Members are initialised in the order the header declares them, so viewModel_, theme_ and style_
// must stay declared above the views that read them. The footnote asks viewModel_, not the
// parameter, which has been moved from by then. Both buttons start with no action; buildForm and
// buildSent set them.
FeedbackViewController::FeedbackViewController(std::shared_ptr<FeedbackViewModel> viewModel,
                                               YDDesignSystem::ComponentTheme theme, PelloraUI::PelloraHaptics& haptics)
    : viewModel_(std::move(viewModel)), theme_(std::move(theme)), haptics_(haptics),
      noteHeader_(new PelloraUI::PelloraSectionHeader(theme_, formWords("What should we fix or keep?"))),
      note_(new PelloraUI::ScriptsTextView(theme_, QString(), style_.noteHeight)),
      card_(new PelloraUI::PelloraGroupView(theme_, {})), screenshotRow_(new FeedbackScreenshotRow(theme_)),
      footnote_(new PelloraUI::PelloraFootnote(theme_, footnoteText(viewModel_->edit().has_value()))),
      sendButton_(new PelloraButton(theme_, formWords("Send Feedback"), std::nullopt, PelloraButton::Treatment::primary,
                                    PelloraButton::Size::regular, {})),
      form_(new ui::LayoutCallbackView()),
      sentMark_(new PelloraUI::PelloraSymbolView(theme_, PelloraUI::PelloraSymbol::check, PelloraUI::PelloraSymbolSize::large,
                                                 PelloraUI::ColorKey::kit(QStringLiteral("pellora.tint")))),
      sentTitle_(new PelloraUI::PelloraLabel(theme_, PelloraUI::PelloraType::Style::title,
                                             &YDDesignSystem::ColorTokens::textPrimary)),
      sentBody_(new PelloraUI::PelloraLabel(theme_, PelloraUI::PelloraType::Style::body,
                                            &YDDesignSystem::ColorTokens::textSecondary)),
      doneButton_(new PelloraButton(theme_, formWords("Done"), std::nullopt, PelloraButton::Treatment::primary,
                                    PelloraButton::Size::regular, {})),
      sent_(new ui::LayoutCallbackView()), sentFade_(1.0, [this] { sent_->setAlpha(sentFade_.value()); })
{
    setDefaultButton(sendButton_);
    navigationItem().title = formWords("Send Feedback");
}

FeedbackViewController::~FeedbackViewController()
{
    // Until the view loads, the views made up front belong to nobody else.
    if (!viewMade_) {
        for (QWidget* view : std::initializer_list<QWidget*>{noteHeader_, note_, card_, screenshotRow_, footnote_,
                                                             sendButton_, form_, sentMark_, sentTitle_, sentBody_,
                                                             doneButton_, sent_})
            delete view;
    }
}

void FeedbackViewController::loadView()
{
    // From here on the destructor leaves the views alone: viewDidLoad gives them parents, and a Qt
    // parent deletes its children. Deleting them in the destructor as well would risk freeing them
    // twice.
    viewMade_ = true;
    setView(new ui::LayoutCallbackView());
}

void FeedbackViewController::viewDidLoad()
{
    auto* root = static_cast<ui::LayoutCallbackView*>(view());
    subscriptions().add(theme_.bindToView<ui::View>(root, [](ui::View* view, const YDDesignSystem::ThemeState& state) {
        view->setBackgroundColor(state.colors.secondaryScreenBackground);
    }));
    closeItem_ = PelloraUI::PelloraBarItem::symbol(PelloraUI::PelloraSymbol::close, formWords("Close"), theme_, ui::guarded(this, [this] {
        viewModel_->dependencies().router->close();
    }));
    closeItem_->accessibilityIdentifier = QStringLiteral("feedback_close");
    navigationItem().rightBarButtonItems = {closeItem_};

    scroll_ = new ui::ScrollView(root);
    scroll_->setAlwaysBounceVertical(true);
    scroll_->setKeyboardDismissMode(ui::KeyboardDismissMode::interactive);
    // The form scrolls with the content, while the thank-you view and both buttons sit on the
    // root, so the button keeps its place at the bottom however far the form is scrolled.
    form_->setParent(scroll_->contentView());
    sent_->setParent(root);
    sendButton_->setParent(root);
    doneButton_->setParent(root);
    buildForm();
    buildSent();
    root->onLayout = [this] { layOut(); };
    // Lets eventFilter see the view being shown, which starts the first focus.
    root->installEventFilter(this);

    bind(viewModel_->statePublisher().removeDuplicates().receiveOnMain(),
         [this](const FeedbackViewModel::State& state) { render(state); });
    // Draws the current state at once instead of waiting for a delivery. As shownState_ is still
    // empty, this call builds the card whatever the state holds.
    render(viewModel_->state());
}

void FeedbackViewController::buildForm()
{
    // Works out the length the note would have after the change, so replacing a selection counts
    // what goes as well as what comes. At 3998 units, swapping 3 selected for 5 gives 4000 and is
    // let through; swapping them for 6 gives 4001 and is refused. QString counts UTF-16 units, so
    // most emoji take two or more.
    note_->shouldChange = [](const QString& text, ui::TextRange range, const QString& with) {
        return text.size() - range.length + with.size() <= FeedbackViewModel::maximumNoteLength;
    };
    // The resulting state comes back to render, which leaves the note alone while it has the
    // focus, so typing does not loop back into the text view.
    note_->didChange = [this] {
        const QString text = note_->text();
        viewModel_->mutate([&text](FeedbackViewModel::State& state) { state.note = text; });
    };
    note_->setAccessibilityLabel(formWords("What should we fix or keep?"));
    note_->textView()->setAccessibleName(note_->accessibilityLabel());
    note_->setAccessibilityIdentifier(QStringLiteral("feedback_note"));
    note_->textView()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    bind(screenshotRow_->markUps(), [this](std::monostate) { viewModel_->markUp(); });
    bind(screenshotRow_->replaces(), [this](std::monostate) { viewModel_->pickPhoto(); });
    // render does not disable the row during a send, so the check is made here, inside the
    // mutation, against the state being changed. A tap during a send leaves the screenshot in
    // place.
    bind(screenshotRow_->removes(), [this](std::monostate) {
        viewModel_->mutate([](FeedbackViewModel::State& state) {
            if (!state.isSending)
                state.screenshot.reset();
        });
    });
    sendButton_->setAccessibilityIdentifier(QStringLiteral("feedback_send"));
    sendButton_->setAction([this] { sendTapped(); });

    for (QWidget* child : std::initializer_list<QWidget*>{noteHeader_, note_, card_, footnote_, screenshotRow_})
        child->setParent(form_);
    screenshotRow_->hide();
    auto* form = static_cast<ui::LayoutCallbackView*>(form_);
    // Stacks the views from the top, each followed by its own gap. The heights and gaps here must
    // add up to the formHeight that layOut computes, or the footnote is cut off or space is left
    // under it. The screenshot row is missing because the card places it as its lead.
    form->onLayout = [this] {
        const double width = form_->width();
        double y = 0;
        const auto place = [&](QWidget* view, double height, double after) {
            ui::setFrame(view, QRectF(0, y, width, height));
            y += height + after;
        };
        place(noteHeader_, ui::fittingSize(noteHeader_, width).height(), style_.afterHeader);
        place(note_, style_.noteHeight, style_.sectionSpacing);
        place(card_, card_->sizeThatFits(QSizeF(width, 0)).height(), style_.afterCard);
        place(footnote_, footnote_->sizeThatFits(QSizeF(width, 0)).height(), 0);
    };
}

void FeedbackViewController::buildSent()
{
    sentTitle_->setText(formWords("Thanks, it’s with the team"));
    sentTitle_->setTextAlignment(Qt::AlignHCenter);
    sentTitle_->setAccessibilityTraits(ui::AccessibilityTrait::header);
    sentBody_->setText(formWords("We read every note from beta builds and use them to decide what to fix next."));
    sentBody_->setTextAlignment(Qt::AlignHCenter);
    sentBody_->setAccessibilityIdentifier(QStringLiteral("feedback_sent_body"));
    doneButton_->setAccessibilityIdentifier(QStringLiteral("feedback_done"));
    doneButton_->setAction([this] { viewModel_->dependencies().router->close(); });
    // Besides hiding the button, this flag tells layOut which of the two buttons to measure.
    doneButton_->hide();
    for (QWidget* child : std::initializer_list<QWidget*>{sentMark_, sentTitle_, sentBody_})
        child->setParent(sent_);
    auto* sent = static_cast<ui::LayoutCallbackView*>(sent_);
    sent->onLayout = [this] {
        const double width = sent_->width();
        const QSizeF mark = sentMark_->sizeHint();
        double y = 0;
        ui::setFrame(sentMark_, QRectF((width - mark.width()) / 2, y, mark.width(), mark.height()));
        y += mark.height() + style_.afterMark;
        const double title = sentTitle_->sizeThatFits(QSizeF(width, 0)).height();
        ui::setFrame(sentTitle_, QRectF(0, y, width, title));
        y += title + style_.sentSpacing;
        ui::setFrame(sentBody_, QRectF(0, y, width, sentBody_->sizeThatFits(QSizeF(width, 0)).height()));
    };
    sent_->hide();
}

// Works upwards from the bottom: the button first, then the scroll view in what is left. In a root
// 390 × 700 with a 50 high button, the button is 358 wide with its top at 634, and the scroll view
// is 626 high.
void FeedbackViewController::layOut()
{
    QWidget* root = view();
    const double width = root->width();
    const double inner = std::max(0.0, width - 2 * style_.side);
    PelloraButton* shown = doneButton_->isHidden() ? sendButton_ : doneButton_;
    const double buttonHeight = shown->sizeThatFits(QSizeF(inner, 0)).height();
    const double buttonsTop = root->height() - style_.buttonsBottom - buttonHeight;
    ui::setFrame(sendButton_, QRectF(style_.side, buttonsTop, inner, buttonHeight));
    ui::setFrame(doneButton_, QRectF(style_.side, buttonsTop, inner, buttonHeight));
    ui::setFrame(scroll_, QRectF(0, 0, width, std::max(0.0, buttonsTop - style_.scrollToButtons)));

    // Measures with the same widths and gaps as the form's own layout callback; a view added there
    // must be added here too.
    const double noteHeader = ui::fittingSize(noteHeader_, inner).height();
    const double formHeight = noteHeader + style_.afterHeader + style_.noteHeight + style_.sectionSpacing +
                              card_->sizeThatFits(QSizeF(inner, 0)).height() + style_.afterCard +
                              footnote_->sizeThatFits(QSizeF(inner, 0)).height();
    ui::setFrame(form_, QRectF(style_.side, style_.formTop, inner, formHeight));
    // The card's rows can change while the form's frame stays the same size, so the form is told
    // to lay out again explicitly.
    form_->setNeedsLayout();
    // The preferred height set below makes this content just fit. With a form of 300 and a button
    // of 50 it is 8 + 300 + 16 + 8 + 50 + 16 = 398; at that height the scroll view gets 324,
    // exactly the content's height.
    scroll_->setContentSize(QSizeF(width, style_.formTop + formHeight + style_.formBottom));
    // The whole form above Send, unscrolled: a window too short for it grows for the sheet.
    // Measured from the form in every state, so the window keeps its height once sent.
    if (width > 0)
        setPreferredContentSize(QSizeF(width, style_.formTop + formHeight + style_.formBottom + style_.scrollToButtons +
                                                  sendButton_->sizeThatFits(QSizeF(inner, 0)).height() +
                                                  style_.buttonsBottom));

    const double sentWidth = std::max(0.0, width - 2 * style_.sentSide);
    const double sentHeight = sentMark_->sizeHint().height() + style_.afterMark +
                              sentTitle_->sizeThatFits(QSizeF(sentWidth, 0)).height() + style_.sentSpacing +
                              sentBody_->sizeThatFits(QSizeF(sentWidth, 0)).height();
    // Centred in the full height of the root, not in the space above Done.
    ui::setFrame(sent_, QRectF(style_.sentSide, (root->height() - sentHeight) / 2, sentWidth, sentHeight));
}

// Rebuilds the card's rows from the state. Without a screenshot there is a row to add one; with
// one, the screenshot row leads the card instead. The switch appears only if the model has an
// edit, so the card can hold the screenshot part alone.
void FeedbackViewController::rebuildCard(const FeedbackViewModel::State& state)
{
    std::vector<PelloraUI::PelloraRow> rows;
    if (!state.screenshot) {
        PelloraUI::PelloraRow add(formWords("Add a screenshot"), &YDDesignSystem::ColorTokens::textPrimary,
                                  PelloraUI::PelloraType::Style::body, formWords("From your Photos"), std::nullopt,
                                  PelloraUI::PelloraRow::Leading::makeSymbol(PelloraUI::PelloraSymbol::photos),
                                  PelloraUI::PelloraRow::Trailing::of(PelloraUI::PelloraRow::Trailing::Kind::chevron),
                                  ui::guarded(this, [this] {
                                      viewModel_->pickPhoto();
                                  }));
        rows.push_back(std::move(add));
    }
    if (const auto& edit = viewModel_->edit()) {
        PelloraUI::PelloraRow attach(
            formWords("Attach this edit"), &YDDesignSystem::ColorTokens::textPrimary, PelloraUI::PelloraType::Style::body,
            subtitle(*edit), std::nullopt, PelloraUI::PelloraRow::Leading{},
            PelloraUI::PelloraRow::Trailing::makeToggle(state.attachesEdit,
                                                        ui::guarded(this, [this](bool on) {
                                                            // The switch does not alter the card directly. The
                                                            // mutation yields a state with a different
                                                            // attachesEdit, and render then calls rebuildCard,
                                                            // which makes the row again with the new value.
                                                            viewModel_->mutate(
                                                                [on](FeedbackViewModel::State& next) {
                                                                    next.attachesEdit = on;
                                                                });
                                                        })),
            {});
        rows.push_back(std::move(attach));
    }
    if (state.screenshot) {
        screenshotRow_->show();
        card_->setRows(rows, screenshotRow_);
    } else {
        // The card must let go of the row before its parent is tested below. On the first build
        // the row is still the form's child, so it is merely hidden.
        card_->setRows(rows, nullptr);
        // The group hands a lead it drops back to its caller: keep it ours, out of sight.
        if (!screenshotRow_->parent())
            screenshotRow_->setParent(form_);
        screenshotRow_->hide();
    }
    view()->update();
    // The new rows may change the card's height, so the root has to run layOut again for the
    // form's height, the scroll content and the preferred size.
    if (auto* root = dynamic_cast<ui::View*>(view()))
        root->setNeedsLayout();
    static_cast<ui::View*>(form_)->setNeedsLayout();
}

// Safe to call again with an equal state: each costly step is guarded by a comparison, and
// shownState_ is replaced at the very end.
void FeedbackViewController::render(const FeedbackViewModel::State& state)
{
    // States arrive through the main queue and can trail the typing. Writing one into a focused
    // note could put back older text, so the model's note is taken only when the field is not
    // being edited, and only when it differs.
    if (!note_->isFirstResponder() && note_->text() != state.note)
        note_->setText(state.note);
    note_->setEditable(!state.isSending);

    const std::optional<PickedScreenshot> before = shownState_ ? shownState_->screenshot : std::nullopt;
    if (state.screenshot && state.screenshot != before) {
        // With no thumbnail from the model a null picture is set, which the tile draws as bare
        // background.
        screenshotRow_->thumbnail()->setImage(viewModel_->thumbnail().value_or(QImage()));
        screenshotRow_->source()->setText(caption(state.screenshot->source, !state.screenshot->marks.empty()));
    }
    // Keystrokes change only the note, so they pass by here without rebuilding the rows.
    if (!shownState_ || state.screenshot != before || state.attachesEdit != shownState_->attachesEdit)
        rebuildCard(state);

    sendButton_->setLoading(state.isSending);
    // Enabled and touchable are set apart. During a send the button stays enabled, whatever
    // canSend answers, and the next line is what stops taps.
    sendButton_->setEnabled(state.isSending || state.canSend());
    sendButton_->setUserInteractionEnabled(!state.isSending);

    // The flag is set on the navigation controller as well as on the form, because the sheet may
    // be presenting the container and not the form itself.
    if (auto* navigation = dynamic_cast<ui::NavigationController*>(parentViewController()))
        navigation->setModalInPresentation(state.isSending);
    setModalInPresentation(state.isSending);
    // The two values are equal exactly when the button is out of step: enabled during a send, or
    // disabled with none running. Otherwise the bar is left untouched.
    if (closeItem_ && closeItem_->isEnabled == state.isSending) {
        closeItem_->isEnabled = !state.isSending;
        refreshBar();
    }

    // showSent makes sent_ visible, so later sent states do not run it again. A form whose first
    // state is already sent has no shownState_ yet and gets the thank-you without the fade or the
    // haptic.
    if (state.isSent && sent_->isHidden())
        showSent(shownState_.has_value());
    // Must stay last, as the comparisons above need the previous state.
    shownState_ = state;
}

void FeedbackViewController::refreshBar()
{
    if (auto* navigation = dynamic_cast<ui::NavigationController*>(parentViewController());
        navigation && navigation->isViewLoaded())
        navigation->navigationBar()->refreshItemStates();
}

void FeedbackViewController::showSent(bool animated)
{
    // The focus is taken away before the form is hidden, and only if it lies inside this view, so
    // a field elsewhere in the application keeps its own.
    if (QWidget* focused = QApplication::focusWidget(); focused && view()->isAncestorOf(focused))
        focused->clearFocus();
    // Only the bar's list is emptied. closeItem_ still holds the item, so render can go on setting
    // its enabled flag.
    navigationItem().rightBarButtonItems.clear();
    navigationItem().title.clear();
    if (auto* navigation = dynamic_cast<ui::NavigationController*>(parentViewController());
        navigation && navigation->isViewLoaded())
        navigation->updateNavigationBar();
    scroll_->hide();
    sendButton_->hide();
    sent_->show();
    doneButton_->show();
    // Return goes on to Done: the Send button it pressed is gone.
    setDefaultButton(doneButton_);
    // Run directly, now that Done is the visible button, so the thank-you view has its frames
    // before it is announced and faded in.
    layOut();
    ui::postAccessibilityNotification(ui::AccessibilityNotification::screenChanged, sentTitle_);
    if (animated) {
        haptics_.play(PelloraUI::PelloraHaptic::celebrate);
        // Each step of the fade sets the view's alpha through the callback given in the
        // constructor. When not animated, the value stays at its initial 1.0 and the view is fully
        // opaque.
        sentFade_.start(0.0, 1.0, ui::Animation{.duration = style_.sentFadeSeconds, .label = QStringLiteral("sent")});
    }
}

void FeedbackViewController::sendTapped()
{
    // Ends editing before the send, which also lets render write the model's text into the note
    // again.
    if (QWidget* focused = QApplication::focusWidget(); focused && view()->isAncestorOf(focused))
        focused->clearFocus();
    haptics_.play(PelloraUI::PelloraHaptic::press);
    viewModel_->send();
}

bool FeedbackViewController::eventFilter(QObject* watched, QEvent* event)
{
    // Only observes the event; it goes on to the base class, which decides whether it is consumed.
    if (watched == viewIfLoaded() && event->type() == QEvent::Show)
        appeared();
    return ui::ViewController::eventFilter(watched, event);
}

void FeedbackViewController::viewDidAppear(bool) { appeared(); }

void FeedbackViewController::appeared()
{
    // Both viewDidAppear and the show event lead here, and either may come more than once. The
    // flag lets the first one focus the note, so showing the form again later does not pull the
    // focus back. A sent form has no note in view to focus.
    if (didFocus_ || viewModel_->state().isSent)
        return;
    didFocus_ = true;
    note_->textView()->setFocus(Qt::OtherFocusReason);
}

} // namespace Pellora
