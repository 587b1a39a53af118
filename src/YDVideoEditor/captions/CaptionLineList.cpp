/*
 * Keeps one slot per line, null until that line's widget is made, and stacks the made ones at a
 * fixed step. The first line is the measure: its height gives the row's total height and each
 * line's place. Layout and the scroll view's move and resize events both lead to
 * `makeLinesNearScreen`, which fills the empty slots in reach.
 */
#include "YDVideoEditor/captions/CaptionLineList.h"

#include "platform/ui/ScrollView.h"

#include <QEvent>
#include <algorithm>
#include <cmath>

namespace YDVideoEditor {

CaptionLineList::CaptionLineList(std::size_t count, double spacing, MakeLine makeLine)
    : lines_(count, nullptr), spacing_(spacing), makeLine_(std::move(makeLine))
{
    setHeightFollowsWidth();
    for (std::size_t i = 0; i < std::min(count, initialLines); ++i)
        make(i);
}

std::size_t CaptionLineList::madeCount() const
{
    return std::size_t(std::count_if(lines_.begin(), lines_.end(), [](QWidget* line) { return line != nullptr; }));
}

double CaptionLineList::lineHeight(double width) const
{
    // The first line is always made; the others are shaped as it is.
    if (lines_.empty() || !lines_.front())
        return 0;
    // The height of 1e6 stands for no limit, so only the width shapes the answer.
    if (auto* view = dynamic_cast<ui::View*>(lines_.front()))
        return std::ceil(view->sizeThatFits(QSizeF(width, 1e6)).height());
    return lines_.front()->sizeHint().height();
}

QSizeF CaptionLineList::sizeThatFits(const QSizeF& size) const
{
    if (lines_.empty())
        return QSizeF(size.width(), 0);
    const double n = double(lines_.size());
    // There is one gap fewer than there are lines: 3 lines of 40 with a spacing of 12 take 3 * 40
    // + 2 * 12 = 144.
    return QSizeF(size.width(), n * lineHeight(size.width()) + (n - 1) * spacing_);
}

void CaptionLineList::layoutSubviews()
{
    watchScrolling();
    const double h = lineHeight(width());
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i])
            place(i, h);
    makeLinesNearScreen();
}

bool CaptionLineList::eventFilter(QObject* watched, QEvent* event)
{
    if (scrollView_ && (watched == scrollView_->contentView() || watched == scrollView_.data()) &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        makeLinesNearScreen();
    return ui::View::eventFilter(watched, event);
}

void CaptionLineList::watchScrolling()
{
    ui::ScrollView* found = nullptr;
    for (QWidget* up = parentWidget(); up && !found; up = up->parentWidget())
        found = dynamic_cast<ui::ScrollView*>(up);
    // Also covers finding none when none was watched. With the same scroll view as before, the
    // filters already in place stay as they are.
    if (found == scrollView_.data())
        return;
    // The filters come off the old scroll view before the pointer changes, or its movements would
    // still reach this row.
    if (scrollView_) {
        scrollView_->removeEventFilter(this);
        scrollView_->contentView()->removeEventFilter(this);
    }
    scrollView_ = found;
    if (found) {
        // Scrolling moves the content view; a taller or shorter sheet resizes the scroll view.
        found->installEventFilter(this);
        found->contentView()->installEventFilter(this);
    }
}

void CaptionLineList::makeLinesNearScreen()
{
    // A row taken out of its panel (the tab rebuilt) no longer follows that scroll view.
    if (scrollView_ && !scrollView_->isAncestorOf(this))
        watchScrolling();
    if (!scrollView_ || lines_.empty() || width() <= 0)
        return;
    const double step = lineHeight(width()) + spacing_;
    if (step <= 0)
        return;
    // The scroll view's bounds in this row's coordinates, and a screen more either way,
    // so a flick finds its lines made.
    const double top = mapFrom(scrollView_, QPoint(0, 0)).y();
    const double screen = scrollView_->height();
    const double from = top - screen;
    const double to = top + 2 * screen;
    if (to < 0 || from > height())
        return;
    const auto first = std::size_t(std::max(0.0, std::floor(from / step)));
    const auto last = std::min(lines_.size() - 1, std::size_t(std::max(0.0, std::floor(to / step))));
    for (std::size_t i = first; i <= last; ++i) {
        if (!lines_[i]) {
            make(i);
            // `step` includes the gap, so taking it off gives back the line height without
            // measuring the first line again.
            place(i, step - spacing_);
        }
    }
}

void CaptionLineList::make(std::size_t index)
{
    // Callers come here only for an empty slot; a second call for one index would lose the pointer
    // to the widget already shown.
    lines_[index] = makeLine_(index);
    ui::addSubview(this, lines_[index]);
}

void CaptionLineList::place(std::size_t index, double lineHeight)
{
    ui::setFrame(lines_[index], QRectF(0, double(index) * (lineHeight + spacing_), width(), lineHeight));
}

} // namespace YDVideoEditor
