/*
 * Draws one saved script as a title, an optional second text and an optional mark at the right.
 * show() fills the labels and hides the ones that do not apply; measuring, layout and the spoken
 * label then read that hidden state instead of keeping flags of their own. sizeThatFits and
 * layoutSubviews both take the text's width from textWidth, so the text wraps in the frame as it
 * did when measured.
 */
#include "YDScripts/saved/SavedScriptCell.h"

#include "YDScripts/ScriptsWords.h"
#include "YDScripts/views/PaddedLabel.h"

#include <algorithm>

namespace YDScripts {

SavedScriptCell::SavedScriptCell(const ScriptsStyle& style)
    : style_(style),
      text_(new ui::Label),
      secondary_(new ui::Label),
      used_(new PaddedLabel(style_, style_.colors.background, style_.colors.link))
{
    setBackgroundColor(style_.colors.surface);
    setCornerRadius(style_.cornerRadius);
    text_->setFont(style_.fonts.footnote);
    text_->setTextColor(style_.colors.secondaryText);
    text_->setNumberOfLines(0);
    text_->setAdjustsFontForContentSizeCategory(true, ui::TextStyle::footnote);
    secondary_->setFont(style_.fonts.speech);
    secondary_->setTextColor(style_.colors.text);
    secondary_->setNumberOfLines(2);
    secondary_->setAdjustsFontForContentSizeCategory(true, style_.textStyle(style_.fonts.speech));
    used_->setText(ScriptsWords::used());
    used_->hide();
    for (QWidget* part : std::initializer_list<QWidget*>{text_, secondary_, used_}) {
        ui::addSubview(this, part);
        // Mouse events pass through the labels to the cell, which would otherwise not get a press
        // that lands on the text.
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    setAccessibilityTraits(ui::AccessibilityTrait::button);
}

void SavedScriptCell::show(const ScriptSummary& script, bool used)
{
    QString title = script.origin == ScriptOrigin::remixed ? ScriptsWords::remix() : script.framework.name;
    if (script.estimatedSeconds)
        title += QStringLiteral(" · ") + ScriptsWords::clock(*script.estimatedSeconds);
    text_->setText(title);
    secondary_->setText(script.hook.value_or(QString()));
    // Presence decides, not length: a hook that is present but empty still keeps its line and the
    // gap above it.
    secondary_->setHidden(!script.hook);
    used_->setHidden(!used);
    setAccessibilityIdentifier(QStringLiteral("scripts.saved.") + script.id.toString(QUuid::WithoutBraces).toLower());
    setNeedsLayout();
}

QString SavedScriptCell::accessibilityLabel() const
{
    QStringList parts{text_->text()};
    if (!secondary_->isHidden())
        parts.push_back(secondary_->text());
    if (!used_->isHidden())
        parts.push_back(used_->text());
    return parts.join(QStringLiteral(", "));
}

double SavedScriptCell::textWidth(double width) const
{
    // At width 320 the text gets 320 - 32 = 288; with a mark 50 wide it gets 288 - 50 - 8 = 230.
    // The floor of 1 keeps a very narrow cell from measuring with a zero or negative width.
    double room = width - 2 * horizontalInset;
    if (!used_->isHidden())
        room -= used_->sizeThatFits(QSizeF()).width() + accessoryGap;
    return std::max(1.0, room);
}

QSizeF SavedScriptCell::sizeThatFits(const QSizeF& size) const
{
    const double width = size.width() > 0 ? size.width() : 320;
    const double room = textWidth(width);
    double height = text_->sizeThatFits(QSizeF(room, 0)).height();
    if (!secondary_->isHidden())
        height += textGap + secondary_->sizeThatFits(QSizeF(room, 0)).height();
    // The mark stands beside the text, so the taller of the two counts, not their sum. Texts 16
    // and 40 high give 16 + 4 + 40 = 60, and with the insets a row of 82.
    if (!used_->isHidden())
        height = std::max(height, used_->sizeThatFits(QSizeF()).height());
    return QSizeF(width, std::ceil(height + 2 * verticalInset));
}

void SavedScriptCell::layoutSubviews()
{
    const double room = textWidth(bounds().width());
    const double textHeight = text_->sizeThatFits(QSizeF(room, 0)).height();
    ui::setFrame(text_, QRectF(horizontalInset, verticalInset, room, textHeight));
    if (!secondary_->isHidden()) {
        const double height = secondary_->sizeThatFits(QSizeF(room, 0)).height();
        ui::setFrame(secondary_, QRectF(horizontalInset, verticalInset + textHeight + textGap, room, height));
    }
    if (!used_->isHidden()) {
        // Centred on the whole cell, not on the title. In a 320 by 82 cell a 50 by 20 mark sits at
        // x 254, y 31; the text ends at 246, which leaves accessoryGap between them.
        const QSizeF mark = used_->sizeThatFits(QSizeF());
        ui::setFrame(used_, QRectF(bounds().width() - horizontalInset - mark.width(),
                                   (bounds().height() - mark.height()) / 2, mark.width(), mark.height()));
    }
}

void SavedScriptCell::updateConfiguration() { setAlpha(isHighlighted() ? 0.7 : 1.0); }

} // namespace YDScripts
