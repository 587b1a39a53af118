/*
 * Turns one value of the uploads popover into a small view tree and keeps its changing parts
 * current. The constructor picks the tree from the kind of value it holds: a horizontal stack for
 * a take, otherwise a single label. It then calls `apply`, which `setRow` calls again for later
 * values. `content_` points at the root of the chosen tree, and both measuring and layout work on
 * that one view. Presses leave through `actions_`, carrying the take's id.
 */
#include "Pellora/windows/UploadRow.h"

#include "Pellora/versions/EditsViewController.h"
#include "Pellora/common/FixedSizeView.h"
#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraPressable.h"
#include "PelloraUI/controls/PelloraSymbolView.h"
#include "platform/ui/LifeToken.h"

#include <QCoreApplication>
#include <QPointer>

namespace Pellora {

using PelloraUI::ColorKey;
using PelloraUI::PelloraLabel;
using PelloraUI::PelloraSymbol;
using PelloraUI::PelloraSymbolSize;
namespace PelloraType = PelloraUI::PelloraType;
using YDDesignSystem::ColorTokens;
using Take = UploadsPopoverViewModel::Take;

namespace {

// The context "UploadRow" is part of the lookup key, so changing it or a source text detaches the
// existing translations.
QString rowText(const char* text) { return QCoreApplication::translate("UploadRow", text); }

// The stop button: the close symbol in a 32-point square, muted, with no insets.
class StopButton final : public PelloraUI::PelloraPressable {
public:
    StopButton(const PelloraUI::ComponentTheme& theme, QString label, std::function<void()> action)
    {
        symbol_ = new PelloraUI::PelloraSymbolView(theme, PelloraSymbol::close, PelloraSymbolSize::small,
                                                   &ColorTokens::textMuted, this);
        setAccessibilityLabel(std::move(label));
        setPrimaryAction(std::move(action));
        resize(32, 32);
    }
    QSize sizeHint() const override { return QSize(32, 32); }
    QSizeF sizeThatFits(const QSizeF&) const override { return QSizeF(32, 32); }

protected:
    // Centres the symbol at its own size hint: a symbol 16 points wide in the 32-point square
    // starts at x = 8.
    void layoutSubviews() override
    {
        const QSizeF own(symbol_->sizeHint());
        ui::setFrame(symbol_, QRectF((width() - own.width()) / 2, (height() - own.height()) / 2, own.width(),
                                     own.height()));
    }
    void stateDidChange() override { applyPressLook(false); }

private:
    PelloraUI::PelloraSymbolView* symbol_ = nullptr;
};

// The uploaded mark: spoken as "Uploaded".
class UploadedMark final : public PelloraUI::PelloraSymbolView {
public:
    explicit UploadedMark(const PelloraUI::ComponentTheme& theme)
        : PelloraSymbolView(theme, PelloraSymbol::check, PelloraSymbolSize::small,
                            ColorKey::kit(QStringLiteral("pellora.onReadyWash")))
    {
        setAccessibilityLabel(rowText("Uploaded"));
    }
    bool isAccessibilityElement() const override { return true; }
};

} // namespace

// The parameter is moved into `row_`, so the body reads only the member. Building comes before
// `apply`, which writes into the labels that building makes.
UploadRow::UploadRow(UploadsPopoverViewModel::Row row, const PelloraUI::ComponentTheme& theme, Actions actions)
    : row_(std::move(row)), theme_(theme), actions_(std::move(actions))
{
    if (const auto* take = std::get_if<Take>(&row_))
        buildTake(*take);
    else
        buildWaiting();
    apply();
}

void UploadRow::buildTake(const Take& take)
{
    auto* stack = new ui::StackView(this);
    stack->setAxis(ui::StackView::Axis::horizontal);
    stack->setAlignment(ui::StackView::Alignment::center);
    stack->setSpacing(12);
    content_ = stack;

    poster_ = new PelloraUI::PelloraPosterView(theme_, 6);
    poster_->setTone(EditsViewController::placeholderTone(take.id));
    stack->addArrangedSubview(new FixedSizeView(poster_, QSizeF(40, 40)));

    auto* column = new ui::StackView;
    column->setAxis(ui::StackView::Axis::vertical);
    name_ = new PelloraLabel(theme_, PelloraType::Style::nameSmall, &ColorTokens::textPrimary);
    name_->setNumberOfLines(1);
    name_->setText(take.name);
    status_ = new PelloraLabel(theme_, PelloraType::Style::footnote, &ColorTokens::textSecondary);
    status_->setNumberOfLines(0);
    column->addArrangedSubview(name_);
    column->addArrangedSubview(status_);
    // Whether there is a bar is settled here. Progress that first appears in a later `setRow` has
    // no bar to show it.
    if (take.progress) {
        bar_ = new PelloraUI::PelloraProgressBar(theme_, &ColorTokens::surfaceBgSecondary, &ColorTokens::accent);
        column->setCustomSpacing(6, status_);
        column->addArrangedSubview(bar_);
    }
    stack->addArrangedSubview(column);
    stack->setFlexibleView(column);

    // The handlers need their own copy of the id: `take` refers into `row_`, which `setRow`
    // overwrites while the buttons live on.
    const QString id = take.id;
    switch (take.action) {
    case Take::Action::nothing:
        break;
    case Take::Action::uploaded:
        actionView_ = new UploadedMark(theme_);
        break;
    case Take::Action::stop:
        // `alive` is tested first because `actions_` belongs to the row and can't be read once the
        // row is gone. The spoken label joins the prefix and the name, so "Intro" gives "Stop
        // uploading Intro"; the trailing space in the prefix matters.
        actionView_ = new StopButton(theme_, rowText("Stop uploading ") + take.name, [this, alive = ui::watch(this), id] {
            if (alive && actions_.stop)
                actions_.stop(id);
        });
        break;
    case Take::Action::tryAgain:
        actionView_ = new PelloraUI::PelloraButton(theme_, rowText("Try Again"), std::nullopt,
                                                   PelloraUI::PelloraButton::Treatment::secondary,
                                                   PelloraUI::PelloraButton::Size::small, [this, alive = ui::watch(this), id] {
                                                       if (alive && actions_.tryAgain)
                                                           actions_.tryAgain(id);
                                                   });
        break;
    }
    // With `Action::nothing` the pointer stays null and the stack ends with the text column.
    if (actionView_)
        stack->addArrangedSubview(actionView_);
}

// No stack adopts this label, so it is parented to the row by hand. A non-null `waitingWords_`
// also tells `insets` and `minimumHeight` which layout is in use.
void UploadRow::buildWaiting()
{
    waitingWords_ = new PelloraLabel(theme_, PelloraType::Style::footnote, &ColorTokens::textSecondary);
    waitingWords_->setParent(this);
    content_ = waitingWords_;
}

// The buttons keep the id captured when they were built, so the new value must describe the same
// take.
void UploadRow::setRow(UploadsPopoverViewModel::Row row)
{
    row_ = std::move(row);
    apply();
}

// A value of the other kind changes `row_` but nothing on screen, because the label it would write
// to is null.
void UploadRow::apply()
{
    if (const auto* more = std::get_if<UploadsPopoverViewModel::MoreWaiting>(&row_)) {
        if (waitingWords_)
            waitingWords_->setText(UploadsPopoverViewModel::moreWaitingText(more->count));
        return;
    }
    const Take& take = std::get<Take>(row_);
    if (!status_)
        return;
    status_->setText(take.status);
    status_->setColor(take.tone == Take::Tone::problem ? ColorKey(&ColorTokens::destructive)
                                                       : ColorKey(&ColorTokens::textSecondary));
    // If progress goes away after the bar was made, the bar stays and drops to 0.
    if (bar_)
        bar_->setProgress(take.progress.value_or(0));
}

ui::EdgeInsets UploadRow::insets() const
{
    return waitingWords_ ? ui::EdgeInsets{8, 14, 8, 14} : ui::EdgeInsets{8, 14, 8, 12};
}

double UploadRow::minimumHeight() const { return waitingWords_ ? 44 : 58; }

// Returns the offered width unchanged; only the height is computed. If content and insets add up
// to 50, a take row answers 58 and a waiting row 50. The inner width is held at zero or more for
// offers narrower than the insets.
QSizeF UploadRow::sizeThatFits(const QSizeF& size) const
{
    const auto inset = insets();
    const double inner = std::max(0.0, size.width() - inset.left - inset.right);
    const double content = content_ ? ui::fittingSize(content_, inner).height() : 0;
    return QSizeF(size.width(), std::max(minimumHeight(), content + inset.top + inset.bottom));
}

// Measures with the same inner width as `sizeThatFits`, so wrapped text gets the height that was
// asked for. In a row 100 high, content of 40 starts at 30. When the content is taller than the
// row the difference is negative, so the top inset wins and the excess runs past the bottom.
void UploadRow::layoutSubviews()
{
    if (!content_)
        return;
    const auto inset = insets();
    const double inner = std::max(0.0, width() - inset.left - inset.right);
    const double content = ui::fittingSize(content_, inner).height();
    // Centred vertically, never closer than the insets to the edges.
    const double top = std::max(inset.top, (height() - content) / 2);
    ui::setFrame(content_, QRectF(inset.left, top, inner, content));
}

} // namespace Pellora
