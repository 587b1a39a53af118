#pragma once
// FeedbackViewController: the beta feedback form. A note under "What should we fix or
// keep?" (at most 4000 UTF-16 units: a longer change is refused whole), a card with the
// screenshot row or an "Add a screenshot" row and, when the form has an edit, an "Attach
// this edit" switch; a footnote on what else is sent and the Send Feedback button. While
// sending the note is read-only, Send shows its loading look and takes no touches, Close
// is disabled and the sheet cannot be swiped away. After a send the form gives way to a
// thank-you view with Done, faded in with the celebrate haptic.
//
//   auto* form = new FeedbackViewController(model, theme, PelloraUI::PelloraHaptics::shared());
//
// Main thread only. It draws the model's states as they come (equal ones dropped) and
// writes the note, the switch and a removed screenshot back to the model.

#include "Pellora/feedback/FeedbackViewModel.h"
#include "PelloraUI/haptics/PelloraHaptics.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/AnimatedValue.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>

namespace PelloraUI {
class PelloraButton;
class PelloraFootnote;
class PelloraGroupView;
class PelloraLabel;
class PelloraSectionHeader;
class PelloraSymbolView;
class ScriptsTextView;
}
namespace ui {
class BarButtonItem;
class ScrollView;
class StackView;
class View;
}

namespace Pellora {

class FeedbackScreenshotRow;

struct FeedbackFormStyle {
    double noteHeight = 128;
    double formTop = 8;
    double formBottom = 16;
    double side = 16;
    double sectionSpacing = 20;
    double afterHeader = 8;
    double afterCard = 12;
    double sentSide = 24;
    double sentSpacing = 8;
    double afterMark = 20;
    double buttonsBottom = 16;
    double scrollToButtons = 8;
    double buttonSpacing = 8;
    double sentFadeSeconds = 0.25;
};

class FeedbackViewController : public ui::ViewController {
public:
    FeedbackViewController(std::shared_ptr<FeedbackViewModel> viewModel, YDDesignSystem::ComponentTheme theme,
                           PelloraUI::PelloraHaptics& haptics);
    ~FeedbackViewController() override;

    FeedbackViewModel& viewModel() const { return *viewModel_; }
    PelloraUI::ScriptsTextView* note() const { return note_; }
    PelloraUI::PelloraGroupView* card() const { return card_; }
    FeedbackScreenshotRow* screenshotRow() const { return screenshotRow_; }
    PelloraUI::PelloraFootnote* footnote() const { return footnote_; }
    // What else is sent; with an edit, that the edit stays as it is.
    static QString footnoteText(bool hasEdit);
    PelloraUI::PelloraButton* sendButton() const { return sendButton_; }
    PelloraUI::PelloraButton* doneButton() const { return doneButton_; }
    ui::View* sent() const { return sent_; }
    PelloraUI::PelloraLabel* sentTitle() const { return sentTitle_; }
    ui::ScrollView* scroll() const { return scroll_; }
    const std::shared_ptr<ui::BarButtonItem>& closeItem() const { return closeItem_; }

    // Draws one state.
    void render(const FeedbackViewModel::State& state);

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    // The sheet tells its own controller it appeared, not the form inside it: the form's
    // view being shown stands for that.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    void buildSent();
    void layOut();
    void rebuildCard(const FeedbackViewModel::State& state);
    void showSent(bool animated);
    void sendTapped();
    void refreshBar();
    void appeared();

    std::shared_ptr<FeedbackViewModel> viewModel_;
    YDDesignSystem::ComponentTheme theme_;
    PelloraUI::PelloraHaptics& haptics_;
    FeedbackFormStyle style_;
    PelloraUI::PelloraSectionHeader* noteHeader_;
    PelloraUI::ScriptsTextView* note_;
    PelloraUI::PelloraGroupView* card_;
    FeedbackScreenshotRow* screenshotRow_;
    PelloraUI::PelloraFootnote* footnote_;
    PelloraUI::PelloraButton* sendButton_;
    ui::View* form_;
    PelloraUI::PelloraSymbolView* sentMark_;
    PelloraUI::PelloraLabel* sentTitle_;
    PelloraUI::PelloraLabel* sentBody_;
    PelloraUI::PelloraButton* doneButton_;
    ui::View* sent_;
    ui::ScrollView* scroll_ = nullptr;
    std::shared_ptr<ui::BarButtonItem> closeItem_;
    std::optional<FeedbackViewModel::State> shownState_;
    bool didFocus_ = false;
    // The views made up front are the view's from here on.
    bool viewMade_ = false;
    ui::AnimatedValue<double> sentFade_;
};

} // namespace Pellora
