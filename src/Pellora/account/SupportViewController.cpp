/*
 * Draws the support sheet from the view model's states and passes typing and clicks back. Typing
 * goes straight to the client as a whole draft, while Send goes through the model; whatever state
 * the model then publishes ends in render, which alone writes the fields. The form and the
 * confirmation are two stacks in one scroll view, shown one at a time. Whether sent_ is hidden
 * tells layout, the switch to the confirmation and the acknowledgement which of the two is up, and
 * nothing here switches back to the form.
 */
#include "Pellora/account/SupportViewController.h"

#include "PelloraUI/lists/PelloraSectionHeader.h"
#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraFootnote.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/controls/PelloraSymbolView.h"
#include "PelloraUI/controls/PelloraTextField.h"
#include "PelloraUI/presentation/PelloraBarItem.h"
#include "PelloraUI/forms/ScriptsTextView.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/parts/StackView.h"
#include "platform/ui/controls/TextField.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>

namespace Pellora {

namespace {

QString sheetWords(const char* text) { return QCoreApplication::translate("SupportViewController", text); }

using PelloraUI::PelloraButton;
using PelloraUI::PelloraLabel;

} // namespace

// The initializers lean on the declaration order in the header: theme_ and style_ come before the
// views that read them. They use theme_, not the parameter, which has been moved from by then.
SupportViewController::SupportViewController(std::shared_ptr<SupportViewModel> viewModel,
                                             YDDesignSystem::ComponentTheme theme, PelloraUI::PelloraHaptics& haptics)
    : viewModel_(std::move(viewModel)), theme_(std::move(theme)), haptics_(haptics),
      message_(new PelloraUI::ScriptsTextView(theme_, sheetWords("Tell us what’s going on"), style_.messageHeight)),
      emailHeader_(new PelloraUI::PelloraSectionHeader(theme_, sheetWords("Reply email"))),
      email_(new PelloraUI::PelloraTextField(theme_, PelloraUI::PelloraTextField::Kind::text(), QStringLiteral("you@example.com"))),
      promise_(new PelloraUI::PelloraFootnote(
          theme_, sheetWords("A real person on our team reads every message and replies by email within 24 hours."))),
      notice_(new PelloraLabel(theme_, PelloraUI::PelloraType::Style::footnote, &YDDesignSystem::ColorTokens::destructive)),
      sendButton_(new PelloraButton(theme_, QString(), std::nullopt, PelloraButton::Treatment::primary, PelloraButton::Size::regular, {})),
      form_(new ui::StackView()),
      sentMark_(new PelloraUI::PelloraSymbolView(theme_, PelloraUI::PelloraSymbol::check, PelloraUI::PelloraSymbolSize::large,
                                                 PelloraUI::ColorKey::kit(QStringLiteral("pellora.tint")))),
      sentTitle_(new PelloraLabel(theme_, PelloraUI::PelloraType::Style::title, &YDDesignSystem::ColorTokens::textPrimary)),
      sentBody_(new PelloraLabel(theme_, PelloraUI::PelloraType::Style::body, &YDDesignSystem::ColorTokens::textSecondary)),
      doneButton_(new PelloraButton(theme_, sheetWords("Done"), std::nullopt, PelloraButton::Treatment::primary,
                                    PelloraButton::Size::regular, {})),
      sent_(new ui::StackView()), sentFade_(1.0, [this] { sent_->setAlpha(sentFade_.value()); })
{
    setDefaultButton(sendButton_);
    sentTitle_->setText(sheetWords("Message sent"));
    navigationItem().title = sheetWords("How can we help?");
}

SupportViewController::~SupportViewController()
{
    if (!viewMade_) {
        delete form_;
        delete sent_;
    }
}

QString SupportViewController::sentBodyText(const QString& email)
{
    return sheetWords("A real person on our team will reply to ") + email +
           sheetWords(" within 24 hours. Keep an eye on your inbox, and your spam folder just in case.");
}

void SupportViewController::loadView()
{
    viewMade_ = true;
    setView(new ui::LayoutCallbackView());
}

void SupportViewController::viewDidLoad()
{
    // The cast relies on loadView having installed a LayoutCallbackView.
    auto* root = static_cast<ui::LayoutCallbackView*>(view());
    subscriptions().add(theme_.bindToView<ui::View>(root, [](ui::View* view, const YDDesignSystem::ThemeState& state) {
        view->setBackgroundColor(state.colors.secondaryScreenBackground);
    }));
    closeItem_ = PelloraUI::PelloraBarItem::symbol(PelloraUI::PelloraSymbol::close, sheetWords("Close"), theme_, ui::guarded(this, [this] {
        viewModel_->router()->close();
    }));
    closeItem_->accessibilityIdentifier = QStringLiteral("support_close");
    navigationItem().rightBarButtonItems = {closeItem_};

    // Judges the length the text would have after the change, so replacing a selection counts its
    // removal. With 3990 units, 5 of them selected, pasting 15 gives 3990 - 5 + 15 = 4000 and is
    // taken; pasting 16 gives 4001 and is refused.
    message_->shouldChange = [](const QString& text, ui::TextRange range, const QString& with) {
        return text.size() - range.length + with.size() <= SupportViewModel::maximumMessageLength;
    };
    message_->didChange = [this] { draftChanged(); };
    message_->setAccessibilityLabel(sheetWords("Your message"));
    message_->setAccessibilityIdentifier(QStringLiteral("support_message"));
    ui::TextField* field = email_->field();
    field->setAutocapitalizationType(ui::TextAutocapitalization::none);
    field->setAccessibleName(sheetWords("Reply email"));
    field->setObjectName(QStringLiteral("support_reply_email"));
    field->addEditingChangedAction([this] { draftChanged(); });
    field->shouldReturn = [field] {
        field->clearFocus();
        return false;
    };
    notice_->setAccessibilityIdentifier(QStringLiteral("support_notice"));
    notice_->hide();
    sendButton_->setAccessibilityIdentifier(QStringLiteral("support_send"));
    sendButton_->setAction([this] { sendTapped(); });

    form_->setAxis(ui::StackView::Axis::vertical);
    form_->setSpacing(style_.spacing);
    for (QWidget* child : std::initializer_list<QWidget*>{message_, emailHeader_, email_, promise_, notice_, sendButton_})
        form_->addArrangedSubview(child);
    // These gaps replace the general 16 after the named view: 8 below the header and the e-mail
    // field, 24 below the promise and the notice.
    form_->setCustomSpacing(style_.afterHeader, emailHeader_);
    form_->setCustomSpacing(style_.afterField, email_);
    form_->setCustomSpacing(style_.afterPromise, promise_);
    form_->setCustomSpacing(style_.afterNotice, notice_);

    sentTitle_->setTextAlignment(Qt::AlignHCenter);
    sentTitle_->setAccessibilityTraits(ui::AccessibilityTrait::header);
    sentBody_->setTextAlignment(Qt::AlignHCenter);
    sentBody_->setAccessibilityIdentifier(QStringLiteral("support_sent_body"));
    doneButton_->setAccessibilityIdentifier(QStringLiteral("support_done"));
    doneButton_->setAction(ui::guarded(this, [this] {
        viewModel_->router()->close();
    }));
    sent_->setAxis(ui::StackView::Axis::vertical);
    sent_->setSpacing(style_.sentSpacing);
    for (QWidget* child : std::initializer_list<QWidget*>{sentMark_, sentTitle_, sentBody_, doneButton_})
        sent_->addArrangedSubview(child);
    sent_->setCustomSpacing(style_.afterMark, sentMark_);
    sent_->setCustomSpacing(style_.afterBody, sentBody_);
    // Must be hidden before the first render: layOut would otherwise place the confirmation
    // instead of the form, and render would never call showSent.
    sent_->hide();

    scroll_ = new ui::ScrollView(root);
    scroll_->setAlwaysBounceVertical(true);
    scroll_->setKeyboardDismissMode(ui::KeyboardDismissMode::interactive);
    form_->setParent(scroll_->contentView());
    sent_->setParent(scroll_->contentView());
    // A notice that appears or goes changes the form's height, so the frame and the scroll content
    // have to be measured again even though the window kept its size.
    form_->onArrangedVisibilityChange = [this] { layOut(); };
    root->onLayout = [this] { layOut(); };
    root->installEventFilter(this);

    // Skips a state that is already drawn. An empty shownState_ equals no state, so the first one
    // always passes.
    bind(viewModel_->statePublisher().removeDuplicates(), [this](const SupportViewModel::State& state) {
        if (state != shownState_)
            render(state);
    });
    // Draws at once instead of relying on when the publisher delivers. Drawing the same state
    // twice has no extra effect: its notice equals the shown one, and a confirmation already up is
    // not shown again.
    render(viewModel_->state());
}

// Runs on every resize, render, visibility change in the form and switch to the confirmation, and
// places only the stack that is up. The side margins come off the width and stop at zero: 400
// leaves 400 - 2 * 16 = 368, and 20 leaves 0.
void SupportViewController::layOut()
{
    QWidget* root = view();
    const double width = root->width();
    const double inner = std::max(0.0, width - 2 * style_.side);
    ui::setFrame(scroll_, QRectF(0, 0, width, root->height()));
    // The whole form down to its Send button, unscrolled: a window too short for it grows
    // for the sheet. Measured from the form in every state, so the window keeps its
    // height once sent.
    if (width > 0)
        setPreferredContentSize(
            QSizeF(width, style_.top + form_->sizeThatFits(QSizeF(inner, 0)).height() + style_.bottom));
    if (sent_->isHidden()) {
        const double height = form_->sizeThatFits(QSizeF(inner, 0)).height();
        ui::setFrame(form_, QRectF(style_.side, style_.top, inner, height));
        scroll_->setContentSize(QSizeF(width, style_.top + height + style_.bottom));
    } else {
        // Centres the confirmation in the larger of the window and its own needs. In a root 800
        // high, a stack of 300 needs 340, so the total is 800 and it starts at 250. A stack of 900
        // needs 940, so it starts at 20 and the page scrolls.
        const double height = sent_->sizeThatFits(QSizeF(inner, 0)).height();
        const double total = std::max<double>(root->height(), style_.top + height + style_.bottom);
        ui::setFrame(sent_, QRectF(style_.side, std::max(style_.top, (total - height) / 2), inner, height));
        scroll_->setContentSize(QSizeF(width, total));
    }
}

void SupportViewController::render(const SupportViewModel::State& state)
{
    // A field with focus is left alone, because writing a state into it could replace what is
    // being typed; it catches up with the first state drawn after it loses focus.
    if (!message_->isFirstResponder() && message_->text() != state.message)
        message_->setText(state.message);
    ui::TextField* field = email_->field();
    if (!field->hasFocus() && field->text() != state.replyEmail)
        field->setText(state.replyEmail);
    message_->setEditable(!state.isLocked);
    field->setEnabled(!state.isLocked);

    notice_->setText(state.notice.value_or(QString()));
    notice_->setVisible(state.notice.has_value());
    sendButton_->setTitle(state.sendTitle);
    sendButton_->setLoading(state.isSending);
    // While a send runs the button stays enabled but takes no clicks. Otherwise canSend alone
    // decides, not isLocked, so the button still works for a retry when the fields are locked.
    sendButton_->setEnabled(state.isSending || state.canSend);
    sendButton_->setUserInteractionEnabled(!state.isSending);

    // Read before shownState_ is replaced below, as the notice comparison also needs the old
    // state. The same notice in two states running is announced once; if a state without it comes
    // between, it is announced again.
    const bool drawnBefore = shownState_.has_value();
    if (state.notice && drawnBefore && state.notice != shownState_->notice) {
        haptics_.play(PelloraUI::PelloraHaptic::error);
        ui::postAccessibilityAnnouncement(*state.notice);
    }
    // The hidden check makes this happen once per screen. A later state without sentTo leaves the
    // confirmation up.
    if (state.sentTo && sent_->isHidden())
        showSent(*state.sentTo, drawnBefore);
    shownState_ = state;
    if (scroll_)
        layOut();
}

void SupportViewController::showSent(const QString& email, bool animated)
{
    // Focus is dropped before the form is hidden, since Qt would otherwise hand it to the next
    // widget in the focus chain. Only a widget inside this view is touched, so focus elsewhere in
    // the application stays.
    if (QWidget* focused = QApplication::focusWidget(); focused && view()->isAncestorOf(focused))
        focused->clearFocus();
    const QString body = sentBodyText(email);
    const int at = body.indexOf(email);
    std::vector<PelloraUI::TextRange> marks;
    if (at >= 0 && !email.isEmpty())
        marks.push_back({at, static_cast<int>(email.size())});
    sentBody_->setValue(PelloraUI::PelloraText(body, marks));
    form_->hide();
    sent_->show();
    // Return goes on to Done: the Send button it pressed is gone with the form.
    setDefaultButton(doneButton_);
    layOut();
    ui::postAccessibilityNotification(ui::AccessibilityNotification::screenChanged, sentTitle_);
    // Without the fade the stack simply keeps the full alpha that sentFade_ began with.
    if (animated) {
        haptics_.play(PelloraUI::PelloraHaptic::celebrate);
        sentFade_.start(0.0, 1.0, ui::Animation{.duration = style_.fadeSeconds, .label = QStringLiteral("sent")});
    }
}

// Sends both fields whichever one changed, because edit takes the draft as a whole.
void SupportViewController::draftChanged()
{
    viewModel_->client()->edit(message_->text(), email_->field()->text());
}

void SupportViewController::sendTapped()
{
    // Ending the editing first lets render write the fields again from the states that the send
    // brings.
    if (QWidget* focused = QApplication::focusWidget(); focused && view()->isAncestorOf(focused))
        focused->clearFocus();
    haptics_.play(PelloraUI::PelloraHaptic::press);
    viewModel_->send();
}

// Watches the root view's own show and hide besides the controller callbacks, so appeared() and
// acknowledgeSent() can each run twice for one change. The test uses isHidden() because it stays
// false when only a parent is hidden, whereas isVisible() would already be false here. Events are
// passed on, never consumed.
bool SupportViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == viewIfLoaded() && event->type() == QEvent::Show)
        appeared();
    if (watched == viewIfLoaded() && event->type() == QEvent::Hide && !sent_->isHidden())
        viewModel_->client()->acknowledgeSent();
    return ui::ViewController::eventFilter(watched, event);
}

void SupportViewController::viewDidAppear(bool) { appeared(); }

void SupportViewController::viewDidDisappear(bool)
{
    if (!sent_->isHidden())
        viewModel_->client()->acknowledgeSent();
}

// Puts the cursor in the message once per screen. didFocus_ is set only after the checks, so
// appearing while locked does not use up that one time.
void SupportViewController::appeared()
{
    const SupportViewModel::State state = viewModel_->state();
    if (didFocus_ || state.sentTo || state.isLocked)
        return;
    didFocus_ = true;
    message_->textView()->setFocus(Qt::OtherFocusReason);
}

} // namespace Pellora
