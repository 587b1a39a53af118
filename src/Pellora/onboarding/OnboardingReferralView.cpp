/*
 * Builds the whole view tree once in the constructor; later work only shows, hides and lays out
 * those views. Edits leave through type_, Return through done_ and a press of Paste through
 * paste_, and no method here writes the field's text. Whether Paste shows depends on the editable
 * flag, the field's text and the clipboard, so updatePasteButton() has to run after a change to
 * one of them. setEditable() only stores its flag, and the button catches up at the next such
 * call. The clipboard and activation connections last from a Show event to the next Hide event or
 * destruction.
 */
#include "Pellora/onboarding/OnboardingReferralView.h"

#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/controls/PelloraSymbolView.h"
#include "PelloraUI/controls/PelloraTextField.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/parts/StackView.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QMimeData>

namespace Pellora {

using PelloraUI::PelloraLabel;
using PelloraUI::PelloraType::Style;
using Tokens = YDDesignSystem::ColorTokens;

OnboardingReferralView::OnboardingReferralView(const YDDesignSystem::ComponentTheme& theme)
{
    const auto tint = PelloraUI::ColorKey::kit(QStringLiteral("pellora.tint"));
    scroll_ = new ui::ScrollView(this);
    scroll_->setBounces(false);
    scroll_->setShowsVerticalScrollIndicator(false);
    scroll_->setKeyboardDismissMode(ui::KeyboardDismissMode::none);
    page_ = new ui::StackView(scroll_->contentView());
    page_->setAxis(ui::StackView::Axis::vertical);
    page_->setSpacing(metrics_.pageSpacing);

    auto* header = new ui::StackView;
    header->setAxis(ui::StackView::Axis::vertical);
    header->setSpacing(metrics_.headerSpacing);
    auto* title = new PelloraLabel(theme, Style::title, &Tokens::textPrimary);
    title->setText(QObject::tr("Got a referral code?"));
    title->setAccessibilityTraits(ui::AccessibilityTrait::header);
    auto* subtitle = new PelloraLabel(theme, Style::body, &Tokens::textSecondary);
    subtitle->setText(QObject::tr("If a creator sent you, enter their code."));
    header->addArrangedSubview(title);
    header->addArrangedSubview(subtitle);
    page_->addArrangedSubview(header);

    field_ = new PelloraUI::PelloraTextField(theme, PelloraUI::PelloraTextField::Kind::text(), QObject::tr("Referral code"));
    auto* text = field_->field();
    text->setAutocapitalizationType(ui::TextAutocapitalization::allCharacters);
    text->setObjectName(QStringLiteral("onboarding.referral.codeField"));
    // While not editable nothing is typed, pasted into the text or cleared.
    text->shouldChangeCharacters = [this](const QString&, ui::TextRange, const QString&) { return editable_; };
    // Return reports done whatever the field holds, even when it is empty or not editable.
    text->shouldReturn = [this] {
        done_.send();
        return false;
    };
    // The edit goes out first, so if a subscriber rewrites the field during the send, Paste is
    // judged by the text it left there.
    text->addEditingChangedAction([this] {
        type_.send(field_->field()->text());
        updatePasteButton();
    });
    pasteButton_ = new PelloraUI::PelloraButton(theme, QObject::tr("Paste"), std::nullopt,
                                                PelloraUI::PelloraButton::Treatment::text,
                                                PelloraUI::PelloraButton::Size::regular, [this] { paste(); });
    pasteButton_->setAccessibilityIdentifier(QStringLiteral("onboarding.referral.pasteButton"));
    pasteButton_->hide();

    auto* pasteRow = new ui::StackView;
    pasteRow->setAxis(ui::StackView::Axis::horizontal);
    pasteRow->setSpacing(metrics_.entrySpacing);
    pasteRow->addArrangedSubview(field_);
    pasteRow->addArrangedSubview(pasteButton_);
    pasteRow->setFlexibleView(field_);

    rejected_ = new PelloraLabel(theme, Style::footnote, &Tokens::destructive);
    rejected_->setText(QObject::tr("That code doesn’t exist. Check the spelling, or skip."));
    rejected_->setAccessibilityIdentifier(QStringLiteral("onboarding.referral.notFound"));
    rejected_->hide();

    added_ = new ui::StackView;
    added_->setAxis(ui::StackView::Axis::horizontal);
    added_->setAlignment(ui::StackView::Alignment::center);
    added_->setSpacing(metrics_.addedSpacing);
    added_->setLayoutMargins({0, metrics_.addedLeading, 0, 0});
    added_->addArrangedSubview(new PelloraUI::PelloraSymbolView(theme, PelloraUI::PelloraSymbol::check,
                                                                PelloraUI::PelloraSymbolSize::small, tint));
    auto* addedText = new PelloraLabel(theme, Style::footnoteStrong, tint);
    addedText->setText(QObject::tr("Code added"));
    added_->addArrangedSubview(addedText);
    // The text takes the free width, so the row reads from its leading edge.
    added_->setFlexibleView(addedText);
    // One element with one label stands for the row, in place of a separate symbol and text.
    added_->setIsAccessibilityElement(true);
    added_->setAccessibilityLabel(QObject::tr("Code added"));
    added_->hide();

    auto* entry = new ui::StackView;
    entry->setAxis(ui::StackView::Axis::vertical);
    entry->setSpacing(metrics_.entrySpacing);
    entry->addArrangedSubview(pasteRow);
    entry->addArrangedSubview(rejected_);
    entry->addArrangedSubview(added_);
    page_->addArrangedSubview(entry);
}

// Qt would drop these connections itself, but only in the QObject destructor, after this class's
// members are gone. Dropping them here keeps the lambdas from reaching destroyed members.
OnboardingReferralView::~OnboardingReferralView() { followApplication(false); }

ui::TextField* OnboardingReferralView::textField() const { return field_->field(); }

void OnboardingReferralView::updatePasteButton()
{
    const bool empty = field_->field()->text().isEmpty();
    bool show = editable_ && empty;
    // The clipboard is read only once the two cheaper conditions hold, and its data may be null.
    if (show) {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        show = data && data->hasText();
    }
    // isHidden() tells the button's own state, where isVisible() would also be false under a
    // hidden parent. A hidden button that should show gives true != false and goes on; a hidden
    // one that should stay hidden gives true != true and costs no layout.
    if (pasteButton_->isHidden() != !show) {
        pasteButton_->setVisible(show);
        // The page arranges its row again, and this view measures the page again, because the
        // page's height sets the scrollable size.
        page_->setNeedsLayout();
        setNeedsLayout();
    }
}

// Reads the clipboard afresh, since it can change between the button showing and the press.
// Without text nothing is sent.
void OnboardingReferralView::paste()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return;
    paste_.send(data->text());
}

// Old connections go first, so a repeated Show leaves two connections rather than four, and a
// repeated Hide does nothing.
void OnboardingReferralView::followApplication(bool inWindow)
{
    for (const auto& connection : active_)
        QObject::disconnect(connection);
    active_.clear();
    if (!inWindow)
        return;
    // Catches up with clipboard changes made while nothing was connected.
    updatePasteButton();
    active_.push_back(QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
                                       [this] { updatePasteButton(); }));
    // A copy made in another application may go unreported while this one is in the background, so
    // becoming active checks again.
    active_.push_back(QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                                       [this](Qt::ApplicationState state) {
                                           if (state == Qt::ApplicationActive)
                                               updatePasteButton();
                                       }));
}

// The base class handles the event first and its result is returned, so following the application
// never changes how the event counts.
bool OnboardingReferralView::event(QEvent* event)
{
    const bool handled = ui::View::event(event);
    if (event->type() == QEvent::Show)
        followApplication(true);
    else if (event->type() == QEvent::Hide)
        followApplication(false);
    return handled;
}

void OnboardingReferralView::layoutSubviews()
{
    ui::setFrame(scroll_, QRectF(rect()));
    // The page is measured at the width left between the insets: a view 390 wide gives 350, and a
    // page 300 high then scrolls over 348. The floor of 0 covers views narrower than both insets.
    const double width = std::max(0.0, double(this->width()) - 2 * metrics_.sideInset);
    const double height = ui::fittingSize(page_, width).height();
    ui::setFrame(page_, QRectF(metrics_.sideInset, metrics_.verticalInset, width, height));
    scroll_->setContentSize(QSizeF(this->width(), height + 2 * metrics_.verticalInset));
}

} // namespace Pellora
