/*
 * Draws one optional summary of the upload queue as a pressable card: a ring and two count labels
 * in a row, with a note under them. A summary comes in through setSummary, directly or from the
 * queue that follow subscribes to, and redraw turns it into texts, a ring fraction and the card's
 * visibility. Sizes go the other way: the card measures its stack, and when its height or
 * visibility changes after a queue state, it asks the view that holds it for a new layout.
 */
#include "Pellora/windows/UploadsCard.h"

#include "platform/runtime/Operators.h"
#include "platform/ui/Accessibility.h"

#include <QCoreApplication>
#include <QPointer>

namespace Pellora {

using PelloraUI::PelloraLabel;
namespace PelloraType = PelloraUI::PelloraType;
using YDDesignSystem::ColorTokens;

namespace {

QString cardText(const char* text) { return QCoreApplication::translate("UploadsCard", text); }

// The note starts under the counts: the ring's 20 points and the 10 between.
constexpr double noteIndent = 30;

// A view that indents its one child from the leading edge.
class Indented final : public ui::View {
public:
    // Taking the child as a Qt child also takes ownership: it is deleted together with this view.
    Indented(QWidget* child, double indent) : child_(child), indent_(indent) { child->setParent(this); }
    QSizeF sizeThatFits(const QSizeF& size) const override
    {
        // The child is measured at the width that layoutSubviews will give it, since a wrapping
        // text grows taller as it gets narrower: offered 196 points, it is measured at 166.
        const QSizeF inner = ui::fittingSize(child_, std::max(0.0, size.width() - indent_));
        return QSizeF(size.width(), inner.height());
    }

protected:
    void layoutSubviews() override { ui::setFrame(child_, QRectF(indent_, 0, std::max(0.0, width() - indent_), height())); }

private:
    QWidget* child_;
    double indent_;
};

} // namespace

UploadsCard::UploadsCard(const PelloraUI::ComponentTheme& theme, std::function<void()> open)
{
    ring_ = new PelloraUI::PelloraProgressRing(theme);
    uploading_ = new PelloraLabel(theme, PelloraType::Style::chip, &ColorTokens::textPrimary);
    uploading_->setNumberOfLines(1);
    waiting_ = new PelloraLabel(theme, PelloraType::Style::chip, &ColorTokens::textSecondary);
    waiting_->setNumberOfLines(1);
    note_ = new PelloraLabel(theme, PelloraType::Style::caption, &ColorTokens::textSecondary);
    note_->setNumberOfLines(0);

    auto* counts = counts_ = new ui::StackView;
    counts->setAxis(ui::StackView::Axis::horizontal);
    counts->setSpacing(4);
    counts->addArrangedSubview(uploading_);
    counts->addArrangedSubview(waiting_);
    counts->setFlexibleView(waiting_);

    auto* line = line_ = new ui::StackView;
    line->setAxis(ui::StackView::Axis::horizontal);
    line->setAlignment(ui::StackView::Alignment::center);
    line->setSpacing(10);
    line->addArrangedSubview(ring_);
    line->addArrangedSubview(counts);
    line->setFlexibleView(counts);

    stack_ = new ui::StackView(this);
    stack_->setAxis(ui::StackView::Axis::vertical);
    stack_->setSpacing(4);
    stack_->addArrangedSubview(line);
    stack_->addArrangedSubview(new Indented(note_, noteIndent));
    // Every click lands on the card.
    stack_->setUserInteractionEnabled(false);

    setCornerRadius(10);
    setContinuousCorners(true);
    setAccessibilityIdentifier(QStringLiteral("uploads.card"));
    themeBinding_.add(theme.bindToView<ui::View>(this, [](ui::View* view, const YDDesignSystem::ThemeState& state) {
        view->setBackgroundColor(state.colors.surfaceBgSecondary);
    }));
    setPrimaryAction(std::move(open));
    // No summary is set yet, so the card starts hidden, the same way redraw leaves it when the
    // summary goes.
    hide();
}

QString UploadsCard::noteText(const UploadsSummary& summary)
{
    // The order of the checks matters: each later text relies on nothing being uploaded or waiting
    // any more.
    if (summary.uploading >= 1 || summary.waiting >= 1)
        return cardText("Keeps going while Tovo AI is open");
    // Only takes that could not upload are left: say what becomes of them.
    if (summary.goingAgain >= summary.failed)
        return cardText("Tries again when Tovo AI next starts, or click to try now");
    // Takes that cannot be read are not offered again.
    if (summary.goingAgain + summary.unreadable >= summary.failed)
        return cardText("Click to see why");
    return cardText("Click to see why and try again");
}

void UploadsCard::follow(runtime::Publisher<DAVuvuvoziz::UploadQueueState> queue)
{
    // The callback reaches the card only through this pointer, which turns null when the card is
    // deleted.
    QPointer<UploadsCard> guard(this);
    subscriptions().add(queue.receiveOnMain().sink([guard](const DAVuvuvoziz::UploadQueueState& state) {
        if (!guard)
            return;
        // Both values are read before setSummary, which changes the texts and the visibility at
        // once; read later, they would match the new ones and no layout would be asked for.
        const bool wasShown = guard->summary().has_value();
        const int height = guard->sizeHint().height();
        guard->setSummary(UploadsSummary::make(state.jobs));
        // The holder places the card at its fitting height: shown or hidden, or a note of
        // more or fewer lines, it places it again.
        if (wasShown != guard->summary().has_value() || height != guard->sizeHint().height())
            if (auto* holder = dynamic_cast<ui::View*>(guard->parentWidget()))
                holder->setNeedsLayout();
    }));
}

void UploadsCard::setSummary(std::optional<UploadsSummary> summary)
{
    summary_ = std::move(summary);
    redraw();
}

void UploadsCard::redraw()
{
    if (!summary_) {
        hide();
        return;
    }
    const UploadsSummary& summary = *summary_;
    show();
    ring_->setFraction(summary.fraction);
    note_->setText(noteText(summary));
    const UploadsLine line = UploadsLine::choose(summary);
    setAccessibilityLabel(line.accessibilityLabel());
    switch (line.kind) {
    case UploadsLine::Kind::uploading:
        uploading_->setText(UploadsLine::uploadingText(line.count));
        // The tail appears only here, after the uploading count. With nobody waiting its text is
        // cleared as well as hidden, so no old count is left in the label.
        waiting_->setText(summary.waiting >= 1 ? std::optional(UploadsLine::waitingTail(summary.waiting))
                                               : std::nullopt);
        waiting_->setHidden(summary.waiting < 1);
        break;
    case UploadsLine::Kind::waiting:
        uploading_->setText(UploadsLine::waitingText(line.count));
        waiting_->hide();
        break;
    case UploadsLine::Kind::failed:
        uploading_->setText(UploadsLine::failedText(line.count));
        waiting_->hide();
        break;
    }
    // New texts change the counts' widths: every level lays out again.
    for (ui::View* view : {static_cast<ui::View*>(counts_), static_cast<ui::View*>(line_), static_cast<ui::View*>(stack_),
                           static_cast<ui::View*>(this)})
        view->setNeedsLayout();
}

QSizeF UploadsCard::sizeThatFits(const QSizeF& size) const
{
    // The 24 is the side inset of 12 twice, the 20 below is the 10 above and below the stack.
    // layoutSubviews uses the same insets, and the two must change together: a stack 50 points
    // high makes a card of 70.
    const double inner = std::max(0.0, size.width() - 24);
    return QSizeF(size.width(), ui::fittingSize(stack_, inner).height() + 20);
}

// The height is that of a card 220 points wide, whatever its real width, so follow compares two
// heights measured alike.
QSize UploadsCard::sizeHint() const { return sizeThatFits(QSizeF(220, 0)).toSize(); }

void UploadsCard::layoutSubviews()
{
    ui::setFrame(stack_, QRectF(12, 10, std::max(0.0, double(width()) - 24), std::max(0.0, double(height()) - 20)));
}

} // namespace Pellora
