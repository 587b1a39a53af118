/*
 * Shows the recording lengths as labels on a sliding row above a fixed white pill. A Placement is
 * turned into a Look, which holds plain numbers for the alphas and the row's position, and apply()
 * writes a blend of two Looks to the views. Showing at once, animating and laying out all end in
 * that same blend, so the last placement shown decides what is seen.
 */
#include "YDVideoCapture/views/LengthStripView.h"

namespace YDVideoCapture {

QString LengthStripView::text(RecordingLength length)
{
    switch (length) {
    case RecordingLength::free:
        return QStringLiteral("Free");
    case RecordingLength::fifteen:
        return QStringLiteral("15s");
    case RecordingLength::thirty:
        return QStringLiteral("30s");
    case RecordingLength::sixty:
        return QStringLiteral("60s");
    case RecordingLength::threeMinutes:
        return QStringLiteral("3m");
    case RecordingLength::tenMinutes:
        return QStringLiteral("10m");
    }
    return {};
}

// The pill is created before the row, so as an earlier sibling it lies beneath the labels. The
// labels are children of the row, so moving the row moves all six.
LengthStripView::LengthStripView(QWidget* parent) : ui::View(parent), pill_(new ui::View(this)), row_(new ui::View(this))
{
    // The index is cast to the length, so the enumerators' values have to run from 0 to 5 in the
    // order the labels are to appear.
    for (int i = 0; i < 6; ++i)
        labels_[std::size_t(i)] = new ui::Label(text(RecordingLength(i)), row_);
}

void LengthStripView::setUp()
{
    setUserInteractionEnabled(false);
    setAccessibilityElementsHidden(true);
    pill_->setBackgroundColor(Qt::white);
    pill_->setCornerRadius(15);
    pill_->setContinuousCorners(true);
    pill_->setAlpha(0);
    for (ui::Label* label : labels_) {
        label->setFont(ui::systemFont(15, QFont::DemiBold));
        label->setAlignment(Qt::AlignCenter);
        label->setAlpha(0);
        label->setIsAccessibilityElement(false);
    }
    apply();
}

void LengthStripView::show(const Placement& placement, std::optional<ui::Animation> animation)
{
    // The starting look has to be taken before placement_ is overwritten, or both ends of the
    // blend would be equal and nothing would move.
    const Look from = look(placement_);
    placement_ = placement;
    const Look to = look(placement_);
    if (!animation) {
        // A blend still running would go on writing its own alphas and row position over the look
        // applied here.
        ui::stopAnimation(this, "strip");
        apply();
        return;
    }
    ui::animate(this, "strip", *animation, [this, from, to](double t) { apply(from, to, t); });
}

LengthStripView::Look LengthStripView::look(const Placement& placement) const
{
    Look look;
    const Mode mode = placement.mode;
    for (int i = 0; i < 6; ++i) {
        const bool onPill = i == placement.highlighted;
        look.alphas[std::size_t(i)] = mode == Mode::hidden ? 0 : mode == Mode::picking ? 1 : (onPill ? 1 : 0);
    }
    look.pill = mode == Mode::hidden ? 0 : 1;
    // Puts the centre of label `base` at the view's centre plus the offset. With width 360, base 3
    // and offset -20 the row starts at 160 - 224 = -64, and label 3 is centred at -64 + 224 = 160.
    look.rowX = placement.offset + width() / 2 - (placement.base * spacing + spacing / 2);
    return look;
}

void LengthStripView::apply()
{
    const Look now = look(placement_);
    apply(now, now, 1);
}

void LengthStripView::apply(const Look& from, const Look& to, double t)
{
    const Mode mode = placement_.mode;
    for (int i = 0; i < 6; ++i) {
        ui::Label* label = labels_[std::size_t(i)];
        const bool onPill = i == placement_.highlighted;
        // Colours come from the new placement and don't blend: they switch on the first step,
        // while alphas and position follow t.
        label->setTextColor(mode != Mode::hidden && onPill ? QColor(Qt::black) : QColor(Qt::white));
        label->setAlpha(ui::lerp(from.alphas[std::size_t(i)], to.alphas[std::size_t(i)], t));
    }
    pill_->setAlpha(ui::lerp(from.pill, to.pill, t));
    ui::setFrame(row_, QRectF(ui::lerp(from.rowX, to.rowX, t), 0, 6 * spacing, height()));
}

void LengthStripView::layoutSubviews()
{
    ui::setFrame(pill_, QRectF(width() / 2 - 29, 0, 58, height()));
    for (int i = 0; i < 6; ++i)
        ui::setFrame(labels_[std::size_t(i)], QRectF(i * spacing, 0, spacing, height()));
    // rowX depends on the width, so a resize has to place the row again.
    apply();
}

} // namespace YDVideoCapture
