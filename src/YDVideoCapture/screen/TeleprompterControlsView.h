#pragma once
// The capsule bar under the teleprompter: the voice-follow button, the reading speed
// (slower, "1.0×", faster), a divider, and a small and a large "A" for the text size.
// It owns no settings: it redraws from the values given and reports the taps. While
// voice follow is on, the speed group hides (the voice sets the pace).
//
//   controls->setUp(theme);
//   controls->onStep = [this](TeleprompterStep step) { ... };
//   controls->update(settings.teleprompter, model->voiceSwitch(), animated);
//
// Main thread.

#include "YDVideoCapture/model/RecordingModel.h"
#include "YDVideoCapture/settings/RecordingSettings.h"
#include "YDVideoCapture/views/LookButton.h"
#include "YDVideoCapture/views/RecordingTheme.h"
#include "platform/ui/ValueOut.h"
#include "platform/ui/parts/Label.h"

#include <optional>

namespace YDVideoCapture {

class TeleprompterControlsView : public ui::View {
public:
    using VoiceSwitch = RecordingModel::VoiceSwitch;

    explicit TeleprompterControlsView(QWidget* parent = nullptr);

    ui::ValueOut<TeleprompterStep> onStep;
    ui::ValueOut<void> onVoice;

    void setUp(const RecordingTheme& theme);
    void update(const TeleprompterSettings& settings, std::optional<VoiceSwitch> voice, bool animated);

    LookButton* voice() const { return voice_; }
    LookButton* slower() const { return slower_; }
    LookButton* faster() const { return faster_; }
    LookButton* smaller() const { return smaller_; }
    LookButton* larger() const { return larger_; }
    ui::Label* speedLabel() const { return speedLabel_; }
    std::optional<VoiceSwitch> voiceShown() const { return voiceShown_; }
    bool speedShown() const { return !slower_->isHidden(); }

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    ButtonLook stepLook(std::optional<RecordingIcon> icon, const QString& title, double titleSize) const;
    ButtonLook voiceLook(VoiceSwitch state) const;
    void applyVoiceLayout(bool speedShown, double alpha);
    std::vector<QWidget*> items() const;

    RecordingTheme theme_;
    std::optional<VoiceSwitch> voiceShown_;
    LookButton* voice_;
    LookButton* slower_;
    ui::Label* speedLabel_;
    LookButton* faster_;
    ui::View* divider_;
    LookButton* smaller_;
    LookButton* larger_;
    double afterVoice_ = 2;
};

} // namespace YDVideoCapture
