#pragma once
// SupportViewController: the contact-support sheet. A form (the message, at most 4000
// UTF-16 units, a longer change refused whole; the reply e-mail; the reply promise; the
// notice of a failed or doubtful send; the send button) that turns, once the service
// accepted the message, into a confirmation with Done. While a send runs or after an
// unconfirmed one the fields are locked; typed text is never overwritten by a state.
// A new or changed notice plays the error haptic and is announced (not one present when
// the sheet opened); an acceptance seen live fades the confirmation in with the
// celebrate haptic. Leaving the screen on the confirmation acknowledges it.
//
//   auto* sheet = new SupportViewController(model, theme, PelloraUI::PelloraHaptics::shared());
//
// Main thread only.

#include "Pellora/account/SupportViewModel.h"
#include "PelloraUI/haptics/PelloraHaptics.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/AnimatedValue.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>

namespace PelloraUI {
class PelloraButton;
class PelloraFootnote;
class PelloraLabel;
class PelloraSectionHeader;
class PelloraSymbolView;
class PelloraTextField;
class ScriptsTextView;
}
namespace ui {
class ScrollView;
class StackView;
class View;
}

namespace Pellora {

struct SupportSheetStyle {
    double messageHeight = 140;
    double side = 16;
    double top = 8;
    double bottom = 32;
    double spacing = 16;
    double afterHeader = 8;
    double afterField = 8;
    double afterPromise = 24;
    double afterNotice = 24;
    double sentSpacing = 8;
    double afterMark = 20;
    double afterBody = 32;
    double fadeSeconds = 0.25;
};

class SupportViewController : public ui::ViewController {
public:
    SupportViewController(std::shared_ptr<SupportViewModel> viewModel, YDDesignSystem::ComponentTheme theme,
                          PelloraUI::PelloraHaptics& haptics);
    ~SupportViewController() override;

    // "A real person on our team will reply to <email> within 24 hours. …"
    static QString sentBodyText(const QString& email);

    PelloraUI::ScriptsTextView* message() const { return message_; }
    PelloraUI::PelloraTextField* email() const { return email_; }
    PelloraUI::PelloraLabel* notice() const { return notice_; }
    PelloraUI::PelloraButton* sendButton() const { return sendButton_; }
    PelloraUI::PelloraButton* doneButton() const { return doneButton_; }
    PelloraUI::PelloraLabel* sentBody() const { return sentBody_; }
    ui::StackView* sent() const { return sent_; }
    ui::StackView* form() const { return form_; }

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void render(const SupportViewModel::State& state);
    void showSent(const QString& email, bool animated);
    void draftChanged();
    void sendTapped();
    void appeared();
    void layOut();

    std::shared_ptr<SupportViewModel> viewModel_;
    YDDesignSystem::ComponentTheme theme_;
    PelloraUI::PelloraHaptics& haptics_;
    SupportSheetStyle style_;
    PelloraUI::ScriptsTextView* message_;
    PelloraUI::PelloraSectionHeader* emailHeader_;
    PelloraUI::PelloraTextField* email_;
    PelloraUI::PelloraFootnote* promise_;
    PelloraUI::PelloraLabel* notice_;
    PelloraUI::PelloraButton* sendButton_;
    ui::StackView* form_;
    PelloraUI::PelloraSymbolView* sentMark_;
    PelloraUI::PelloraLabel* sentTitle_;
    PelloraUI::PelloraLabel* sentBody_;
    PelloraUI::PelloraButton* doneButton_;
    ui::StackView* sent_;
    ui::ScrollView* scroll_ = nullptr;
    std::shared_ptr<ui::BarButtonItem> closeItem_;
    std::optional<SupportViewModel::State> shownState_;
    ui::AnimatedValue<double> sentFade_;
    bool didFocus_ = false;
    bool viewMade_ = false;
};

} // namespace Pellora
