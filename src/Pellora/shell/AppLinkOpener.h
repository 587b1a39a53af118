#pragma once
// AppLinkOpener: opens a link's destination on the signed-in home. An edit the local
// edits list does not hold is read from the service first, and the service's answer
// decides: a refusal (403) says the edit is this account's to read no more, so an alert
// says it is on another account; 404 "not_found" says only that there is no such edit
// here (it may be another account's, or nobody's), so an alert says the edit could not
// be opened and why, in the failure's own words; either in place of the editor, one alert
// at a time (a second one is not stacked on the first). Every other answer (success,
// offline, another status or code) opens it.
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

    // Where a link's edit was found: to open, on another account, or nowhere (the text
    // says why, for the alert).
    struct Found {
        enum class Kind { opens, onAnotherAccount, nowhere };
        Kind kind = Kind::opens;
        QString why;
        bool operator==(const Found&) const = default;
    };
    runtime::Task<Found> find(PelloraPushDestination destination);
    bool isListed(const QString& editId) const;
    static ui::ViewController* otherAccountAlert(const YDDesignSystem::ComponentTheme& theme);
    static ui::ViewController* notFoundAlert(const YDDesignSystem::ComponentTheme& theme, const QString& why);

    // A destination is being read or waits to be.
    bool isOpening() const { return opening_; }

private:
    struct Request {
        PelloraPushDestination destination;
        QPointer<ui::ViewController> home;
    };
    // Starts the work on the waiting request on a later turn.
    void openWaiting();
    void show(const Request& request, const Found& found);

    Dependencies dependencies_;
    std::optional<Request> waiting_;
    bool opening_ = false;
    // Counts the requests; a read whose count is not the latest was overtaken.
    std::uint64_t asked_ = 0;
    // The other-account or not-found alert while it is up.
    QPointer<ui::ViewController> alert_;
};

} // namespace Pellora
