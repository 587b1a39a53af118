#pragma once
// FeedbackMarkupViewController: the "Mark Up" screen. It shows the feedback picture and
// lets the user draw circles, pen lines and arrows in red or yellow, with undo; it never
// changes the picture. It answers once through `finish`: the marks it was opened with on
// Cancel, the committed marks on Done (a mark still being drawn is left out), then it
// dismisses itself. Made in code only, by the feedback router.
//
//   auto* screen = new FeedbackMarkupViewController(image, opened, FeedbackMarkup{.marks = opened}, inks, theme,
//                                                   [](std::vector<FeedbackMark> marks) { ... });
//
// Main thread only; the handlers hold the screen through its own bag and do nothing once
// it is gone.

#include "Pellora/feedback/FeedbackMarkup.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/ViewController.h"

#include <QImage>

#include <functional>
#include <map>
#include <vector>

namespace PelloraUI {
class PelloraLabel;
}
namespace ui {
class View;
}

namespace Pellora {

class FeedbackMarkupCanvas;
class FeedbackToolButton;
class FeedbackInkButton;
class FeedbackGlyphButton;

struct FeedbackMarkupStyle {
    double canvasTop = 8;       // below the safe area's top
    double side = 16;
    double hintSpacing = 12;    // canvas to hint, hint to bar
    double barBottom = 8;       // above the safe area's bottom
    double barCornerRadius = 10;
    double rowVertical = 8;
    double rowHorizontal = 12;
    double toolSpacing = 4;
    double inkSpacing = 12;
};

class FeedbackMarkupViewController : public ui::ViewController {
public:
    FeedbackMarkupViewController(QImage image, std::vector<FeedbackMark> opened, FeedbackMarkup markup,
                                 FeedbackInks inks, YDDesignSystem::ComponentTheme theme,
                                 std::function<void(std::vector<FeedbackMark>)> finish);
    ~FeedbackMarkupViewController() override;

    const FeedbackMarkup& markup() const { return markup_; }
    FeedbackMarkupCanvas* canvas() const { return canvas_; }
    PelloraUI::PelloraLabel* hint() const { return hint_; }
    FeedbackToolButton* toolButton(FeedbackMark::Tool tool) const { return tools_.at(tool); }
    FeedbackInkButton* inkButton(FeedbackMark::Ink ink) const { return inkButtons_.at(ink); }
    FeedbackGlyphButton* undoButton() const { return undo_; }
    ui::View* bar() const { return bar_; }

    void cancel();
    void done();

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void chooseTool(FeedbackMark::Tool tool);
    void chooseInk(FeedbackMark::Ink ink);
    void undoLast();
    void answer(std::vector<FeedbackMark> marks);
    void render();
    void layOut();

    FeedbackMarkupStyle style_;
    ui::View* bar_;
    QImage image_;
    std::vector<FeedbackMark> opened_;
    FeedbackMarkup markup_;
    YDDesignSystem::ComponentTheme theme_;
    std::function<void(std::vector<FeedbackMark>)> finish_;
    FeedbackMarkupCanvas* canvas_;
    PelloraUI::PelloraLabel* hint_;
    std::map<FeedbackMark::Tool, FeedbackToolButton*> tools_;
    std::map<FeedbackMark::Ink, FeedbackInkButton*> inkButtons_;
    FeedbackGlyphButton* undo_;
    bool answered_ = false;
    // The views made up front are the view's from here on.
    bool viewMade_ = false;
};

} // namespace Pellora
