/*
 * Draws one script of the list as a card of nested stacks, with a round mark for a recorded
 * script. The row builds its views once from the value it is given; the flags of that value only
 * hide or show the pill and the mark, so both exist in every row. Measuring and laying out both
 * settle the direction of the top line first and then defer to the card, which keeps the measured
 * height and the drawn layout in agreement. The card takes no mouse events, so press state and
 * taps belong to the row.
 */
#include "Pellora/earnings/EarningsScriptRow.h"

#include "Pellora/earnings/model/EarningsPill.h"
#include "Pellora/earnings/model/EarningsWording.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/controls/PelloraSymbolView.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Traits.h"
#include "platform/ui/parts/StackView.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Pellora {

using PelloraUI::ColorTokens;
using PelloraUI::PelloraLabel;
namespace PelloraType = PelloraUI::PelloraType;

EarningsRecordedMark::EarningsRecordedMark(const PelloraUI::ComponentTheme& theme)
    : check_(new PelloraUI::PelloraSymbolView(theme, PelloraUI::PelloraSymbol::check, PelloraUI::PelloraSymbolSize::small,
                                              PelloraUI::ColorKey::kit(QStringLiteral("pellora.onReadyWash"))))
{
    // The check is a child of the mark, so it paints over the wash drawn by the mark itself.
    check_->setParent(this);
    resize(sizeHint());
    // The subscription is kept as a member, and each new theme state replaces the stored wash and
    // asks for a repaint.
    themeSubscription_ = theme.bindToView<EarningsRecordedMark>(this, [](EarningsRecordedMark* mark,
                                                                         const YDDesignSystem::ThemeState& state) {
        mark->wash_ = PelloraUI::PelloraColors::readyWash(state.colors).qColor();
        mark->update();
    });
}

double EarningsRecordedMark::diameter() const
{
    // The field is a plain QWidget pointer, so the cast is needed to read the point size. A check
    // of 16 points gives 24, which is raised to 28; one of 24 points gives 32.
    const double check = static_cast<const PelloraUI::PelloraSymbolView*>(check_)->pointSize();
    // A thin ring of wash around a check that grew with the text.
    return std::max(side, std::ceil(check + 8));
}

namespace {

// The largest square that fits the frame, on the same centre: a frame of 40 by 28 at the origin
// gives a square of 28 at x 6, y 0. The check and the wash both use it, so they stay concentric
// and the circle stays round in a frame that is not square.
QRectF centredSquare(const QRectF& frame)
{
    const double edge = std::min(frame.width(), frame.height());
    return QRectF(frame.center().x() - edge / 2, frame.center().y() - edge / 2, edge, edge);
}

} // namespace

void EarningsRecordedMark::layoutSubviews() { ui::setFrame(check_, centredSquare(QRectF(rect()))); }

void EarningsRecordedMark::draw(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(wash_);
    painter.drawEllipse(centredSquare(QRectF(rect())));
}

EarningsScriptRow::EarningsScriptRow(const PelloraUI::ComponentTheme& theme, EarningsScriptsViewModel::Row row,
                                     std::function<void()> onTap)
    : row_(std::move(row))
{
    // Reads the row_ member throughout, because the row parameter has already been moved from.
    auto* length = new PelloraLabel(theme, PelloraType::Style::captionStrong, &ColorTokens::textSecondary);
    length->setText(QLocale().toUpper(row_.tile.length));
    pill_ = new EarningsPill(theme, EarningsPill::Tone::highlighter, QLocale().toUpper(EarningsWording::newPill()));
    pill_->setHidden(!row_.isNew);
    // An empty view that takes the spare width, so the length and the pill stay together at the
    // leading edge.
    auto* rest = new ui::View;
    auto* top = top_ = new ui::StackView;
    top->setAxis(ui::StackView::Axis::horizontal);
    top->setAlignment(ui::StackView::Alignment::center);
    top->setSpacing(4);
    top->addArrangedSubview(length);
    top->addArrangedSubview(pill_);
    top->addArrangedSubview(rest);
    top->setFlexibleView(rest);

    auto* title = new PelloraLabel(theme, PelloraType::Style::headline, &ColorTokens::textPrimary);
    title->setText(row_.tile.title);
    auto* opening = new PelloraLabel(theme, PelloraType::Style::spokenCaption, &ColorTokens::textSecondary);
    opening->setNumberOfLines(1);
    opening->setText(row_.tile.opening);
    auto* words = new ui::StackView;
    words->setAxis(ui::StackView::Axis::vertical);
    words->setSpacing(4);
    words->addArrangedSubview(top);
    words->addArrangedSubview(title);
    words->addArrangedSubview(opening);

    mark_ = new EarningsRecordedMark(theme);
    mark_->setHidden(!row_.isRecorded);
    auto* chevron = new PelloraUI::PelloraSymbolView(theme, PelloraUI::PelloraSymbol::chevron,
                                                     PelloraUI::PelloraSymbolSize::small, &ColorTokens::textMuted);
    auto* content = new ui::StackView;
    content->setAxis(ui::StackView::Axis::horizontal);
    content->setAlignment(ui::StackView::Alignment::center);
    content->setSpacing(12);
    content->addArrangedSubview(words);
    content->addArrangedSubview(mark_);
    content->addArrangedSubview(chevron);
    content->setFlexibleView(words);

    card_ = new PelloraUI::PelloraCardView(theme, PelloraUI::PelloraCardView::Style::plain, content,
                                           PelloraUI::PelloraCardView::standardInsets());
    card_->setParent(this);
    // Every press reaches the row itself.
    card_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibilityIdentifier(QStringLiteral("earnings.scripts.row.") + row_.tile.id);
    setPrimaryAction(std::move(onTap));
}

// Built from the value and not from the labels, so the length is spoken in its own wording instead
// of the capitals on screen. A new script not yet recorded reads as title, length, new, opening.
QString EarningsScriptRow::accessibilityLabel() const
{
    QStringList parts{row_.tile.title, row_.tile.lengthLabel};
    if (row_.isNew)
        parts << EarningsWording::newPill();
    parts << row_.tile.opening;
    if (row_.isRecorded)
        parts << EarningsWording::recordedLabel();
    return parts.join(QStringLiteral(", "));
}

// Const because sizeThatFits calls it; it changes the stack behind the pointer, not the row's own
// fields. The comparison relies on the size categories being ordered from small to large.
void EarningsScriptRow::fitTextSize() const
{
    const bool large = ui::traitCollection(this).preferredContentSizeCategory >= ui::ContentSizeCategory::accessibilityMedium;
    const auto axis = large ? ui::StackView::Axis::vertical : ui::StackView::Axis::horizontal;
    // Axis and alignment are always set as a pair, here and in the constructor, so an equal axis
    // means there is nothing to change.
    if (top_->axis() == axis)
        return;
    top_->setAxis(axis);
    top_->setAlignment(large ? ui::StackView::Alignment::leading : ui::StackView::Alignment::center);
}

QSizeF EarningsScriptRow::sizeThatFits(const QSizeF& size) const
{
    // The direction must be settled before measuring, or the height would belong to the other
    // arrangement.
    fitTextSize();
    return card_->sizeThatFits(size);
}

void EarningsScriptRow::layoutSubviews()
{
    fitTextSize();
    ui::setFrame(card_, QRectF(0, 0, width(), height()));
}

void EarningsScriptRow::stateDidChange() { card_->setAlpha(isHighlighted() ? pressedAlpha : 1.0); }

} // namespace Pellora
