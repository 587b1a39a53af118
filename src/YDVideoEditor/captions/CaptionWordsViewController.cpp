/*
 * Shows one editable row per caption line and passes changed texts to the owner. reload pulls the
 * lines into snapshot_ and fits the cells to them, so that row i of one belongs to row i of the
 * other. When a field ends editing, commitRow compares it with the snapshot, calls onCommit and
 * reloads. done takes the focus away first, so a pending edit follows that same path before the
 * dismissal.
 */
#include "YDVideoEditor/captions/CaptionWordsViewController.h"

#include "edit-model/YDVideoEditModel/edits/TimelineWords.h"
#include "YDVideoEditor/host/EditorFormatting.h"
#include "platform/ui/LifeToken.h"

#include <QApplication>
#include <QPointer>
#include <cmath>

namespace YDVideoEditor {

using YDVideoEditModel::CaptionLine;

namespace {

// Used both to fill a field and to test it for changes, so an untouched row compares equal.
QString lineText(const CaptionLine& line) { return YDVideoEditModel::TimelineWord::joinedText(line.words); }

// A row's places, in points: the time from the leading edge, the field after it up to the
// trailing edge, both as tall as the row less its padding above and below.
struct CaptionLineCellMetrics {
    double contentHeight = 44;
    double verticalPadding = 6;
    double leadingInset = 20;
    double timeToField = 12;
    double trailingInset = 16;
};

constexpr CaptionLineCellMetrics captionLineCellMetrics;

} // namespace

CaptionLineCell::CaptionLineCell(QWidget* parent) : ui::View(parent) { setHeightFollowsWidth(); }

void CaptionLineCell::configure(const QString& time, const QString& text, const EditorTheme& theme)
{
    // The subviews are built and themed by the first call only. Later calls change just the texts,
    // so another theme passed to a built cell has no effect.
    if (!built_) {
        built_ = true;
        setBackgroundColor(theme.colors().surface);
        timeLabel_ = new ui::Label(QString(), this);
        timeLabel_->setFont(theme.monospacedDigitsFont(12, QFont::Medium));
        timeLabel_->setTextColor(theme.colors().textTertiary);
        field_ = new ui::TextField(this);
        field_->setFont(theme.scaledFont(
            ui::TextStyle::body, [&theme](double p) { return theme.uiFont(p, QFont::Normal); }, traitCollection()));
        field_->setUsesSystemColors(false);
        field_->setFrame(false);
        QPalette palette = field_->palette();
        palette.setColor(QPalette::Base, Qt::transparent);
        palette.setColor(QPalette::Text, theme.colors().textPrimary.qColor(traitCollection()));
        palette.setColor(QPalette::Highlight, theme.colors().accent.qColor(traitCollection()));
        field_->setPalette(palette);
        field_->setReturnKeyType(ui::ReturnKeyType::done);
        field_->setClearButtonMode(ui::TextFieldViewMode::whileEditing);
    }
    timeLabel_->setText(time);
    field_->setText(text);
    field_->setAccessibleName(QStringLiteral("Caption at ") + time);
}

QSizeF CaptionLineCell::sizeThatFits(const QSizeF& size) const
{
    const CaptionLineCellMetrics& m = captionLineCellMetrics;
    // The same for any text or width: 44 + 2 * 6 = 56 points.
    return QSizeF(size.width(), m.contentHeight + 2 * m.verticalPadding);
}

void CaptionLineCell::layoutSubviews()
{
    // A layout may come before the first configure, when both subviews are still null.
    if (!built_)
        return;
    const CaptionLineCellMetrics& m = captionLineCellMetrics;
    const double timeWidth = timeLabel_->sizeThatFits(QSizeF(-1, 1e6)).width();
    const double h = height() - 2 * m.verticalPadding;
    ui::setFrame(timeLabel_, QRectF(m.leadingInset, m.verticalPadding, timeWidth, h));
    // The field takes what the time leaves. In a row 375 wide with a time 40 wide it starts at 20
    // + 40 + 12 = 72 and is 375 - 72 - 16 = 287 wide. A row too narrow gives zero, not a negative
    // width.
    ui::setFrame(field_, QRectF(m.leadingInset + timeWidth + m.timeToField, m.verticalPadding,
                                std::max(0.0, width() - m.leadingInset - timeWidth - m.timeToField - m.trailingInset),
                                h));
}

CaptionWordsViewController::CaptionWordsViewController(EditorTheme theme) : theme_(std::move(theme))
{
    navigationItem().title = QStringLiteral("Edit words");
}

CaptionWordsViewController::~CaptionWordsViewController() = default;

void CaptionWordsViewController::loadView()
{
    setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::dark);
    auto* root = new ui::LayoutCallbackView();
    root->setBackgroundColor(theme_.colors().surface);
    scroll_ = new ui::ScrollView(root);
    scroll_->setBackgroundColor(theme_.colors().surface);
    scroll_->setKeyboardDismissMode(ui::KeyboardDismissMode::interactive);
    stack_ = new ui::StackView(scroll_->contentView());
    stack_->setAxis(ui::StackView::Axis::vertical);
    // The stack's height is measured at the root's width, and the same height becomes the
    // scrollable content's, so the last row can be reached.
    root->onLayout = [this, root] {
        ui::setFrame(scroll_, root->bounds());
        const double h = ui::fittingSize(stack_, root->width()).height();
        ui::setFrame(stack_, QRectF(0, 0, root->width(), h));
        scroll_->setContentSize(QSizeF(root->width(), h));
    };
    setView(root);
    auto doneItem = std::make_shared<ui::BarButtonItem>();
    doneItem->title = QStringLiteral("Done");
    doneItem->style = ui::BarButtonItem::Style::done;
    doneItem->primaryAction = ui::guarded(this, [this] {
        done();
    });
    navigationItem().rightBarButtonItems = {doneItem};
    // Comes after setView, because reload stops short of the cells while no view is loaded.
    reload();
}

void CaptionWordsViewController::reload()
{
    // The snapshot is refreshed even without a view; an empty callback counts as no lines.
    snapshot_ = lines ? lines() : std::vector<CaptionLine>();
    if (!isViewLoaded())
        return;
    // Cells are reused in order; extra ones go.
    while (cells_.size() > snapshot_.size()) {
        // Cells go from the end, which keeps the row numbers of the others right. Deletion is
        // deferred because reload can run inside a signal from one of these cells' fields, by way
        // of commitRow.
        CaptionLineCell* cell = cells_.back();
        cells_.pop_back();
        stack_->removeArrangedSubview(cell);
        cell->deleteLater();
    }
    while (cells_.size() < snapshot_.size()) {
        auto* cell = new CaptionLineCell();
        // The field exists only after a first configure, and the lines below need it.
        cell->configure(QString(), QString(), theme_);
        // Captured by the commit handler for the cell's whole life, which holds because cells are
        // added and removed only at the end.
        const int row = int(cells_.size());
        cell->field()->setProperty("tag", row);
        cell->field()->shouldReturn = [alive = ui::watch(this), cell] {
            if (alive && cell)
                cell->field()->clearFocus();
            return false;
        };
        // With the cell as context, the connection ends when the cell is destroyed.
        QObject::connect(cell->field(), &QLineEdit::editingFinished, cell, ui::guarded(this, [this, row] {
            commitRow(row);
        }));
        stack_->addArrangedSubview(cell);
        cells_.push_back(cell);
    }
    // Both lists are the same length by now. Rows that did not change are refilled too.
    for (std::size_t i = 0; i < snapshot_.size(); ++i)
        cells_[i]->configure(tenthsClockText(snapshot_[i].start), lineText(snapshot_[i]), theme_);
    static_cast<ui::View*>(view())->setNeedsLayout();
}

void CaptionWordsViewController::commitRow(int row)
{
    // A removed cell lives on until its deferred deletion and may still report: row 4 is ignored
    // once three lines remain.
    if (row < 0 || row >= int(snapshot_.size()) || row >= int(cells_.size()))
        return;
    const QString text = cells_[row]->field()->text();
    // Also stops a repeated signal: after a reload the field and the snapshot agree again.
    if (text == lineText(snapshot_[row]))
        return;
    if (onCommit)
        onCommit(snapshot_[row], text);
    // Reads back what the owner made of the text, so an edit it did not take disappears from the
    // field.
    reload();
}

void CaptionWordsViewController::done()
{
    if (isViewLoaded()) {
        QWidget* focus = QApplication::focusWidget();
        // Focus outside the sheet is left alone.
        if (focus && view()->isAncestorOf(focus))
            focus->clearFocus();
    }
    ui::ViewController* navigation = parentViewController() ? parentViewController() : this;
    navigation->dismiss(true);
}

void CaptionWordsViewController::viewDidDisappear(bool)
{
    ui::ViewController* navigation = parentViewController();
    // Still presented and not being dismissed means the sheet is only out of view for now, so
    // onDismiss is kept for the real end.
    if (navigation && navigation->presentingViewController() && !navigation->isBeingDismissed())
        return;
    // The member is emptied before the call, so a second disappearance does not report again, and
    // the callback runs from a local that outlasts any change to the member.
    if (auto action = std::exchange(onDismiss, nullptr))
        action();
}

} // namespace YDVideoEditor
