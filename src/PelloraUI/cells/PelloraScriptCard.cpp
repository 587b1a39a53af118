#include "PelloraUI/cells/PelloraScriptCard.h"

#include "design-system/YDDesignSystem/Metrics.h"

#include <QRegularExpression>
#include <cmath>

namespace PelloraUI {

PelloraScriptCard::PelloraScriptCard(const ComponentTheme& theme, const QString& title, const QString& buttonTitle,
                                     std::function<void()> buttonAction)
    : header_(PelloraSectionHeader::inCard(theme, title,
                                           new PelloraButton(theme, buttonTitle, std::nullopt,
                                                             PelloraButton::Treatment::text, PelloraButton::Size::small,
                                                             std::move(buttonAction)))),
      lines_(new PelloraLabel(theme, PelloraType::Style::spoken, &ColorTokens::textPrimary)),
      note_(new PelloraLabel(theme, PelloraType::Style::footnote, &ColorTokens::textSecondary)),
      stack_(new ui::StackView), card_(nullptr)
{
    setHeightFollowsWidth();
    lines_->setNumberOfLines(lineLimit);
    stack_->setSpacing(YDDesignSystem::spacing().quarter);
    stack_->addArrangedSubview(header_);
    stack_->addArrangedSubview(lines_);
    stack_->addArrangedSubview(note_);
    card_ = new PelloraCardView(theme, PelloraCardView::Style::plain, stack_, PelloraCardView::standardInsets());
    card_->setParent(this);
}

QString PelloraScriptCard::firstLines(const QString& text)
{
    // Line feed, vertical tab, form feed, carriage return (a CR LF pair is one break),
    // next line, line separator, paragraph separator.
    static const QRegularExpression breaks(QStringLiteral("\r\n|[\n\v\f\r\u0085\u2028\u2029]"));
    QStringList kept;
    for (const QString& piece : text.split(breaks, Qt::SkipEmptyParts)) {
        kept << piece;
        if (kept.size() == lineLimit)
            break;
    }
    return kept.join(QLatin1Char('\n'));
}

void PelloraScriptCard::update(const std::optional<QString>& lines, const QString& buttonTitle, const QString& note)
{
    if (PelloraButton* button = header_->button())
        button->setTitle(buttonTitle);
    if (lines) {
        lines_->setText(firstLines(*lines));
        lines_->show();
    } else {
        lines_->setText(std::nullopt);
        lines_->hide();
    }
    note_->setText(note);
    stack_->setNeedsLayout();
    card_->updateGeometry();
    updateGeometry();
    setNeedsLayout();
}

} // namespace PelloraUI
