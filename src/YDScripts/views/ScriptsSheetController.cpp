/*
 * Gives a sheet screen its root view, its notice label and its link to the sheet. loadView makes
 * the root view, then viewDidLoad routes that view's layout to the subclass's layOut and registers
 * as the sheet's delegate.
 */
#include "YDScripts/views/ScriptsSheetController.h"

#include "YDScripts/views/ScriptsScreenView.h"

namespace YDScripts {

ScriptsSheetController::ScriptsSheetController(ScriptsStyle style) : style(std::move(style)), notice_(new ui::Label)
{
    // The parameter of the same name has been moved from, so the member is read through this.
    notice_->setFont(this->style.fonts.footnote);
    notice_->setTextColor(this->style.colors.problem);
    notice_->setNumberOfLines(0);
    notice_->setAdjustsFontForContentSizeCategory(true, ui::TextStyle::footnote);
    notice_->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
}

ScriptsSheetController::~ScriptsSheetController()
{
    // Another object may have become the delegate since; only our own registration is cleared.
    if (ui::SheetPresentationController* sheet = sheetPresentationController(); sheet && sheet->delegate() == this)
        sheet->setDelegate(nullptr);
}

void ScriptsSheetController::loadView() { setView(new ScriptsScreenView(style)); }

ScriptsButton::Configuration ScriptsSheetController::actionLook(const ScriptsStyle& style)
{
    ScriptsButton::Configuration look;
    look.kind = ScriptsButton::Kind::filled;
    look.background = style.colors.accent;
    look.foreground = style.colors.onAccent;
    look.size = ScriptsButton::Size::large;
    return look;
}

void ScriptsSheetController::viewDidLoad()
{
    // The cast relies on loadView having set a ScriptsScreenView; a subclass that replaces
    // loadView must keep to that.
    static_cast<ScriptsScreenView*>(view())->onLayout = [this] { layOut(); };
    if (ui::SheetPresentationController* sheet = sheetPresentationController())
        sheet->setDelegate(this);
}

} // namespace YDScripts
