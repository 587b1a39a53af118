#pragma once
// The notice after a discarded take: "Take 2 discarded" with an "Undo" button, on the
// appearance's note colour (radius 22, 44 pt tall). The screen sets its text.
//
//   undo->setUp(theme);
//   undo->label()->setText(QStringLiteral("Take 2 discarded"));
//   undo->onUndo = [this] { model->undoDiscard(); };
//
// Main thread.

#include "YDVideoCapture/views/LookButton.h"
#include "YDVideoCapture/views/RecordingTheme.h"
#include "platform/ui/ValueOut.h"
#include "platform/ui/parts/Label.h"

namespace YDVideoCapture {

class UndoPill : public ui::View {
public:
    explicit UndoPill(QWidget* parent = nullptr);

    void setUp(const RecordingTheme& theme);
    ui::Label* label() const { return label_; }
    LookButton* undo() const { return undo_; }

    ui::ValueOut<void> onUndo;

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    ui::Label* label_;
    LookButton* undo_;
};

} // namespace YDVideoCapture
