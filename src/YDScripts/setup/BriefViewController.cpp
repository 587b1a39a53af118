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

namespace {

ScriptsButton::Configuration fillLook(const ScriptsStyle& style)
{
    ScriptsButton::Configuration look;
    look.kind = ScriptsButton::Kind::filled;
    look.background = style.colors.accent;
    look.foreground = style.colors.onAccent;
    look.size = ScriptsButton::Size::large;
    return look;
}

} // namespace

BriefViewController::BriefViewController(std::shared_ptr<ProductCardViewModel> viewModel, ScriptsStyle style)
    : viewModel(std::move(viewModel)),
      style(std::move(style)),
      header_(new SheetHeaderView(this->style)),
      text_(this->style.textView()),
      fill_(this->style.actionButton(fillLook(this->style))),
      notice_(new ui::Label)
{
    notice_->setFont(this->style.fonts.footnote);
    notice_->setTextColor(this->style.colors.problem);
    notice_->setNumberOfLines(0);
    notice_->setAdjustsFontForContentSizeCategory(true, ui::TextStyle::footnote);
}

BriefViewController::~BriefViewController()
{
    if (ui::SheetPresentationController* sheet = sheetPresentationController(); sheet && sheet->delegate() == this)
        sheet->setDelegate(nullptr);
}

// The screen's own root view, made in place of the plain one (which nothing would own).
void BriefViewController::loadView() { setView(new ScriptsScreenView(style)); }

void BriefViewController::viewDidLoad()
{
    auto* root = static_cast<ScriptsScreenView*>(view());
    root->onLayout = [this] { layOut(); };
    if (ui::SheetPresentationController* sheet = sheetPresentationController())
        sheet->setDelegate(this);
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
    notice_->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    for (QWidget* part : std::initializer_list<QWidget*>{header_, text_, notice_, fill_})
        ui::addSubview(root, part);
}

double BriefViewController::fittedHeight(double width) const
{
    const double inner = std::max(0.0, width - 2 * sideInset);
    double height = topInset + ui::fittingSize(header_, inner).height() + stackSpacing + textMinimumHeight + stackSpacing
                    + ui::fittingSize(fill_, inner).height() + bottomInset;
    if (!notice_->isHidden())
        height += ui::fittingSize(notice_, inner).height() + stackSpacing;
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
    const double noticeHeight = notice_->isHidden() ? 0 : ui::fittingSize(notice_, width).height();
    const double fillHeight = ui::fittingSize(fill_, width).height();
    const double others = headerHeight + fillHeight + (notice_->isHidden() ? 0 : noticeHeight + stackSpacing)
                          + 2 * stackSpacing;
    // The text view takes the height the others leave above the sheet's bottom edge.
    const double textHeight = std::max(textMinimumHeight, root->height() - topInset - bottomInset - others);
    ui::setFrame(header_, QRectF(sideInset, y, width, headerHeight));
    y += headerHeight + stackSpacing;
    ui::setFrame(text_, QRectF(sideInset, y, width, textHeight));
    y += textHeight + stackSpacing;
    if (!notice_->isHidden()) {
        ui::setFrame(notice_, QRectF(sideInset, y, width, noticeHeight));
        y += noticeHeight + stackSpacing;
    }
    ui::setFrame(fill_, QRectF(sideInset, y, width, fillHeight));
}

void BriefViewController::render(const ProductCardViewModel::State& state)
{
    if (!text_->isFirstResponder())
        text_->setText(state.brief.value_or(QString()));
    fill_->setEnabled(state.canFill());
    fill_->setShowsActivityIndicator(state.phase == ProductCardViewModel::Phase::filling);
    const QString words = state.notice ? ScriptsWords::failure(*state.notice) : QString();
    notice_->setText(words);
    const bool noticeChanged = notice_->isHidden() != words.isEmpty();
    notice_->setHidden(words.isEmpty());
    // A notice that comes or goes changes the height the sheet rests at.
    if (noticeChanged)
        if (auto* sheet = sheetPresentationController())
            sheet->invalidateDetents();
    setRefusesDismissal(this, state.phase == ProductCardViewModel::Phase::filling);
    if (QWidget* root = viewIfLoaded())
        static_cast<ui::View*>(root)->setNeedsLayout();
}

void BriefViewController::sheetDidDismiss(ui::SheetPresentationController*) { viewModel->closeBrief(); }

} // namespace YDScripts
