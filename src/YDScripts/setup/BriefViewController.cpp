/*
 * Shows a text field for a brief and a button that starts the fill, in a sheet laid out by hand.
 * Each edit of the field goes straight to the shared model, so the button's action passes no text.
 * render takes a state from its caller, updates the parts and asks for a new layout; layOut then
 * places them by frame. fittedHeight and layOut add up the same heights and gaps, so a change to
 * one has to be made in the other too.
 */
#include "YDScripts/setup/BriefViewController.h"

#include "YDControls/text/TextLimit.h"
#include "YDScripts/ScriptsWords.h"
#include "YDScripts/views/ScreenBar.h"
#include "YDScripts/views/ScriptsButton.h"
#include "YDScripts/views/ScriptsScreenView.h"
#include "PelloraUI/forms/ScriptsTextView.h"
#include "YDScripts/views/SheetHeaderView.h"
#include "YDScripts/views/SheetPresentation.h"
#include "platform/ui/SheetPresentationController.h"
#include "platform/ui/parts/StackView.h"

#include <QPlainTextEdit>

#include <algorithm>
#include <cmath>

namespace YDScripts {

// The base takes the style first; the parts use this->style because the parameter has been moved
// from by then.
BriefViewController::BriefViewController(std::shared_ptr<ProductCardViewModel> viewModel, ScriptsStyle style)
    : ScriptsSheetController(std::move(style)),
      viewModel(std::move(viewModel)),
      header_(new SheetHeaderView(this->style)),
      text_(this->style.textView()),
      fill_(this->style.actionButton(actionLook(this->style)))
{
}

void BriefViewController::viewDidLoad()
{
    ScriptsSheetController::viewDidLoad();
    QWidget* root = view();
    header_->title()->setText(ScriptsWords::briefTitle());
    header_->cancel()->setPrimaryAction([this] { viewModel->closeBrief(); });
    text_->textView()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    text_->textView()->setAccessibleName(ScriptsWords::briefTitle());
    text_->setAccessibilityLabel(ScriptsWords::briefTitle());
    text_->setAccessibilityIdentifier(QStringLiteral("scripts.brief.text"));
    // A paste past the brief's length is refused whole, so what shows is what is sent.
    text_->shouldChange = [](const QString& current, ui::TextRange range, const QString& with) {
        return YDControls::TextLimit::fits(current, range, with, int(ProductCardViewModel::briefLimit));
    };
    text_->didChange = [this] { viewModel->setBrief(text_->text()); };
    fill_->setTitle(ScriptsWords::fill());
    fill_->setAccessibilityIdentifier(QStringLiteral("scripts.brief.fill"));
    fill_->setPrimaryAction([this] { viewModel->fill(); });
    for (QWidget* part : std::initializer_list<QWidget*>{header_, text_, notice(), fill_})
        ui::addSubview(root, part);
}

double BriefViewController::fittedHeight(double width) const
{
    const double inner = std::max(0.0, width - 2 * sideInset);
    // A header of 44 and a button of 50 give 8 + 44 + 12 + 160 + 12 + 50 + 12 = 298. A shown
    // notice of 20 adds itself and one gap, for 330.
    double height = topInset + ui::fittingSize(header_, inner).height() + stackSpacing + textMinimumHeight + stackSpacing
                    + ui::fittingSize(fill_, inner).height() + bottomInset;
    if (!notice()->isHidden())
        height += ui::fittingSize(notice(), inner).height() + stackSpacing;
    return std::ceil(height);
}

void BriefViewController::layOut()
{
    QWidget* root = viewIfLoaded();
    if (!root)
        return;
    const double width = std::max(0.0, root->width() - 2 * sideInset);
    double y = topInset;
    const double headerHeight = ui::fittingSize(header_, width).height();
    const double noticeHeight = notice()->isHidden() ? 0 : ui::fittingSize(notice(), width).height();
    const double fillHeight = ui::fittingSize(fill_, width).height();
    // With a header of 44, a button of 50 and no notice, others is 118: a root 500 high leaves 362
    // for the text, and one of 298 leaves exactly 160. In a shorter root the text stays at 160 and
    // the button moves down past the bottom inset.
    const double others = headerHeight + fillHeight + (notice()->isHidden() ? 0 : noticeHeight + stackSpacing)
                          + 2 * stackSpacing;
    // The text view takes the height the others leave above the sheet's bottom edge.
    const double textHeight = std::max(textMinimumHeight, root->height() - topInset - bottomInset - others);
    ui::setFrame(header_, QRectF(sideInset, y, width, headerHeight));
    y += headerHeight + stackSpacing;
    ui::setFrame(text_, QRectF(sideInset, y, width, textHeight));
    y += textHeight + stackSpacing;
    if (!notice()->isHidden()) {
        ui::setFrame(notice(), QRectF(sideInset, y, width, noticeHeight));
        y += noticeHeight + stackSpacing;
    }
    ui::setFrame(fill_, QRectF(sideInset, y, width, fillHeight));
}

void BriefViewController::render(const ProductCardViewModel::State& state)
{
    // Text being typed is left alone: didChange has already put it in the model, and writing it
    // back could disturb the cursor. Without focus the field takes the model's text, and a missing
    // brief shows as empty.
    if (!text_->isFirstResponder())
        text_->setText(state.brief.value_or(QString()));
    fill_->setEnabled(state.canFill());
    fill_->setShowsActivityIndicator(state.phase == ProductCardViewModel::Phase::filling);
    const QString words = state.notice ? ScriptsWords::failure(*state.notice) : QString();
    notice()->setText(words);
    // Compared before setHidden below, which would make the two sides equal. A hidden notice with
    // words to show gives true against false, so it counts as a change.
    const bool noticeChanged = notice()->isHidden() != words.isEmpty();
    notice()->setHidden(words.isEmpty());
    // A notice that comes or goes changes the height the sheet rests at.
    if (noticeChanged)
        if (auto* sheet = sheetPresentationController())
            sheet->invalidateDetents();
    setRefusesDismissal(this, state.phase == ProductCardViewModel::Phase::filling);
    // Asked for on each render once the view is loaded, since new notice words can need another
    // height even while the notice stays shown.
    if (QWidget* root = viewIfLoaded())
        static_cast<ui::View*>(root)->setNeedsLayout();
}

void BriefViewController::sheetDidDismiss(ui::SheetPresentationController*) { viewModel->closeBrief(); }

} // namespace YDScripts
