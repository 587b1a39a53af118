/*
 * Shows one step as a status disc and a text, both driven by the stored mark. setText() stores the
 * mark and the text, then applyLook() derives the disc colour, the glyph, the spinner, the text
 * colour and the accessibility value from them. The disc and glyph are painted in draw(), while
 * the spinner is a child view placed over the disc.
 */
#include "PelloraUI/forms/PelloraProgressRow.h"

#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/ui/parts/Bundle.h"

#include <QCoreApplication>
#include <QPainter>
#include <cmath>

namespace PelloraUI {

PelloraProgressRow::PelloraProgressRow(const ComponentTheme& theme)
    : colors_(theme.state().colors), spinner_(new PelloraSpinner(theme, PelloraSpinner::Size::small, this)),
      label_(new PelloraLabel(theme, PelloraType::Style::body, &ColorTokens::textPrimary))
{
    label_->setParent(this);
    setIsAccessibilityElement(true);
    // The look is worked out again on a theme change, since the disc colour and the tinted glyph
    // are stored results, not looked up while painting.
    followTheme(this, theme, colors_, [this] { applyLook(); });
}

void PelloraProgressRow::setText(const std::optional<QString>& text, Mark mark)
{
    // Both the mark and the label's text must be in place before applyLook(), which reads them.
    mark_ = mark;
    label_->setText(text);
    applyLook();
    // A new text can wrap to another number of lines, and its frame is centred by its height.
    setNeedsLayout();
}

void PelloraProgressRow::applyLook()
{
    const ui::TraitCollection traits = traitCollection();
    setAccessibilityLabel(label_->text());
    switch (mark_.kind) {
    case Mark::Kind::done:
        disc_ = colors_.accent.qColor(traits);
        // Drawn for the screen's pixel ratio so that it stays sharp, then tinted to stand out on
        // the accent disc.
        glyph_ = tinted(PelloraGlyphs::image(PelloraSymbols::glyph(mark_.symbol), glyphPoints, devicePixelRatioF()),
                        colors_.textOnAccent.qColor(traits));
        glyphShown_ = true;
        spinner_->hide();
        label_->setColor(&ColorTokens::textPrimary);
        // Clears what an earlier state left, so a finished step is not still read out as in
        // progress.
        setAccessibilityValue(QString());
        break;
    case Mark::Kind::working:
        disc_ = colors_.surfaceBgSecondary.qColor(traits);
        // The old image stays in glyph_; this flag is what keeps draw() from painting it.
        glyphShown_ = false;
        spinner_->show();
        label_->setColor(&ColorTokens::textPrimary);
        setAccessibilityValue(QCoreApplication::translate("PelloraProgressRow", "In progress"));
        break;
    case Mark::Kind::waiting:
        disc_ = colors_.surfaceBgSecondary.qColor(traits);
        glyphShown_ = false;
        spinner_->hide();
        label_->setColor(&ColorTokens::textMuted);
        setAccessibilityValue(QCoreApplication::translate("PelloraProgressRow", "Not started"));
        break;
    }
    update();
}

QSizeF PelloraProgressRow::sizeThatFits(const QSizeF& size) const
{
    const double spacing = YDDesignSystem::spacing().threeQuarters;
    const double width = size.width() > 0 ? size.width() : 320;
    // In the default width of 320 with a gap of 12, the text gets 320 - 26 - 12 = 282. A single
    // line of 20 still gives a row of 26, the disc's side; two lines making 44 give 44.
    const double text = label_->sizeThatFits(QSizeF(std::max(1.0, width - discSide - spacing), -1)).height();
    return QSizeF(width, std::max(discSide, text));
}

QSize PelloraProgressRow::sizeHint() const
{
    const QSizeF fits = sizeThatFits(QSizeF(-1, -1));
    return QSize(int(fits.width()), int(std::ceil(fits.height())));
}

void PelloraProgressRow::layoutSubviews()
{
    const double spacing = YDDesignSystem::spacing().threeQuarters;
    const double mid = height() / 2.0;
    const QSize side = spinner_->sizeHint();
    // Centred on the disc that draw() paints at the leading edge: a spinner of 16 starts at 13 - 8
    // = 5. It is placed even while hidden, so it is in position when a step starts running.
    spinner_->setGeometry(int(std::round(discSide / 2 - side.width() / 2.0)), int(std::round(mid - side.height() / 2.0)),
                          side.width(), side.height());
    const double textWidth = std::max(0.0, width() - discSide - spacing);
    const double textHeight = label_->sizeThatFits(QSizeF(textWidth, -1)).height();
    ui::setFrame(label_, QRectF(discSide + spacing, mid - textHeight / 2, textWidth, textHeight));
}

void PelloraProgressRow::draw(QPainter& painter)
{
    const QRectF disc(0, height() / 2.0 - discSide / 2, discSide, discSide);
    painter.setPen(Qt::NoPen);
    painter.setBrush(disc_);
    painter.drawEllipse(disc);
    if (!glyphShown_ || glyph_.isNull())
        return;
    // The image's size is in pixels; dividing by its ratio gives points. At a ratio of 2, 26
    // pixels draw 13 points wide.
    const QSizeF side = QSizeF(glyph_.size()) / glyph_.devicePixelRatio();
    painter.drawImage(QRectF(disc.center() - QPointF(side.width() / 2, side.height() / 2), side), glyph_);
}

} // namespace PelloraUI
