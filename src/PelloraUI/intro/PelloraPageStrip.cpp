/*
 * Slides a row of two page names so that the current page's name sits in the middle, and
 * crossfades their colours on the way. progress_ drives it all: 0 centres the under name, 1 the
 * over name. setProgress, setShows and layoutSubviews all end in applyProgress, which derives
 * position, alphas and accessibility state from the stored values. A tap on a name is just sent
 * through onPick_; the strip moves when setProgress is called.
 */
#include "PelloraUI/intro/PelloraPageStrip.h"

#include "platform/ui/Fonts.h"

#include <algorithm>
#include <cmath>

namespace PelloraUI {

PelloraPageName::PelloraPageName(QString text) : text_(std::move(text)), light_(new ui::Label), ink_(new ui::Label)
{
    behaveAsButton();
}

void PelloraPageName::install(const QFont& font)
{
    for (ui::Label* label : {light_, ink_}) {
        label->setText(text_);
        label->setFont(font);
        label->setAlignment(Qt::AlignCenter);
        // The labels cover the control, so they let mouse events through for the press to reach
        // the button.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setParent(this);
        label->show();
    }
    light_->setTextColor(QColor(Qt::white));
    setIsAccessibilityElement(true);
}

void PelloraPageName::setNameFont(const QFont& font)
{
    light_->setFont(font);
    ink_->setFont(font);
}

QSizeF PelloraPageName::sizeThatFits(const QSizeF&) const
{
    // Measuring one label is enough, as both carry the same text and font.
    return QSizeF(ink_->sizeHint().width() + 2 * horizontalPadding, fittingHeight);
}

void PelloraPageName::layoutSubviews()
{
    // Both labels centred on the control.
    for (ui::Label* label : {light_, ink_}) {
        const QSize size = label->sizeHint();
        ui::setFrame(label, QRectF((width() - size.width()) / 2.0, (height() - size.height()) / 2.0, size.width(),
                                   size.height()));
    }
}

PelloraPageStrip::PelloraPageStrip(const ComponentTheme& theme, const QString& overTitle, const QString& underTitle)
    : theme_(theme), overName_(new PelloraPageName(overTitle)), underName_(new PelloraPageName(underTitle)),
      row_(new ui::View), colors_(theme.state().colors)
{
    install();
}

QFont PelloraPageStrip::nameFont() const
{
    QFont font = ui::scaledFont(ui::systemFont(fontSize, QFont::DemiBold), ui::TextStyle::subheadline,
                                traitCollection());
    // pointSizeF() is -1 for a font sized in pixels, so the cap is applied in whichever unit the
    // font uses. It comes after scaling, so large text settings can't grow the names past the
    // maximum.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(std::min(font.pointSizeF(), maximumFontSize));
    else
        font.setPixelSize(std::min(font.pixelSize(), int(std::floor(maximumFontSize))));
    return font;
}

void PelloraPageStrip::install()
{
    row_->setParent(this);
    row_->show();
    overName_->install(nameFont());
    underName_->install(nameFont());
    overName_->addAction(ui::ControlEvent::primaryActionTriggered, [this] { onPick_.send(Side::over); });
    underName_->addAction(ui::ControlEvent::primaryActionTriggered, [this] { onPick_.send(Side::under); });
    overName_->setParent(row_);
    underName_->setParent(row_);
    overName_->show();
    underName_->show();
    followTextSize(this, [this] {
        overName_->setNameFont(nameFont());
        underName_->setNameFont(nameFont());
        setNeedsLayout();
    });
    followTheme(this, theme_, colors_, [this] {
        overName_->ink()->setTextColor(colors_.textPrimary);
        underName_->ink()->setTextColor(colors_.textPrimary);
    });
    applyProgress();
}

void PelloraPageStrip::setProgress(double progress)
{
    progress_ = std::clamp(progress, 0.0, 1.0);
    applyProgress();
}

void PelloraPageStrip::setShows(bool under, bool over)
{
    showsUnder_ = under;
    showsOver_ = over;
    applyProgress();
}

QSize PelloraPageStrip::sizeHint() const { return QSize(240, int(PelloraPageName::fittingHeight)); }

void PelloraPageStrip::layoutSubviews()
{
    const double a = overName_->ink()->sizeHint().width();
    const double b = underName_->ink()->sizeHint().width();
    const double padding = 2 * PelloraPageName::horizontalPadding;
    // Each text counts for at most half the strip's width, so one long name can't push the other
    // arbitrarily far away.
    ui::setFrame(overName_, QRectF(0, 0, std::min(a, width() / 2.0) + padding, height()));
    ui::setFrame(underName_, QRectF(std::min(a, width() / 2.0) + padding + nameGap, 0,
                                    std::min(b, width() / 2.0) + padding, height()));
    // The row's position is computed from the two frames just set, so it must be worked out again
    // here.
    applyProgress();
}

void PelloraPageStrip::applyProgress()
{
    const double p = progress_;
    const QRectF over = ui::frame(overName_), under = ui::frame(underName_);
    const double rowWidth = under.right();
    const double xOver = over.center().x(), xUnder = under.center().x();
    // With centres at 40 and 140 and p = 0.25, x is 40 + 100 * 0.75 = 115; a strip 240 wide then
    // puts the row at 120 - 115 = 5.
    const double x = xOver + (xUnder - xOver) * (1 - p);
    // The point x of the row lands on the strip's middle.
    ui::setFrame(row_, QRectF(width() / 2.0 - x, 0, rowWidth, height()));
    overName_->setAlpha(0.5 + 0.5 * p);
    underName_->setAlpha(1 - 0.5 * p);
    for (PelloraPageName* name : {overName_, underName_}) {
        // White and ink copies lie on top of each other, so opposite alphas blend the name from
        // white at 0 to ink at 1.
        name->light()->setAlpha(1 - p);
        name->ink()->setAlpha(p);
    }
    // Exactly halfway still counts as the under page, so one name is selected at any progress.
    const bool overShown = p > 0.5;
    overName_->setAccessibilityTraits(overShown ? ui::AccessibilityTrait::button | ui::AccessibilityTrait::selected
                                                : ui::AccessibilityTraits(ui::AccessibilityTrait::button));
    underName_->setAccessibilityTraits(overShown ? ui::AccessibilityTraits(ui::AccessibilityTrait::button)
                                                 : ui::AccessibilityTrait::button | ui::AccessibilityTrait::selected);
    // Each side contributes its share if it is shown. With p = 0.25, both sides give 1, under
    // alone 0.75 and over alone 0.25, which also hides the strip from assistive technologies.
    const double alpha = (showsUnder_ ? 1 - p : 0) + (showsOver_ ? p : 0);
    setAlpha(alpha);
    setAccessibilityElementsHidden(alpha < 0.5);
}

QWidget* PelloraPageStrip::hitTest(const QPointF& point)
{
    QWidget* hit = View::hitTest(point);
    // Beside the names, touches reach the views behind the strip.
    if (hit == this || hit == row_)
        return nullptr;
    return hit;
}

} // namespace PelloraUI
