#pragma once
// The tip card over the preview: the configuration's hint in small text with a "Hide
// tip" button. The compact controls look draws it on a dark translucent card (radius
// 10), the tall rails on the accent (radius 12, text that reads on it).
//
//   tip->configure(theme);
//   tip->onClose = [this] { model->closeTip(); };
//   tip->label()->setText(text);
//
// Main thread.

#include "YDVideoCapture/views/LookButton.h"
#include "YDVideoCapture/views/RecordingTheme.h"
#include "platform/ui/ValueOut.h"
#include "platform/ui/parts/Label.h"

namespace YDVideoCapture {

class RecordingTipView : public ui::View {
public:
    explicit RecordingTipView(QWidget* parent = nullptr);

    void configure(const RecordingTheme& theme);
    ui::Label* label() const { return label_; }
    LookButton* close() const { return close_; }

    ui::ValueOut<void> onClose;

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    ui::Label* label_;
    LookButton* close_;
};

} // namespace YDVideoCapture
