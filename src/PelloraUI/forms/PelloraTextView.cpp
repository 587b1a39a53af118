#include "PelloraUI/forms/PelloraTextView.h"

#include "PelloraUI/controls/PelloraEntryStyle.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/Fonts.h"

namespace PelloraUI {

PelloraTextView::PelloraTextView(const ComponentTheme& theme, QString placeholder)
    : placeholder_(std::move(placeholder)), colors_(theme.state().colors), editor_(new QPlainTextEdit(this))
{
    setCornerRadius(cornerRadius);
    setContinuousCorners(true);
    editor_->setAccessibleName(placeholder_);
    // The platform editor draws its placeholder exactly while it is empty.
    editor_->setPlaceholderText(placeholder_);
    editor_->document()->setDocumentMargin(0);
    // Tab goes on to the next control, as in every other field of a form: a note or a
    // script has no use for a tab character, and keys alone could not leave the box.
    editor_->setTabChangesFocus(true);
    followTextSize(this, [this] { applyLook(); });
    followTheme(this, theme, colors_, [this] { applyLook(); });
}

void PelloraTextView::setText(const QString& text) { editor_->setPlainText(text); }

QFont PelloraTextView::font() const
{
    return ui::systemFont(ui::scaledValue(17, ui::TextStyle::body, traitCollection().preferredContentSizeCategory));
}

void PelloraTextView::applyLook()
{
    const ui::TraitCollection traits = traitCollection();
    setBackgroundColor(colors_.surfaceBg);
    YDDesignSystem::applyShadow(*this, PelloraElevation::card(colors_), traits);
    applyEntryStyle(editor_, PelloraEntryStyle{font(), colors_.textPrimary.qColor(traits),
                                               PelloraColors::tint(colors_).qColor(traits),
                                               colors_.textMuted.qColor(traits)});
}

void PelloraTextView::layoutSubviews()
{
    // The text starts 12 points down and 8 in, where the placeholder shows too.
    const double vertical = YDDesignSystem::spacing().threeQuarters, horizontal = YDDesignSystem::spacing().half;
    ui::setFrame(editor_, bounds().adjusted(horizontal, vertical, -horizontal, -vertical));
    ui::Shadow shadow = layerShadow();
    QPainterPath path;
    path.addRoundedRect(bounds(), cornerRadius, cornerRadius);
    shadow.path = path;
    setLayerShadow(shadow);
}

} // namespace PelloraUI
