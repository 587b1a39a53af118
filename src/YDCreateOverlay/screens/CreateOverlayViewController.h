#pragma once
// The screen of the create-overlay sheet: the mode switch ("Describe", "Photo",
// "Text"), one scrolling area that shows exactly one panel at a time (the describe
// form, the waiting square, a result, the photo intro or the text-card editor) and a
// bottom area with the notice line, the warning line and the buttons (Save All beside
// the primary action). It keeps nothing of its own but what it last showed: it redraws
// from every distinct state the model publishes (on a later turn of the main loop) and
// turns taps into the model's operations. It pushes the batch detail screen and the
// crop screen onto its navigation controller.
//
//   auto* screen = new CreateOverlayViewController(model, style);
//   auto* sheet = new ui::NavigationController(screen);
//   presenter->present(sheet, true);
//   model->start(); // the host starts the model
//
// Main thread only. While a single picture is being saved the sheet cannot be dragged
// away, Escape does nothing and Cancel is off; leaving because the sheet is dismissed
// ends the model's work.

#include "YDCreateOverlay/model/CreateOverlayViewModel.h"
#include "YDCreateOverlay/style/CreateOverlayStyle.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

namespace YDControls {
class SlidingSegmentedControl;
}
namespace ui {
class Label;
class NavigationController;
class ScrollView;
class StackView;
class View;
} // namespace ui

namespace YDCreateOverlay {

class BatchDetailViewController;
class PhotoIntroPanel;
class ResultPanel;
class SheetButton;
class TextCardPanel;
class WaitingPanel;
class WordsPanel;

class CreateOverlayViewController : public ui::ViewController {
public:
    // The panel on screen.
    enum class Screen { words, waiting, result, photoIntro, card };

    CreateOverlayViewController(std::shared_ptr<CreateOverlayViewModel> viewModel, CreateOverlayStyle style);
    ~CreateOverlayViewController() override;

    const std::shared_ptr<CreateOverlayViewModel>& viewModel() const { return viewModel_; }
    const CreateOverlayStyle& style() const { return style_; }
    std::optional<Screen> shown() const { return shown_; }
    // The batch detail screen this controller pushed, while it shows.
    BatchDetailViewController* detail() const;

    // The title the primary button shows for a state.
    static QString primaryTitle(const CreateOverlayViewModel::State& state);

    SheetButton* primary() const { return primary_; }
    SheetButton* saveAll() const { return saveAll_; }
    ui::Label* notice() const { return notice_; }
    ui::Label* line() const { return line_; }
    YDControls::SlidingSegmentedControl* modes() const { return modes_; }
    ui::ScrollView* scroll() const { return scroll_; }
    WordsPanel* wordsPanel() const { return wordsPanel_.get(); }
    WaitingPanel* waitingPanel() const { return waitingPanel_.get(); }
    ResultPanel* resultPanel() const { return resultPanel_.get(); }
    PhotoIntroPanel* photoIntro() const { return photoIntro_.get(); }
    TextCardPanel* cardPanel() const { return cardPanel_.get(); }
    // Whether the buttons stand one above the other (accessibility text sizes).
    bool buttonsStacked() const { return buttonsStacked_; }
    // How many distinct states it rendered.
    int renderCount() const { return renders_; }

    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool accessibilityPerformEscape() override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void render(const CreateOverlayViewModel::State& state);
    Screen chooseScreen(const CreateOverlayViewModel::State& state);
    void updateBottom(const CreateOverlayViewModel::State& state);
    void updateDetail(const CreateOverlayViewModel::State& state);
    void arrangeButtons();
    void layOut();
    ui::NavigationController* navigation() const;
    // The sheet the stack is shown in; null when it is in none.
    ui::SheetPresentationController* stackSheet() const;
    void modeChanged();
    void primaryTapped();
    void saveAllTapped();
    void cancelTapped();
    void reveal(QWidget* view);
    void showPanel(Screen screen);
    QWidget* panelView(Screen screen) const;

    const std::shared_ptr<CreateOverlayViewModel> viewModel_;
    const CreateOverlayStyle style_;
    YDControls::SlidingSegmentedControl* modes_ = nullptr;
    ui::ScrollView* scroll_ = nullptr;
    ui::StackView* content_ = nullptr;
    std::unique_ptr<WordsPanel> wordsPanel_;
    std::unique_ptr<WaitingPanel> waitingPanel_;
    std::unique_ptr<ResultPanel> resultPanel_;
    std::unique_ptr<PhotoIntroPanel> photoIntro_;
    std::unique_ptr<TextCardPanel> cardPanel_;
    ui::Label* notice_ = nullptr;
    ui::Label* line_ = nullptr;
    SheetButton* saveAll_ = nullptr;
    ui::View* buttons_ = nullptr;
    SheetButton* primary_ = nullptr;
    std::shared_ptr<ui::BarButtonItem> cancel_ = std::make_shared<ui::BarButtonItem>();
    ui::StackView* bottom_ = nullptr;
    bool buttonsStacked_ = false;
    int renders_ = 0;
    QPointer<BatchDetailViewController> detail_;
    std::optional<Screen> shown_;
    std::optional<CreateOverlayViewModel::State> rendered_;
    // The parts made above, followed, so that teardown never touches one already gone.
    std::vector<QPointer<QWidget>> parts_;
};

} // namespace YDCreateOverlay
