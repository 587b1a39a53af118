/*
 * Carries out the help actions over the screen they are given: feedback and support are presented
 * as sheets, while legal pages go to the browser. actions() wraps the three member functions as
 * callbacks for the Help tab, so both routes run the same code.
 */
#include "Pellora/shell/MacHelp.h"

#include "Pellora/facts/WebPages.h"
#include "Pellora/desktop/windows/MacWindows.h"
#include "Pellora/feedback/FeedbackFactory.h"
#include "platform/openurl/OpenURL.h"
#include "platform/runtime/Task.h"

namespace Pellora {

namespace {

void openInBrowser(const QUrl& url)
{
    if (!url.isValid())
        return;
    runtime::spawnOnMain([url]() -> runtime::Task<void> { co_await openurl::openURL(url); });
}

} // namespace

QImage MacHelp::snapshot(QWidget* window)
{
    if (!window)
        return {};
    return window->grab().toImage();
}

void MacHelp::sendFeedback(ui::ViewController* from) const
{
    if (!from)
        return;
    // With no window registry or no front window, the feedback screen gets no picture and the
    // source stays window.
    std::optional<QImage> picture;
    PickedScreenshot::Source source = PickedScreenshot::Source::window;
    if (windows) {
        const MacWindows::Front front = windows->frontWindow();
        if (front.window) {
            picture = snapshot(front.window);
            source = front.isEditor ? PickedScreenshot::Source::editor : PickedScreenshot::Source::window;
        }
    }
    from->present(FeedbackFactory{screens.feedbackDependencies()}.make(std::nullopt, picture, source), true);
}

void MacHelp::contactSupport(ui::ViewController* from) const
{
    if (from)
        from->present(screens.support(), true);
}

void MacHelp::openLegalPage(ui::ViewController* from, LegalPage page) const
{
    const QUrl url = legalPageURL(page, screens.services->webDomain);
    // An invalid url means there is no page to open, so the user is told instead of the click
    // doing nothing.
    if (url.isValid())
        openInBrowser(url);
    else
        showNoWebPage(from);
}

QUrl MacHelp::supportPage() const
{
    const QUrl page = webPageURL(screens.services->webDomain, QStringLiteral("/support/"));
    return page.isValid() ? page : QUrl::fromLocalFile(QStringLiteral("/"));
}

HelpTabViewController::Actions MacHelp::actions() const
{
    // The callbacks capture a copy, not this, so they stay usable after the MacHelp they came from
    // is gone; the copy shares the same windows object.
    const MacHelp help = *this;
    return {.sendFeedback = [help](ui::ViewController* from) { help.sendFeedback(from); },
            .contactSupport = [help](ui::ViewController* from) { help.contactSupport(from); },
            .openLegalPage = [help](ui::ViewController* from, LegalPage page) { help.openLegalPage(from, page); }};
}

} // namespace Pellora
