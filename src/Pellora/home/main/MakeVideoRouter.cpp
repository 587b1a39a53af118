/*
 * Every route that needs the new video's page goes through openVideo, which pushes the page under
 * the sheet, dismisses the sheet and hands the page to a follow-up. film, autoEdit, openEditor and
 * showNotice differ only in that follow-up. preview is the exception: it presents over the sheet
 * and leaves the presenter's stack alone.
 */
#include "Pellora/home/main/MakeVideoRouter.h"

#include "platform/ui/containers/NavigationController.h"

namespace Pellora {

MakeVideoRouter::MakeVideoRouter(MakeVideoScreens screens, std::shared_ptr<EditorPresenting> editors,
                                 ui::ViewController* presenter, YDDesignSystem::ComponentTheme theme)
    : presenter(presenter), screens_(std::move(screens)), editors_(std::move(editors)),
      toaster_(std::make_unique<PelloraUI::PelloraToaster>(std::move(theme)))
{
}

void MakeVideoRouter::close()
{
    if (sheet)
        sheet->dismiss(true);
}

void MakeVideoRouter::preview(std::vector<PreviewItem> items, int index, Links links,
                              std::function<bool(QString)> isPicked, std::function<void(QString)> pickTake)
{
    // One preview at a time: a second request while the sheet already presents something is
    // dropped. The index must name an item, so with 3 items only 0 to 2 pass, and an empty list is
    // refused.
    if (!sheet || sheet->presentedViewController() || index < 0 || index >= int(items.size()) || !screens_.preview)
        return;
    screens_.preview(std::move(items), index, std::move(links), std::move(isPicked), std::move(pickTake), sheet);
}

void MakeVideoRouter::openVideo(const QString& videoId, std::function<void(ui::ViewController*)> then)
{
    if (!presenter || !screens_.videoPage)
        return;
    ui::NavigationController* stack = dynamic_cast<ui::NavigationController*>(presenter.data());
    // Climbs from the presenter through its parents and stops at the nearest navigation
    // controller.
    for (ui::ViewController* each = presenter; !stack && each; each = each->parentViewController())
        stack = dynamic_cast<ui::NavigationController*>(each);
    if (!stack)
        return;
    ui::ViewController* page = screens_.videoPage(videoId);
    if (!page)
        return;
    stack->pushViewController(page, false);
    if (!sheet)
        return;
    // The dismissal is animated, so the page may be gone when it ends; the weak pointer then reads
    // null and the follow-up is skipped.
    QPointer<ui::ViewController> shown(page);
    sheet->dismiss(true, [shown, then = std::move(then)] {
        if (shown)
            then(shown);
    });
}

void MakeVideoRouter::film(const QString& videoId)
{
    // The callback is copied into the follow-up, which therefore doesn't need the router once the
    // dismissal has begun.
    openVideo(videoId, [film = screens_.film, videoId](ui::ViewController* page) {
        if (film)
            film(videoId, page);
    });
}

void MakeVideoRouter::autoEdit(const QString& videoId, std::vector<QString> clipIds)
{
    openVideo(videoId, [autoEdit = screens_.autoEdit, videoId, clipIds = std::move(clipIds)](ui::ViewController* page) {
        if (autoEdit)
            autoEdit(videoId, clipIds, page);
    });
}

void MakeVideoRouter::openEditor(const QString& videoId, const QString& editId)
{
    openVideo(videoId, [editors = editors_, editId](ui::ViewController* page) {
        if (editors)
            editors->presentEditor(editId, page);
    });
}

void MakeVideoRouter::showNotice(const QString& videoId, const MakeVideoNotice& notice)
{
    auto* toaster = toaster_.get();
    // The router owns the toaster, so the follow-up holds it weakly. A notice that is neither
    // failed nor carries a wait shows no toast.
    openVideo(videoId, [toaster = QPointer<PelloraUI::PelloraToaster>(toaster), notice](ui::ViewController* page) {
        if (!toaster)
            return;
        if (notice.kind == MakeVideoNotice::Kind::failed)
            toaster->show(notice.text, PelloraUI::PelloraToaster::Feel::error, std::nullopt, page->view());
        else if (notice.wait)
            toaster->show(notice.wait->message(), PelloraUI::PelloraToaster::Feel::neutral, std::nullopt, page->view());
    });
}

} // namespace Pellora
