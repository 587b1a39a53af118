#pragma once
// The dots under a script row with takes: one per take, the current one filled. Main thread.

#include "YDVideoEditor/host/EditorTheme.h"
#include "platform/ui/View.h"

namespace YDVideoEditor {

class TakeDotsView : public ui::View {
public:
    TakeDotsView(int count, int current, EditorTheme theme, QWidget* parent = nullptr);
    int count() const { return count_; }
    int current() const { return current_; }
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void draw(QPainter& painter) override;

private:
    int count_;
    int current_;
    EditorTheme theme_;
};

} // namespace YDVideoEditor
