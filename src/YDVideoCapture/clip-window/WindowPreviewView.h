#pragma once
// The clip window's 9:16 preview: a poster until the player shows pictures, then the
// player's stretch under the window.
//
//   preview->configure(theme);
//   preview->surface()->setPlayer(player);
//
// Main thread.

#include "YDVideoCapture/views/IconView.h"
#include "YDVideoCapture/views/PlayerSurface.h"
#include "YDVideoCapture/views/RecordingTheme.h"

namespace YDVideoCapture {

class WindowPreviewView : public ui::View {
public:
    explicit WindowPreviewView(QWidget* parent = nullptr);

    void configure(const RecordingTheme& theme);
    IconView* poster() const { return poster_; }
    PlayerSurface* surface() const { return surface_; }

protected:
    void layoutSubviews() override;

private:
    IconView* poster_;
    PlayerSurface* surface_;
};

} // namespace YDVideoCapture
