/*
 * Presents the prompts and sheets that the overlay library's model asks for, and hands the picking
 * caller its result. Each presenting call first tests the pointer to the screen, which turns null
 * when the screen is destroyed, so a late request is dropped. The stored answer is shared by the
 * choice, cancel and swipe paths: whichever comes first takes it and leaves it empty for the
 * others.
 */
#include "Pellora/overlays/OverlaysRouter.h"

#include "Pellora/facts/PromptAlerts.h"
#include "PelloraUI/presentation/PelloraCardPresentation.h"
#include "PelloraUI/presentation/PelloraNavigationController.h"
#include "PelloraUI/tokens/PelloraSymbol.h"
#include "YDPresentationUI/pages/YDActionSheet.h"

#include <QCoreApplication>

namespace Pellora {

namespace {

using PelloraUI::PelloraSymbol;
using PelloraUI::PelloraSymbols::menuImage;
using YDPresentationUI::YDAlert;

QString routerText(const char* text) { return QCoreApplication::translate("OverlaysRouter", text); }

// The handler does nothing, so backing out of the delete dialog leaves the overlay untouched.
YDAlert::Action cancelling()
{
    return YDAlert::Action{.title = routerText("Cancel"),
                           .role = YDAlert::Role::cancel,
                           .accessibilityIdentifier = QStringLiteral("prompt.cancel"),
                           .handler = YDAlert::Action::Run{[] {}}};
}

} // namespace

OverlaysRouter::OverlaysRouter(YDDesignSystem::ComponentTheme theme,
                               std::function<CreateOverlayFactory::Dependencies()> createOverlay,
                               std::function<void(std::optional<QString>)> answer)
    : theme_(std::move(theme)), createOverlay_(std::move(createOverlay)), answer_(std::move(answer))
{
}

QString OverlaysRouter::deleteTitle(const QString& name)
{
    // The name is filled in after translation, so a translation may place %1 anywhere in its
    // sentence.
    return routerText("Delete “%1”?").arg(name);
}

void OverlaysRouter::createOverlay(bool forVideo, std::optional<QString> suggestion, std::function<void(QString)> onAdded)
{
    // Calling an empty function would throw, so the services' source is tested together with the
    // screen.
    if (!controller || !createOverlay_)
        return;
    // The services are asked for at each opening and not kept between sheets.
    CreateOverlayFactory factory{createOverlay_()};
    auto sheet = factory.make(forVideo, std::move(suggestion), [onAdded = std::move(onAdded)](QUuid id) {
        // The id goes out without braces and in lower case, 36 characters with its hyphens.
        if (onAdded)
            onAdded(id.toString(QUuid::WithoutBraces).toLower());
    });
    controller->present(sheet.navigation, true);
}

void OverlaysRouter::respond(std::optional<QString> overlayId)
{
    // The member is emptied before the call, so if the caller's code leads back here or to the
    // swipe handler, the second pass finds nothing to send.
    auto answer = std::exchange(answer_, nullptr);
    if (!answer)
        return;
    answer(std::move(overlayId));
    // The caller's code may have torn the screen down, so the pointer is tested again before it is
    // used.
    if (!controller)
        return;
    ui::ViewController* navigation = controller->parentViewController();
    // The sheet is closed through whoever presented it. One that is not presented, or is already
    // on its way out, is left alone.
    if (navigation && navigation->presentingViewController() && !navigation->isBeingDismissed())
        navigation->presentingViewController()->dismiss(true);
}

void OverlaysRouter::cancel()
{
    respond(std::nullopt);
}

void OverlaysRouter::pickPhotos(int limit, std::function<void(PelloraCore::PreparedOverlay)> each)
{
    if (!controller || picker_.isPending())
        return;
    picker_.pickEach(controller, limit, std::move(each));
}

void OverlaysRouter::rename(QString currentName, std::function<void(QString)> completion)
{
    if (!controller)
        return;
    YDAlert alert = PromptAlerts::name(routerText("Rename Overlay"), std::move(currentName), std::move(completion));
    // Relies on the prompt listing its confirming action first; front() needs the list not to be
    // empty.
    alert.actions.front().title = routerText("Rename");
    controller->present(PelloraUI::PelloraDialogStyle(theme_).controller(alert), true);
}

void OverlaysRouter::confirmDelete(QString name, std::function<void()> confirm)
{
    if (!controller)
        return;
    YDAlert alert;
    alert.title = deleteTitle(name);
    alert.message = routerText("Edits that show it will show nothing in its place.");
    alert.actions = {
        YDAlert::Action{.title = routerText("Delete"),
                        .role = YDAlert::Role::destructive,
                        .accessibilityIdentifier = QStringLiteral("prompt.confirm"),
                        .handler = YDAlert::Action::Run{[confirm = std::move(confirm)] {
                            if (confirm)
                                confirm();
                        }}},
        cancelling(),
    };
    alert.accessibilityIdentifier = QStringLiteral("prompt.confirm");
    controller->present(PelloraUI::PelloraDialogStyle(theme_).controller(alert), true);
}

void OverlaysRouter::showChoices(QString title, std::vector<OverlayChoice> choices)
{
    // An overlay with nothing to offer gets no sheet at all, not an empty one.
    if (!controller || choices.empty())
        return;
    YDPresentationUI::YDActionSheet sheet;
    sheet.title = std::move(title);
    sheet.accessibilityIdentifier = QStringLiteral("overlays.actions");
    for (auto& choice : choices) {
        switch (choice.kind) {
        case OverlayChoice::Kind::rename:
            sheet.actions.push_back({routerText("Rename"), menuImage(PelloraSymbol::rename), false,
                                     QStringLiteral("overlays.actions.rename"), choice.perform});
            break;
        case OverlayChoice::Kind::retry:
            sheet.actions.push_back({routerText("Retry Upload"), menuImage(PelloraSymbol::retry), false,
                                     QStringLiteral("overlays.actions.retry"), choice.perform});
            break;
        case OverlayChoice::Kind::delete_:
            sheet.actions.push_back({routerText("Delete"), menuImage(PelloraSymbol::delete_), true,
                                     QStringLiteral("overlays.actions.delete"), choice.perform});
            break;
        }
    }
    YDPresentationUI::YDActionSheetPresenter::present(sheet, controller, controller->viewIfLoaded(),
                                                      PelloraUI::PelloraDialogStyle(theme_));
}

void OverlaysRouter::presentationControllerDidDismiss()
{
    // If the dismissal started by respond() leads here, the answer is already empty and nothing is
    // sent twice. Nothing is dismissed in this method, since the sheet has gone by then.
    if (auto answer = std::exchange(answer_, nullptr))
        answer(std::nullopt);
}

} // namespace Pellora
