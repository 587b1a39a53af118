#pragma once
// The links handed to the running application: its own launch's and every later
// launch's (SingleInstance). What arrives is folded together until the loop's next turn,
// keeping of each kind only the last (a destination to open, a referral code, an earnings
// return link), then handed on at once: a flood of launches brings the window forward
// once and opens one of each. A launch that hands something Tovo AI does not take (a link
// on another host or scheme, an id that is no edit's, a file, a path) is told so once, in
// a toast: "Tovo AI can't open this link."
//
//   HandedLinks handed({.reader = ContentLink(domain), .bringToFront = ..., .open = ..., ...});
//   instance.onArguments = [&](const QStringList& later) { handed.hand(LaunchOptions::from(later), true); };
//
// Main thread only.

#include "Pellora/basics/ContentLink.h"
#include "Pellora/facts/launch/LaunchFacts.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <optional>

namespace Pellora {

class HandedLinks final : public QObject {
public:
    struct Parts {
        ContentLink reader;
        std::function<void()> bringToFront;
        // A destination to open (the pending app link keeps it for the signed-in home).
        std::function<void(const PelloraPushDestination&)> open;
        std::function<void(const QString&)> offerCode;
        // A "vovuzu-earnings:" link back from the bank's pages.
        std::function<void(const QUrl&)> returnToEarnings;
        // Says the text of a refusal.
        std::function<void(const QString&)> refuse;
    };

    explicit HandedLinks(Parts parts);

    // What one launch hands over; `bringsToFront` for a later launch, whose window is
    // already up.
    void hand(const LaunchOptions& launch, bool bringsToFront);

    static QString refusalText();

private:
    void handOn();

    struct Waiting {
        std::optional<PelloraPushDestination> destination;
        std::optional<QString> code;
        std::optional<QUrl> earningsReturn;
        bool refused = false;
        bool bringsToFront = false;
    };

    Parts parts_;
    Waiting waiting_;
    bool scheduled_ = false;
};

} // namespace Pellora
