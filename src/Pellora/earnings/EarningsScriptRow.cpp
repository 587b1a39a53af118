#include "Pellora/earnings/EarningsScriptRow.h"

#include "Pellora/earnings/EarningsPill.h"
#include "Pellora/earnings/EarningsWording.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/controls/PelloraSymbolView.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/StackView.h"

#include <QPainter>

namespace Pellora {

using PelloraUI::ColorTokens;
using PelloraUI::PelloraLabel;
namespace PelloraType = PelloraUI::PelloraType;

EarningsRecordedMark::EarningsRecordedMark(const PelloraUI::ComponentTheme& theme)
    : check_(new PelloraUI::PelloraSymbolView(theme, PelloraUI::PelloraSymbol::check, PelloraUI::PelloraSymbolSize::small,
                                              PelloraUI::ColorKey::kit(QStringLiteral("pellora.onReadyWash"))))
{
    check_->setParent(this);
    resize(int(side), int(side));
    themeSubscription_ = theme.bindToView<EarningsRecordedMark>(this, [](EarningsRecordedMark* mark,
                                                                         const YDDesignSystem::ThemeState& state) {
        mark->wash_ = PelloraUI::PelloraColors::readyWash(state.colors).qColor();
        mark->update();
    });
}

void EarningsRecordedMark::layoutSubviews() { ui::setFrame(check_, QRectF(0, 0, width(), height())); }

void EarningsRecordedMark::draw(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(wash_);
    painter.drawEllipse(QRectF(0, 0, side, side));
}

EarningsScriptRow::EarningsScriptRow(const PelloraUI::ComponentTheme& theme, EarningsScriptsViewModel::Row row,
                                     std::function<void()> onTap)
    : row_(std::move(row))
{
    auto* length = new PelloraLabel(theme, PelloraType::Style::captionStrong, &ColorTokens::textSecondary);
    length->setText(QLocale().toUpper(row_.tile.length));
    pill_ = new EarningsPill(theme, EarningsPill::Tone::highlighter, QLocale().toUpper(EarningsWording::newPill()));
    pill_->setHidden(!row_.isNew);
    auto* rest = new ui::View;
    auto* top = new ui::StackView;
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

QSizeF EarningsScriptRow::sizeThatFits(const QSizeF& size) const { return card_->sizeThatFits(size); }

void EarningsScriptRow::layoutSubviews() { ui::setFrame(card_, QRectF(0, 0, width(), height())); }

void EarningsScriptRow::stateDidChange() { card_->setAlpha(isHighlighted() ? pressedAlpha : 1.0); }

} // namespace Pellora
