#pragma once
// The Words tab's caption lines as one panel row that makes a line's views only when the
// line comes near the part of the panel on screen, so a tab of hundreds of lines opens
// without building a strip of word chips for each. Every line is as tall as the first
// (a one-line label over a strip of fixed height), so the row's height is known before
// the others are made; a line once made stays. Lines are made as the enclosing scroll
// view moves its content, and on layout. Main thread.
//
//     auto* lines = new CaptionLineList(count, 12, [=](std::size_t i) { return makeLine(i); });
//     panel->setRows({..., lines});    // lines near the screen are made as it scrolls

#include "platform/ui/View.h"

#include <QPointer>
#include <cstddef>
#include <functional>
#include <vector>

namespace ui {
class ScrollView;
}

namespace YDVideoEditor {

class CaptionLineList : public ui::View {
public:
    using MakeLine = std::function<QWidget*(std::size_t index)>;

    // Lines made before the row knows where it is on screen: more than a sheet shows.
    static constexpr std::size_t initialLines = 16;

    CaptionLineList(std::size_t count, double spacing, MakeLine makeLine);

    std::size_t count() const { return lines_.size(); }
    // The line's views, or null while the line has not come near the screen.
    QWidget* madeLine(std::size_t index) const { return index < lines_.size() ? lines_[index] : nullptr; }
    std::size_t madeCount() const;

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    double lineHeight(double width) const;
    void watchScrolling();
    void makeLinesNearScreen();
    void make(std::size_t index);
    void place(std::size_t index, double lineHeight);

    std::vector<QWidget*> lines_;
    double spacing_;
    MakeLine makeLine_;
    QPointer<ui::ScrollView> scrollView_;
};

} // namespace YDVideoEditor
