#pragma once
// The overlay library's way to other screens: the create-overlay sheet, the picture
// picker, the rename prompt, the delete confirmation and an overlay's action sheet, all
// presented from the library screen; in the picking form it also hands the chosen
// overlay's id (or none) to the caller exactly once and closes the picking sheet.
//
//   auto router = std::make_shared<OverlaysRouter>(theme, createOverlayDependencies, answer);
//   router->controller = screen;
//
// Main thread only. Every operation does nothing once the screen is gone; the dialogs
// are not shown while the screen already presents something.

#include "Pellora/overlays/CreateOverlayFactory.h"
#include "Pellora/picture-picker/OverlayImagePicker.h"
#include "Pellora/overlays/OverlaysRouting.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include <functional>
#include <optional>

namespace Pellora {

class OverlaysRouter final : public OverlaysRouting {
public:
    // `createOverlay` fills the create-overlay sheet's services when it opens one; `answer`
    // is the picking caller's (none in the library form).
    OverlaysRouter(YDDesignSystem::ComponentTheme theme, std::function<CreateOverlayFactory::Dependencies()> createOverlay,
                   std::function<void(std::optional<QString>)> answer);

    void createOverlay(bool forVideo, std::optional<QString> suggestion, std::function<void(QString)> onAdded) override;
    void respond(std::optional<QString> overlayId) override;
    void cancel() override;
    void pickPhotos(int limit, std::function<void(PelloraCore::PreparedOverlay)> each) override;
    void rename(QString currentName, std::function<void(QString)> completion) override;
    void confirmDelete(QString name, std::function<void()> confirm) override;
    void showChoices(QString title, std::vector<OverlayChoice> choices) override;
    // The user swiped the picking sheet away: the answer is none, once.
    void presentationControllerDidDismiss();

    bool hasAnswer() const { return static_cast<bool>(answer_); }
    OverlayImagePicker& picker() { return picker_; }

    // "Delete “Logo”?"
    static QString deleteTitle(const QString& name);

    // The library screen; everything is presented from it.
    QPointer<ui::ViewController> controller;

private:
    YDDesignSystem::ComponentTheme theme_;
    std::function<CreateOverlayFactory::Dependencies()> createOverlay_;
    std::function<void(std::optional<QString>)> answer_;
    OverlayImagePicker picker_;
};

} // namespace Pellora
