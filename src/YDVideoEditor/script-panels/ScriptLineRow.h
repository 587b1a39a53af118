#pragma once
// One row of the script panel: the line's start time, its words with the cut ones struck,
// why it was cut, what a tap does, and dots for its takes. A sideways drag of more than
// 30 % of the row, or a fling over 600 pt/s, swaps to the next or previous take. Main thread.
//
//     auto* row = new ScriptLineRow(content, theme, parent, look);
//     row->onTap = [=] { toggle(content.id); };
//     row->configure(true);

#include "YDVideoEditor/host/EditorTheme.h"
#include "YDVideoEditor/script-panels/ScriptLineContent.h"
#include "YDVideoEditor/script-panels/ScriptRowLook.h"
#include "YDVideoEditor/script-panels/TakeDotsView.h"
#include "platform/ui/Control.h"
#include "platform/ui/parts/Label.h"

#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

namespace ui {
class PanGestureRecognizer;
class GestureRecognizer;
}

namespace YDVideoEditor {

class EditorTextView;

class ScriptLineRow : public ui::Control {
public:
    ScriptLineRow(ScriptLineContent content, EditorTheme theme, QWidget* parent = nullptr,
                  std::shared_ptr<const ScriptRowLook> look = nullptr);

    std::function<void()> onTap;
    std::function<void(const QUuid& take)> onSwipe;

    const ScriptLineContent& content() const { return content_; }
    ui::Label* timeLabel() const { return timeLabel_; }
    EditorTextView* lineLabel() const { return lineLabel_; }
    ui::Label* chipLabel() const { return chipLabel_; }
    TakeDotsView* dots() const { return dots_; }
    bool isCurrent() const { return isCurrent_; }
    bool hasPan() const { return pan_ != nullptr; }
    double bodyOffset() const { return bodyOffset_; }

    void configure(bool showsDivider);
    void setCurrent(bool current);
    std::optional<QString> takeText() const;
    std::optional<QUuid> neighbourTake(int step) const;
    // The take step a swipe commits to (+1 next, −1 previous), none when it does not.
    static std::optional<int> swipeStep(double translation, double velocity, double width);
    void stepTake(int step);

    // The pan's steps, as the recogniser reports them.
    void panChanged(double translation);
    void panEnded(double translation, double velocity);
    void panCancelled();

    QSizeF sizeThatFits(const QSizeF& size) const override;
    // The height a row of `content` takes at `width`, measured without building it.
    static double heightFor(const ScriptLineContent& content, const ScriptRowLook& look, bool current, double width);
    bool accessibilityActivate() override;
    void accessibilityIncrement() override { stepTake(+1); }
    void accessibilityDecrement() override { stepTake(-1); }

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;
    void stateDidChange() override;

private:
    QWidget* makeTrailing();
    void handlePan(ui::GestureRecognizer& recognizer);
    void springBack();
    void setLineFont();

    ScriptLineContent content_;
    EditorTheme theme_;
    std::shared_ptr<const ScriptRowLook> look_;
    ui::Label* timeLabel_;
    EditorTextView* lineLabel_;
    ui::Label* chipLabel_ = nullptr;
    TakeDotsView* dots_ = nullptr;
    QWidget* trailing_ = nullptr;
    ui::PanGestureRecognizer* pan_ = nullptr;
    bool isCurrent_ = false;
    bool divider_ = false;
    double bodyOffset_ = 0;
};

} // namespace YDVideoEditor
