#pragma once
// The looping player of one take: `play(url)` loads the file (or plays the one already
// loaded), loops it, and reports the playing time every 0.05 s through `onTime`;
// `unload()` lets it go. A file that cannot be played stays loaded and shows nothing.
//
//   reviewPlayer->onTime = [this](double seconds) { showTime(seconds); };
//   reviewPlayer->play(take.url);
//
// Main thread. The player is made by `makePlayer` (the sound device's output by default).

#include "YDVideoCapture/views/PlayerSurface.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Task.h"
#include "platform/ui/ValueOut.h"

#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace YDVideoCapture {

class ReviewPlayerView : public ui::View {
public:
    explicit ReviewPlayerView(QWidget* parent = nullptr);
    ~ReviewPlayerView() override;

    std::function<std::shared_ptr<player::Player>()> makePlayer;
    ui::ValueOut<double> onTime;

    void play(const QUrl& url);
    void pause();
    void unload();
    void seek(double seconds);

    const std::optional<QUrl>& url() const { return url_; }
    bool isPlaying = false;
    bool hasPlayer() const { return player_ != nullptr; }
    PlayerSurface* surface() const { return surface_; }

protected:
    void layoutSubviews() override;

private:
    PlayerSurface* surface_;
    std::shared_ptr<player::Player> player_;
    runtime::AnyCancellable timeObserver_;
    std::optional<QUrl> url_;
    std::optional<runtime::TaskHandle<void>> loading_;
};

} // namespace YDVideoCapture
