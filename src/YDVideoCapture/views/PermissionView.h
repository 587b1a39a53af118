#pragma once
// What the camera screen shows when it cannot record: an icon, a title and a line of
// text, an "Open Settings" button and a "Not now" button (shown only when the screen
// may be closed). The screen fills it for each situation.
//
//   permission->configure(theme, configuration.exit == RecordingExit::close);
//   permission->onClose = [this] { ... model->cancel() ... };
//   permission->title()->setText(QStringLiteral("No camera"));
//
// Main thread.

#include "YDVideoCapture/views/GradientButton.h"
#include "YDVideoCapture/views/IconView.h"
#include "YDVideoCapture/views/LookButton.h"
#include "YDVideoCapture/views/RecordingTheme.h"
#include "platform/ui/ValueOut.h"
#include "platform/ui/parts/Label.h"

#include <optional>

namespace YDVideoCapture {

class PermissionView : public ui::View {
public:
    explicit PermissionView(QWidget* parent = nullptr);

    void configure(const RecordingTheme& theme, bool closable);
    IconView* icon() const { return icon_; }
    ui::Label* title() const { return title_; }
    ui::Label* body() const { return body_; }
    GradientButton* settings() const { return settings_; }
    LookButton* close() const { return close_; }
    bool isClosable() const { return closable_; }
    // The close button's title ("Close", "Not now").
    void setCloseTitle(const QString& title);

    ui::ValueOut<void> onOpenSettings;
    ui::ValueOut<void> onClose;

protected:
    void layoutSubviews() override;

private:
    std::optional<RecordingTheme> theme_;
    bool closable_ = false;
    IconView* icon_;
    ui::Label* title_;
    ui::Label* body_;
    GradientButton* settings_;
    LookButton* close_;
};

} // namespace YDVideoCapture
