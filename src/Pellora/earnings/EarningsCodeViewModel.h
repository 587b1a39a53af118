#pragma once
// EarningsCodeViewModel: the code claim's model. It keeps the typed code in its one normal
// form (upper case, only A-Z and 0-9, at most 20), claims it through the affiliate client
// and turns the answer into a problem under the field (taken, invalid), a one-off notice,
// or the earnings screen through its router. An account that already has a code reads its
// affiliate and goes on to the earnings screen.
//
//   auto model = EarningsCodeViewModel::create(client, router);
//   model->update(field->text());
//   model->claim();
//
// Main thread only. A claim runs in a main-thread task that holds the model weakly: an
// answer that comes after the screen went is dropped. After a success `isClaiming` stays
// true; the router replaces the screen.

#include "Pellora/earnings/EarningsCodeRouting.h"
#include "PelloraCore/account/AffiliateClient.h"
#include "platform/runtime/Subject.h"

#include <memory>
#include <optional>

#include <QString>

namespace Pellora {

class EarningsCodeViewModel : public std::enable_shared_from_this<EarningsCodeViewModel> {
public:
    static constexpr qsizetype maximumLength = 20;
    static constexpr qsizetype minimumLength = 3;

    struct Problem {
        enum class Kind { taken, invalid };
        Kind kind = Kind::invalid;
        QString code; // the code reported taken; empty for invalid

        static Problem taken(QString code) { return {Kind::taken, std::move(code)}; }
        static Problem invalid() { return {Kind::invalid, {}}; }
        bool operator==(const Problem&) const = default;
    };

    struct State {
        QString code;
        std::optional<Problem> problem;
        bool isClaiming = false;
        bool operator==(const State&) const = default;
    };

    // Upper case (full mapping, "ß" gives "SS"), then only A-Z and 0-9, the first 20.
    static QString normalized(const QString& text);

    static std::shared_ptr<EarningsCodeViewModel> create(std::shared_ptr<PelloraCore::AffiliateClientProtocol> affiliateClient,
                                                         std::shared_ptr<EarningsCodeRouting> router);

    State state() const { return state_.value(); }
    runtime::Publisher<State> statePublisher() const { return state_.publisher(); }
    runtime::Publisher<QString> notices() const { return noticeSubject_.publisher(); }

    // The field's text now; a real change of the code clears the problem.
    void update(const QString& text);
    // Nothing below 3 characters or while a claim runs.
    void claim();

    struct Private {};
    EarningsCodeViewModel(Private, std::shared_ptr<PelloraCore::AffiliateClientProtocol> affiliateClient,
                          std::shared_ptr<EarningsCodeRouting> router);

private:
    static runtime::Task<void> claiming(std::weak_ptr<EarningsCodeViewModel> weak,
                                        std::shared_ptr<PelloraCore::AffiliateClientProtocol> client, QString code);
    void mutate(const std::function<void(State&)>& change);
    void refused(const RUZadedaDUR::APIFailure& failure, const QString& code);

    runtime::CurrentValueSubject<State> state_{State{}};
    const std::shared_ptr<PelloraCore::AffiliateClientProtocol> affiliateClient_;
    const std::shared_ptr<EarningsCodeRouting> router_;
    runtime::PassthroughSubject<QString> noticeSubject_;
};

} // namespace Pellora
