#pragma once
// The header of the scripts sheets: a Cancel button at the leading edge and a title
// centred on the whole header (not on the room beside the button), never under the
// button, taking more lines when it does not fit; at least 44 points tall. The owner
// sets the title's text and the button's action.
//
//   auto* header = new SheetHeaderView(style);
//   header->title()->setText(ScriptsWords::briefTitle());
//   header->cancel()->setPrimaryAction([this] { viewModel->closeBrief(); });
//
// Main thread only.

#include "YDScripts/views/ScriptsStyle.h"
#include "YDScripts/views/ScriptsButton.h"
#include "platform/ui/parts/Label.h"
#include "platform/ui/View.h"

namespace YDScripts {

class SheetHeaderView : public ui::View {
public:
    static constexpr double minimumHeight = 44;
    static constexpr double titleGap = 8;

    explicit SheetHeaderView(const ScriptsStyle& style);

    ScriptsButton* cancel() const { return cancel_; }
    ui::Label* title() const { return title_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    // The widest the title may be at a width so it stays centred and clear of the button.
    double titleWidth(double width) const;

    ScriptsButton* cancel_;
    ui::Label* title_;
};

} // namespace YDScripts
