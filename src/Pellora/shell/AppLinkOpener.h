#pragma once
// AppLinkOpener: opens a link's destination on the signed-in home. An edit the local
// edits list does not hold is read from the service first; when the service answers
// 404 "not_found" the edit belongs to another account, and an alert says so in place of
// the editor. Every other answer (success, offline, another status or code) opens it.
//
//   auto opener = std::make_shared<AppLinkOpener>(AppLinkOpener::Dependencies{...});
//   opener->open(destination, home);   // returns at once; the work runs on the main loop
//
// Main thread only. The opener and the home are held weakly across the read.

#include "Pellora/shell/AppRoot.h"
#include "YDAutoEdits/EditsState.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/runtime/Task.h"

#include <functional>
#include <memory>

namespace Pellora {

class AppLinkOpener final : public AppLinkOpening, public std::enable_shared_from_this<AppLinkOpener> {
public:
    struct Dependencies {
        // The application's edits as the list shows them now.
        std::function<YDAutoEdits::EditsState()> edits;
        // Reads one edit from the service; throws APIFailure.
        std::function<runtime::Task<void>(QString editId)> readEdit;
        YDDesignSystem::ComponentTheme theme;
    };

    explicit AppLinkOpener(Dependencies dependencies);

    void open(const PelloraPushDestination& destination, QPointer<ui::ViewController> home) override;

    runtime::Task<bool> isOnOtherAccount(PelloraPushDestination destination);
    bool isListed(const QString& editId) const;
    static ui::ViewController* otherAccountAlert(const YDDesignSystem::ComponentTheme& theme);

private:
    Dependencies dependencies_;
};

} // namespace Pellora
