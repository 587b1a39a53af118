#pragma once
// AppLinkOpener: opens a link's destination on the signed-in home. An edit the local
// edits list does not hold is read from the service first; when the service answers
// 404 "not_found" the edit belongs to another account, and an alert says so in place of
// the editor (one alert at a time: a second one is not stacked on the first). Every other
// answer (success, offline, another status or code) opens it.
//
// One destination is worked on at a time, and only the last one asked for is opened:
// those asked for while another is read, or before the work starts on a later turn, wait
// in its place, the newest replacing the older, and a read that a newer destination
// overtook opens nothing. A flood of links makes at most two reads.
//
//   auto opener = std::make_shared<AppLinkOpener>(AppLinkOpener::Dependencies{...});
//   opener->open(destination, home);   // returns at once; the work runs on the main loop
//
// Main thread only. The opener and the home are held weakly across the read.

#include "Pellora/shell/AppRoot.h"
#include "YDAutoEdits/EditsState.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/runtime/Task.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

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

    // A destination is being read or waits to be.
    bool isOpening() const { return opening_; }

private:
    struct Request {
        PelloraPushDestination destination;
        QPointer<ui::ViewController> home;
    };
    // Starts the work on the waiting request on a later turn.
    void openWaiting();
    void show(const Request& request, bool elsewhere);

    Dependencies dependencies_;
    std::optional<Request> waiting_;
    bool opening_ = false;
    // Counts the requests; a read whose count is not the latest was overtaken.
    std::uint64_t asked_ = 0;
    // The other-account alert while it is up.
    QPointer<ui::ViewController> alert_;
};

} // namespace Pellora
