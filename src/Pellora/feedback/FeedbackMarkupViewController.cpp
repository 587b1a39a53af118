/*
 * Runs the screen where a user draws marks on a picture and either keeps or drops them. markup_ is
 * the single state: canvas drags, tool and ink taps and undo change it, then call render, which
 * copies it out to the canvas and controls. Views are made in the constructor, but gain parents,
 * handlers and layout in viewDidLoad. Cancel and Done both end in answer, which reports one list
 * of marks and dismisses the screen.
 */
#include "Pellora/feedback/FeedbackMarkupViewController.h"

#include "Pellora/feedback/FeedbackMarkupButtons.h"
#include "Pellora/feedback/FeedbackMarkupCanvas.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/haptics/PelloraHaptics.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/View.h"

#include <QCoreApplication>

namespace Pellora {

namespace {

QString markupWords(const char* words) { return QCoreApplication::translate("FeedbackMarkupViewController", words); }

void playHaptic(PelloraUI::PelloraHaptic haptic) { PelloraUI::PelloraHaptics::shared().play(haptic); }

} // namespace

// canvas_ is built from the member image_, which is declared and so filled before it. inks is
// copied into the canvas, not moved, because the body still reads its red and yellow for the ink
// buttons.
FeedbackMarkupViewController::FeedbackMarkupViewController(QImage image, std::vector<FeedbackMark> opened,
                                                           FeedbackMarkup markup, FeedbackInks inks,
                                                           YDDesignSystem::ComponentTheme theme,
                                                           std::function<void(std::vector<FeedbackMark>)> finish)
    : bar_(new ui::View()), image_(std::move(image)), opened_(std::move(opened)), markup_(std::move(markup)),
      theme_(std::move(theme)), finish_(std::move(finish)), canvas_(new FeedbackMarkupCanvas(image_, inks)),
      hint_(new PelloraUI::PelloraLabel(theme_, PelloraUI::PelloraType::Style::footnote,
                                        &YDDesignSystem::ColorTokens::textSecondary))
{
    hint_->setText(markupWords("Drag to circle what’s wrong"));
    for (const FeedbackMark::Tool tool : allFeedbackTools())
        tools_[tool] = new FeedbackToolButton(theme_, tool);
    inkButtons_[FeedbackMark::Ink::red] = new FeedbackInkButton(theme_, inks.red, markupWords("Red"));
    inkButtons_[FeedbackMark::Ink::yellow] = new FeedbackInkButton(theme_, inks.yellow, markupWords("Yellow"));
    undo_ = new FeedbackGlyphButton(theme_, undoGlyph(), markupWords("Undo"));
    navigationItem().title = markupWords("Mark Up");
}

FeedbackMarkupViewController::~FeedbackMarkupViewController()
{
    // Until the view loads, the views made up front belong to nobody else.
    if (!viewMade_) {
        delete canvas_;
        delete hint_;
        delete bar_;
        for (auto& [tool, button] : tools_)
            delete button;
        for (auto& [ink, button] : inkButtons_)
            delete button;
        delete undo_;
    }
}

void FeedbackMarkupViewController::loadView()
{
    // From here the destructor leaves the views alone and counts on viewDidLoad to give each one a
    // parent that deletes it.
    viewMade_ = true;
    setView(new ui::LayoutCallbackView());
}

void FeedbackMarkupViewController::viewDidLoad()
{
    auto* root = static_cast<ui::LayoutCallbackView*>(view());
    // The canvas gets the same colour as the root behind it, so its opaque painting blends in
    // around the picture, also after a theme change.
    subscriptions().add(theme_.bindToView<ui::View>(
        root, [bar = bar_, canvas = canvas_](ui::View* view, const YDDesignSystem::ThemeState& state) {
            view->setBackgroundColor(state.colors.secondaryScreenBackground);
            canvas->setSurroundColor(state.colors.secondaryScreenBackground.qColor());
            bar->setBackgroundColor(state.colors.surfaceBg);
        }));

    auto cancel = std::make_shared<ui::BarButtonItem>();
    cancel->title = markupWords("Cancel");
    // Bar items are shared objects, not children of the root, so the guard covers a tap after the
    // screen is gone. this-> is needed because the local variable cancel hides the method of that
    // name.
    cancel->primaryAction = ui::guarded(this, [this] {
        this->cancel();
    });
    auto finished = std::make_shared<ui::BarButtonItem>();
    finished->title = markupWords("Done");
    finished->style = ui::BarButtonItem::Style::done;
    finished->accessibilityIdentifier = QStringLiteral("markup_done");
    finished->primaryAction = ui::guarded(this, [this] {
        done();
    });
    navigationItem().leftBarButtonItem = cancel;
    navigationItem().rightBarButtonItems = {finished};

    // The controls are children of the root, so their handlers end with the screen.
    canvas_->setOnDrag([this](FeedbackMarkupCanvas::Drag drag) {
        switch (drag.phase) {
        case FeedbackMarkupCanvas::Phase::began:
            // The point goes in twice, so the mark has a start and an end before the first move.
            // Tool and ink are copied into the mark, so a later choice doesn't alter it.
            markup_.drawing = FeedbackMark{.tool = markup_.tool, .ink = markup_.ink, .points = {drag.point, drag.point}};
            break;
        case FeedbackMarkupCanvas::Phase::moved:
            markup_.extend(drag.point);
            break;
        case FeedbackMarkupCanvas::Phase::ended: {
            // The tick plays if finishDrawing really added a mark, which the count before and
            // after tells.
            const std::size_t before = markup_.marks.size();
            markup_.finishDrawing();
            if (markup_.marks.size() > before)
                playHaptic(PelloraUI::PelloraHaptic::tick);
            break;
        }
        }
        render();
    });
    for (auto& [tool, button] : tools_)
        button->setPrimaryAction([this, tool = tool] { chooseTool(tool); });
    for (auto& [ink, button] : inkButtons_)
        button->setPrimaryAction([this, ink = ink] { chooseInk(ink); });
    undo_->setAccessibilityIdentifier(QStringLiteral("markup_undo"));
    undo_->setPrimaryAction([this] { undoLast(); });

    hint_->setTextAlignment(Qt::AlignHCenter);
    bar_->setCornerRadius(style_.barCornerRadius);
    bar_->setContinuousCorners(true);
    canvas_->setParent(root);
    hint_->setParent(root);
    bar_->setParent(root);
    for (const FeedbackMark::Tool tool : allFeedbackTools())
        tools_.at(tool)->setParent(bar_);
    inkButtons_.at(FeedbackMark::Ink::red)->setParent(bar_);
    inkButtons_.at(FeedbackMark::Ink::yellow)->setParent(bar_);
    undo_->setParent(bar_);
    root->onLayout = [this] { layOut(); };
    render();
}

void FeedbackMarkupViewController::layOut()
{
    // Heights are worked out from the bottom up and the canvas gets what is left. In a root 800
    // high, with a 52-point row and an 18-point hint, the bar is 68 high at 724, the hint starts
    // at 694 and the canvas is 674 high. The zero floors keep a tiny window from giving negative
    // sizes.
    QWidget* root = view();
    const double width = std::max(0.0, root->width() - 2 * style_.side);
    double rowHeight = 0;
    for (QWidget* control : std::initializer_list<QWidget*>{tools_.at(FeedbackMark::Tool::circle), undo_})
        rowHeight = std::max(rowHeight, double(control->sizeHint().height()));
    const double barHeight = rowHeight + 2 * style_.rowVertical;
    const double hintHeight = hint_->sizeThatFits(QSizeF(width, 0)).height();
    const double barTop = root->height() - style_.barBottom - barHeight;
    const double hintTop = barTop - style_.hintSpacing - hintHeight;
    const double canvasHeight = std::max(0.0, hintTop - style_.hintSpacing - style_.canvasTop);
    ui::setFrame(canvas_, QRectF(style_.side, style_.canvasTop, width, canvasHeight));
    ui::setFrame(hint_, QRectF(style_.side, hintTop, width, hintHeight));
    ui::setFrame(bar_, QRectF(style_.side, barTop, width, barHeight));

    // Tools from the leading end, inks and undo from the trailing end, centred on the row.
    const double centre = barHeight / 2;
    double x = style_.rowHorizontal;
    // Walks allFeedbackTools() because tools_ is a map and would give the order of its keys.
    for (const FeedbackMark::Tool tool : allFeedbackTools()) {
        QWidget* button = tools_.at(tool);
        const QSizeF size = button->sizeHint();
        ui::setFrame(button, QRectF(x, centre - size.height() / 2, size.width(), size.height()));
        x += size.width() + style_.toolSpacing;
    }
    // Runs right to left, so undo is outermost, then yellow, then red. In a bar 358 wide, a
    // 44-point undo spans 302 to 346 and a 34-point yellow 256 to 290.
    double right = width - style_.rowHorizontal;
    for (QWidget* button : std::initializer_list<QWidget*>{undo_, inkButtons_.at(FeedbackMark::Ink::yellow),
                                                         inkButtons_.at(FeedbackMark::Ink::red)}) {
        const QSizeF size = button->sizeHint();
        right -= size.width();
        ui::setFrame(button, QRectF(right, centre - size.height() / 2, size.width(), size.height()));
        right -= style_.inkSpacing;
    }
}

void FeedbackMarkupViewController::chooseTool(FeedbackMark::Tool tool)
{
    markup_.tool = tool;
    playHaptic(PelloraUI::PelloraHaptic::choose);
    render();
}

void FeedbackMarkupViewController::chooseInk(FeedbackMark::Ink ink)
{
    markup_.ink = ink;
    playHaptic(PelloraUI::PelloraHaptic::choose);
    render();
}

void FeedbackMarkupViewController::undoLast()
{
    markup_.drawing.reset();
    // pop_back on an empty vector is undefined. Marks the screen was opened with can be undone too
    // when markup_ starts with them; Cancel still returns them, from opened_.
    if (!markup_.marks.empty())
        markup_.marks.pop_back();
    playHaptic(PelloraUI::PelloraHaptic::retreat);
    render();
}

void FeedbackMarkupViewController::render()
{
    canvas_->setMarks(markup_.visibleMarks());
    canvas_->redraw();
    // The hint keeps its place for every tool, so nothing moves when it goes.
    hint_->setAlpha(markup_.tool == FeedbackMark::Tool::circle ? 1.0 : 0.0);
    for (auto& [tool, button] : tools_)
        button->setSelected(tool == markup_.tool);
    for (auto& [ink, button] : inkButtons_)
        button->setSelected(ink == markup_.ink);
    // Looks at committed marks alone, so a first mark still being drawn doesn't enable undo.
    undo_->setEnabled(!markup_.marks.empty());
}

void FeedbackMarkupViewController::cancel() { answer(opened_); }

void FeedbackMarkupViewController::done() { answer(markup_.marks); }

void FeedbackMarkupViewController::answer(std::vector<FeedbackMark> marks)
{
    if (answered_)
        return;
    // Set before the callback, so a second tap during the animated dismissal, or a callback that
    // calls cancel or done, returns at once and finish_ runs a single time.
    answered_ = true;
    // The finish callback runs before the dismissal starts.
    if (finish_)
        finish_(std::move(marks));
    // The screen normally sits inside a navigation controller, and the outermost parent is the one
    // that was presented, so the dismissal goes there.
    ui::ViewController* presented = this;
    while (presented->parentViewController())
        presented = presented->parentViewController();
    presented->dismiss(true);
}

} // namespace Pellora
