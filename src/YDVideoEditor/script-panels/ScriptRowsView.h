#pragma once
// The script panel's rows one under another, each at the height it measures to. Only the
// rows near the visible part of the panel exist as views: they are made as they scroll into
// view and dropped once they are far out of it, so a 2,000-line script costs a few screens
// of rows. A row asked for by index is made at once wherever it lies. Main thread.
//
//     rows->reload({.count = n, .height = measure, .make = makeRow});
//     ScriptLineRow* row = rows->row(42);

#include "YDVideoEditor/script-panels/ScriptLineRow.h"
#include "platform/ui/View.h"

#include <QPointer>
#include <functional>
#include <vector>

namespace YDVideoEditor {

class ScriptRowsView : public ui::View {
public:
    struct Source {
        int count = 0;
        std::function<double(int index, double width)> height;
        // A new row for the index, not yet placed.
        std::function<ScriptLineRow*(int index)> make;
    };

    explicit ScriptRowsView(QWidget* parent = nullptr);
    ~ScriptRowsView() override;

    // New rows: every row made so far goes, and the heights are measured again.
    void reload(Source source);
    // Measures one row again (its look changed); true when its height changed.
    bool remeasure(int index);
    // The row at `index`, made and placed when it does not exist yet.
    ScriptLineRow* row(int index);
    const std::vector<QPointer<ScriptLineRow>>& rows() const { return rows_; }
    int madeCount() const;
    // The row's frame at the current width.
    QRectF rowFrame(int index) const;

    QSizeF sizeThatFits(const QSizeF& size) const override;
    // Places the rows near the visible part and drops those far from it.
    void layoutRows();

protected:
    void layoutSubviews() override { layoutRows(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void measure(double width) const;
    QRectF visibleRect() const;
    void drop(int index);
    void watchScrolling();

    Source source_;
    std::vector<QPointer<ScriptLineRow>> rows_;
    // Per row at measuredWidth_: its height and top; tops_ has one more entry, the total.
    mutable std::vector<double> heights_;
    mutable std::vector<double> tops_;
    mutable double measuredWidth_ = -1;
    QPointer<QWidget> watched_;
    QPointer<QWidget> watchedContent_;
};

} // namespace YDVideoEditor
