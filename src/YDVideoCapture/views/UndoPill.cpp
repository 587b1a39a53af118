/*
 * Lays out a notice text with a button at its right end and passes the button's tap on through
 * onUndo. sizeThatFits and layoutSubviews use the same spacing constants and must stay in step, or
 * the text no longer gets the width it asked for.
 */
#include "YDVideoCapture/views/UndoPill.h"

namespace YDVideoCapture {

namespace {
constexpr double kHeight = 44;
constexpr double kUndoLeading = 16;
constexpr double kUndoGap = 12;
constexpr double kTrailing = 5;
} // namespace

UndoPill::UndoPill(QWidget* parent) : ui::View(parent), label_(new ui::Label({}, this)), undo_(new LookButton(this))
{
    undo_->setAccessibilityIdentifier(QStringLiteral("recording.undo"));
    undo_->setPrimaryAction([this] { onUndo.send(); });
}

void UndoPill::setUp(const RecordingTheme& theme)
{
    setBackgroundColor(theme.appearance.note);
    setCornerRadius(22);
    setContinuousCorners(true);
    label_->setFont(ui::systemFont(14, QFont::Medium));
    label_->setTextColor(Qt::white);
    undo_->setLook({.title = QStringLiteral("Undo"),
                    .font = ui::systemFont(14, QFont::DemiBold),
                    .foreground = Qt::black,
                    .background = Qt::white,
                    .capsule = true,
                    .backgroundInsets = {5, 0, 5, 0},
                    .contentInsets = {6, 14, 6, 14}});
}

QSizeF UndoPill::sizeThatFits(const QSizeF&) const
{
    return {kUndoLeading + label_->textSize(-1).width() + kUndoGap + undo_->sizeThatFits({}).width() + kTrailing, kHeight};
}

void UndoPill::layoutSubviews()
{
    const double button = undo_->sizeThatFits({}).width();
    ui::setFrame(undo_, QRectF(width() - kTrailing - button, 0, button, height()));
    // With a 60 wide button, a 120 wide text asks for 16 + 120 + 12 + 60 + 5 = 213 and gets its
    // 120 back here. In a narrower frame the label shrinks, down to 0, and the button keeps its
    // width.
    ui::setFrame(label_, QRectF(kUndoLeading, 0, std::max(0.0, width() - kTrailing - button - kUndoGap - kUndoLeading), height()));
}

} // namespace YDVideoCapture
