#include "YDVideoEditor/script-panels/ScriptRowsView.h"

#include "platform/ui/Animator.h"
#include "platform/ui/Gestures.h"
#include "platform/ui/ScrollView.h"

#include <QEvent>
#include <algorithm>

namespace YDVideoEditor {

namespace {

// Rows are made within half a screen of the visible part and dropped beyond a screen
// and a half; without a visible part (a panel not on screen) at most this many stay.
constexpr double makeMargin = 0.5;
constexpr double dropMargin = 1.5;
constexpr int offscreenRows = 64;

} // namespace

ScriptRowsView::ScriptRowsView(QWidget* parent) : ui::View(parent) {}

ScriptRowsView::~ScriptRowsView()
{
    if (watched_)
        watched_->removeEventFilter(this);
    if (watchedContent_)
        watchedContent_->removeEventFilter(this);
}

void ScriptRowsView::reload(Source source)
{
    // A row may be the one whose tap led here: it goes once its event is over.
    for (const auto& row : rows_)
        if (row) {
            row->hide();
            row->deleteLater();
        }
    source_ = std::move(source);
    rows_.assign(std::size_t(std::max(0, source_.count)), nullptr);
    heights_.clear();
    tops_.clear();
    measuredWidth_ = -1;
    updateGeometry();
    setNeedsLayout();
}

void ScriptRowsView::measure(double width) const
{
    if (width == measuredWidth_ && tops_.size() == rows_.size() + 1)
        return;
    measuredWidth_ = width;
    heights_.resize(rows_.size());
    tops_.resize(rows_.size() + 1);
    double y = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        heights_[i] = source_.height && width > 0 ? source_.height(int(i), width) : 44;
        tops_[i] = y;
        y += heights_[i];
    }
    tops_[rows_.size()] = y;
}

bool ScriptRowsView::remeasure(int index)
{
    if (index < 0 || std::size_t(index) >= rows_.size() || measuredWidth_ <= 0 || !source_.height
        || heights_.size() != rows_.size())
        return false;
    const double height = source_.height(index, measuredWidth_);
    if (height == heights_[std::size_t(index)])
        return false;
    heights_[std::size_t(index)] = height;
    for (std::size_t i = std::size_t(index); i < rows_.size(); ++i)
        tops_[i + 1] = tops_[i] + heights_[i];
    updateGeometry();
    return true;
}

QSizeF ScriptRowsView::sizeThatFits(const QSizeF& size) const
{
    // A natural size asked for without a width: every row at its least, measuring nothing.
    if (size.width() <= 0)
        return {0, 44.0 * double(rows_.size())};
    measure(size.width());
    return {size.width(), tops_.back()};
}

QRectF ScriptRowsView::rowFrame(int index) const
{
    measure(width());
    const auto i = std::size_t(index);
    return {0, tops_[i], double(width()), heights_[i]};
}

int ScriptRowsView::madeCount() const
{
    return int(std::count_if(rows_.begin(), rows_.end(), [](const auto& row) { return !row.isNull(); }));
}

ScriptLineRow* ScriptRowsView::row(int index)
{
    if (index < 0 || std::size_t(index) >= rows_.size())
        return nullptr;
    auto& slot = rows_[std::size_t(index)];
    if (slot)
        return slot;
    ScriptLineRow* made = source_.make ? source_.make(index) : nullptr;
    if (!made)
        return nullptr;
    made->setParent(this);
    slot = made;
    // Placed now when the rows are measured at this width; otherwise the next layout does.
    if (width() > 0 && width() == measuredWidth_)
        ui::setFrame(made, rowFrame(index));
    made->show();
    if (visibleRect().isEmpty() && madeCount() > offscreenRows)
        for (int i = 0; i < int(rows_.size()); ++i)
            if (i != index)
                drop(i);
    return made;
}

void ScriptRowsView::drop(int index)
{
    auto& slot = rows_[std::size_t(index)];
    if (!slot)
        return;
    slot->hide();
    slot->deleteLater();
    slot = nullptr;
}

// The part of the view inside every view around it, up to the scroll view that shows it
// (or the window): a sheet sliding in moves the scroll view, not what it shows.
QRectF ScriptRowsView::visibleRect() const
{
    QRect visible = rect();
    for (const QWidget* around = parentWidget(); around && !visible.isEmpty(); around = around->parentWidget()) {
        visible &= QRect(mapFrom(around, QPoint(0, 0)), around->size());
        if (around->isWindow() || dynamic_cast<const ui::ScrollView*>(around))
            break;
    }
    return QRectF(visible);
}

void ScriptRowsView::watchScrolling()
{
    ui::ScrollView* scroll = nullptr;
    for (QWidget* around = parentWidget(); around && !scroll; around = around->parentWidget())
        scroll = dynamic_cast<ui::ScrollView*>(around);
    if (scroll == watched_)
        return;
    if (watched_) {
        watched_->removeEventFilter(this);
        if (watchedContent_)
            watchedContent_->removeEventFilter(this);
    }
    watched_ = scroll;
    watchedContent_ = scroll ? scroll->contentView() : nullptr;
    if (scroll) {
        scroll->installEventFilter(this);
        watchedContent_->installEventFilter(this);
    }
}

bool ScriptRowsView::eventFilter(QObject* watched, QEvent* event)
{
    // The scroll view moves its content view as it scrolls, and may grow taller.
    if ((watched == watchedContent_ && event->type() == QEvent::Move)
        || (watched == watched_ && event->type() == QEvent::Resize))
        layoutRows();
    return ui::View::eventFilter(watched, event);
}

void ScriptRowsView::layoutRows()
{
    watchScrolling();
    if (rows_.empty() || width() <= 0)
        return;
    measure(width());
    const QRectF visible = visibleRect();
    if (visible.isEmpty())
        return;
    const double screen = visible.height();
    const auto indexAt = [this](double y) {
        const auto it = std::upper_bound(tops_.begin(), tops_.end() - 1, y);
        return std::max(0, int(it - tops_.begin()) - 1);
    };
    const int makeFrom = indexAt(visible.top() - makeMargin * screen);
    const int makeTo = indexAt(visible.bottom() + makeMargin * screen);
    const int keepFrom = indexAt(visible.top() - dropMargin * screen);
    const int keepTo = indexAt(visible.bottom() + dropMargin * screen);
    for (int i = 0; i < int(rows_.size()); ++i) {
        if (i < keepFrom || i > keepTo) {
            drop(i);
            continue;
        }
        if (i >= makeFrom && i <= makeTo)
            row(i);
        if (ScriptLineRow* made = rows_[std::size_t(i)])
            ui::setFrame(made, rowFrame(i));
    }
}

} // namespace YDVideoEditor
