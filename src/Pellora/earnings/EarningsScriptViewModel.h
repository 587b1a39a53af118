#pragma once
// EarningsScriptViewModel: one promo script as its screen shows it: where it stands among
// the usable scripts ("3 of 12"), its category and length, title, the script filled with
// the code, the bonus and the kept city in curly quotes, and its filming tip. Copy and
// Record go through the script actions; a request that comes back (the city sheet, or a
// text to put on the clipboard) goes out on `requests`. It answers the city sheet too:
// a typed city is cleaned and kept, then the question's action is carried out.
//
//   auto model = std::make_shared<EarningsScriptViewModel>(affiliate, scriptId, actions);
//   bind(model->requests().receiveOnMain(), [](const EarningsScriptRequest& r) { ... });
//   if (const auto content = model->content(city)) draw(*content);
//
// Main thread only. The affiliate is the snapshot the screen was opened with.

#include "Pellora/earnings/model/EarningsCityAsking.h"
#include "Pellora/earnings/model/EarningsScriptActions.h"
#include "Pellora/earnings/model/EarningsScriptRequest.h"
#include "Pellora/earnings/model/EarningsScripts.h"
#include "PelloraCore/account/AffiliateClient.h"
#include "platform/runtime/Subject.h"

#include <QString>

#include <optional>

namespace Pellora {

class EarningsScriptViewModel final : public EarningsCityAsking {
public:
    struct Content {
        QString position;
        QString length;
        QString lengthLabel;
        QString title;
        // In curly quotes, the filled-in values marked.
        EarningsScripts::Filled script;
        std::optional<QString> city;
        bool showsCity = false;
        QString tip;
        bool operator==(const Content&) const = default;
    };

    EarningsScriptViewModel(PelloraCore::Affiliate affiliate, QString scriptId, EarningsScriptActions actions);

    const PelloraCore::Affiliate& affiliate() const { return affiliate_; }
    const QString& scriptId() const { return scriptId_; }
    const EarningsScriptActions& actions() const { return actions_; }
    runtime::Publisher<EarningsScriptRequest> requests() const { return requestSubject_.publisher(); }

    // None when the script is not among the usable scripts.
    std::optional<Content> content(const std::optional<QString>& city) const;

    void copy() { perform(EarningsScriptActions::Action::copy); }
    void record() { perform(EarningsScriptActions::Action::record); }
    // The city row's Change: the sheet for this script, with nothing to do afterwards.
    void changeCity() const;

    std::optional<QString> city() const override;
    std::optional<EarningsScripts::Filled> firstLine(const QString& city,
                                                    const EarningsCityQuestion& question) const override;
    void useCity(const QString& city, const EarningsCityQuestion& question) override;

private:
    void perform(EarningsScriptActions::Action action);

    const PelloraCore::Affiliate affiliate_;
    const QString scriptId_;
    const EarningsScriptActions actions_;
    runtime::PassthroughSubject<EarningsScriptRequest> requestSubject_;
};

} // namespace Pellora
