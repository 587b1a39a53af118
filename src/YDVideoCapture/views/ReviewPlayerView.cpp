#include "YDVideoCapture/views/ReviewPlayerView.h"

#include "platform/media/Asset.h"
#include "platform/media/AssetComposition.h"
#include "platform/player/SinkAudioOutput.h"
#include "platform/ui/LifeToken.h"

#include <QPointer>

namespace YDVideoCapture {

ReviewPlayerView::ReviewPlayerView(QWidget* parent) : ui::View(parent), surface_(new PlayerSurface(this))
{
    makePlayer = [] {
        return std::make_shared<player::Player>(player::Player::Options{
            .clock = nullptr, .audioOutput = player::SinkAudioOutput::make(), .framesAhead = 4});
    };
}

ReviewPlayerView::~ReviewPlayerView()
{
    if (loading_)
        loading_->cancel();
}

void ReviewPlayerView::play(const QUrl& url)
{
    if (url_ == url) {
        if (player_)
            player_->play();
        isPlaying = player_ != nullptr;
        return;
    }
    unload();
    url_ = url;
    player_ = makePlayer ? makePlayer() : std::make_shared<player::Player>();
    player_->setLoops(true);
    surface_->setPlayer(player_);
    timeObserver_ = player_->addPeriodicTimeObserver(media::MediaTime(30, 600), [this](media::MediaTime time) {
        onTime.send(time.seconds());
    });
    isPlaying = true;
    const auto held = player_;
    loading_ = runtime::spawnOnMain([this, alive = ui::watch(this), held, url]() -> runtime::Task<void> {
        std::shared_ptr<media::Composition> composition;
        try {
            composition = co_await media::makeAssetComposition(media::Asset::make(url));
        } catch (const std::exception&) {
            co_return;   // stays loaded, showing nothing
        }
        if (!alive || player_ != held)
            co_return;
        held->replaceCurrentItem(std::make_shared<media::PlayerItem>(composition));
        if (isPlaying)
            held->play();
    });
}

void ReviewPlayerView::pause()
{
    if (player_)
        player_->pause();
    isPlaying = false;
}

void ReviewPlayerView::seek(double seconds)
{
    if (player_)
        player_->seek(media::MediaTime::fromSeconds(seconds, 600), media::MediaTime::zero(), media::MediaTime::zero());
}

void ReviewPlayerView::unload()
{
    if (loading_)
        loading_->cancel();
    loading_.reset();
    timeObserver_.cancel();
    timeObserver_ = {};
    if (player_)
        player_->pause();
    player_.reset();
    surface_->setPlayer(nullptr);
    url_.reset();
    isPlaying = false;
}

void ReviewPlayerView::layoutSubviews()
{
    ui::setFrame(surface_, bounds());
}

} // namespace YDVideoCapture
