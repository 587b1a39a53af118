#pragma once
// The stacked-card button in the bottom bar that opens the user's footage ("Camera
// roll"): a grey back card and a front card holding a poster, or the footage mark while
// there is none. Pressed, the front card dims to 0.7.
//
//   footage->setUp(theme);
//   footage->setPoster(image);
//
// Main thread.

#include "YDVideoCapture/views/IconView.h"
#include "YDVideoCapture/views/RecordingTheme.h"
#include "design-system/YDDesignSystem/YDControl.h"

#include <optional>

namespace YDVideoCapture {

class FootageButton : public YDDesignSystem::YDControl {
public:
    explicit FootageButton(QWidget* parent = nullptr);

    void setUp(const RecordingTheme& theme);
    const std::optional<QImage>& poster() const { return poster_; }
    void setPoster(std::optional<QImage> poster);
    IconView* picture() const { return picture_; }
    IconView* mark() const { return mark_; }

protected:
    void layoutSubviews() override;
    void stateDidChange() override;

private:
    std::optional<QImage> poster_;
    ui::View* card_;
    ui::View* front_;
    IconView* picture_;
    IconView* mark_;
};

} // namespace YDVideoCapture
