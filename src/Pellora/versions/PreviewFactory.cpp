/*
 * Wires the objects behind a take preview together. The router is made first because the model
 * takes it, the model next because the screen takes it, and the router is told of the screen last.
 * Videos reach the pages through a source maker that reads a local link directly and opens a
 * remote one through the cache. previews() wraps make() in a callable that holds the cache and can
 * be called again and again.
 */
#include "Pellora/versions/PreviewFactory.h"

#include "Pellora/versions/PreviewViewController.h"
#include "Pellora/versions/PreviewZoomTransition.h"
#include "PelloraUI/haptics/PelloraHaptics.h"

#include <QCoreApplication>
#include <QPointer>

#include <stdexcept>

namespace Pellora::PreviewFactory {

QString cantPlayText()
{
    return QCoreApplication::translate("PreviewFactory", "This take can’t play until it’s uploaded.");
}

ui::ViewController* make(Request request)
{
    // Without pages there is no screen: the caller gets null and has to check for it before
    // presenting.
    if (request.items.empty())
        return nullptr;
    auto router = std::make_shared<PreviewRouter>();
    auto model = std::make_shared<PreviewViewModel>(
        PreviewViewModel::Dependencies{
            .links = std::move(request.links),
            .isPicked = std::move(request.isPicked),
            .pickTake = std::move(request.pickTake),
            .pickTitle = std::move(request.pickTitle),
            .cantPlay = cantPlayText(),
            .play = [](PelloraUI::PelloraHaptic haptic) { PelloraUI::PelloraHaptics::shared().play(haptic); },
            .router = router,
        },
        std::move(request.items), request.start);
    model->refreshPick();
    // Takes the index the model settled on rather than `request.start`, which may lie outside the
    // items.
    model->loadLinks(model->state().index);
    PreviewViewController::MakeSource makeSource;
    // Without a cache `makeSource` stays an empty function.
    if (request.cache) {
        // The sources hold the cache weakly, so an open preview does not prolong its life; another
        // owner must, as the callable from previews() does.
        std::weak_ptr<PreviewCache> weakCache = request.cache;
        makeSource = [weakCache](const QString& clipId, const QUrl& link) -> PreviewPlayback::ItemSource {
            // A take kept on this machine plays where it lies: only a remote link is fetched.
            if (link.isLocalFile())
                return [path = link.toLocalFile()] { return PreviewPlayback::itemOfFile(path); };
            // The cache keeps the file while the playback's source (and so this) lives.
            auto use = std::make_shared<std::shared_ptr<void>>();
            // A source is a std::function and gets copied, for instance into the task that runs
            // it. The copies share the one holder behind `use`, so what a run stores there is also
            // kept by the playback's own copy after the run has ended.
            return [weakCache, clipId, link, use]() -> runtime::Task<std::shared_ptr<media::PlayerItem>> {
                auto cache = weakCache.lock();
                // The cache may have gone between making the source and running it; the throw
                // reaches the playback's task, which then leaves its page without an item.
                if (!cache)
                    throw std::runtime_error("no preview cache");
                auto opened = co_await cache->open(clipId, link);
                *use = opened.use;
                co_return co_await PreviewPlayback::itemOfFile(opened.file.toLocalFile());
            };
        };
    }
    auto* screen = new PreviewViewController(model, std::move(request.theme),
                                             std::make_shared<YDVideoEditor::SystemEditorAudioSession>(),
                                             std::move(makeSource));
    screen->sourceView = std::move(request.sourceView);
    // Grows out of the presenting screen's view of the page shown, and back into it.
    QPointer<PreviewViewController> weakScreen = screen;
    // The index is read at each call, not captured here, so closing after paging from 3 to 5 asks
    // for the view of page 5. A null view is returned once the screen is gone or when no
    // `sourceView` was given.
    auto zoom = std::make_shared<PreviewZoomTransition>([weakScreen]() -> QWidget* {
        if (!weakScreen || !weakScreen->sourceView)
            return nullptr;
        return weakScreen->sourceView(weakScreen->viewModel()->state().index);
    });
    zoom->prepare(screen);
    screen->transition = zoom;
    router->controller = screen;
    return screen;
}

TakePreviews previews(std::shared_ptr<PreviewCache> cache)
{
    return [cache = std::move(cache)](TakePreviewRequest request) {
        // The cache is copied, not moved, into each request, since the callable needs it for the
        // next preview too.
        return make({
            .items = std::move(request.items),
            .start = request.start,
            .links = std::move(request.links),
            .isPicked = std::move(request.isPicked),
            .pickTake = std::move(request.pickTake),
            .pickTitle = std::move(request.pickTitle),
            .theme = std::move(request.theme),
            .sourceView = std::move(request.sourceView),
            .cache = cache,
        });
    };
}

} // namespace Pellora::PreviewFactory
