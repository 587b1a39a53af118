#pragma once
// The footage service of a test; every call is recorded.
//
// - startClip answers `startAnswer`; completeClip answers a clip of the asked id; both
//   throw `failure` when set (startClip also when there is no answer: offline). A
//   poster upload always succeeds.
// - clipLinks links every asked id not `unlinked` as "https://cdn.example/<id>", with
//   "?v=<request>" (counted from 1) when `numbersLinks`; a request listed in
//   `failingLinkRequests` fails as unavailable (503). With `linksWaitATurn` each request
//   first yields, so overlapping requests show in `linksOverlapped`.
// - clipWords waits `wordsDelay` on `clock` when both are set, then throws
//   `wordsFailure` when set (only on the `wordsFailingRequest`-th request, counted from 1,
//   when that is set); else answers each asked id with its `words` (looked up in lower
//   case; the answer keyed in upper case when `answersInUpperCase`), or, with
//   `wordsSayHi`, "<id>" "says hi." for an id `words` lacks.
//
//   auto footage = std::make_shared<PelloraCore::testing::FakeFootageAPI>();
//   footage->unlinked = {"clip-9"};
//   ... the code under test asks for links ...
//   EXPECT_EQ(footage->linksAsked(), (std::vector<QString>{"clip-1", "clip-9"}));
//
// Main thread only, as the interface.

#include "PelloraCore/library/FootageAPIProtocol.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Clock.h"

#include <QSet>

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace PelloraCore::testing {

class FakeFootageAPI final : public FootageAPIProtocol {
public:
    runtime::Task<PelloraAPIContract::Components::Schemas::ClipStart> startClip(
        PelloraAPIContract::Components::Schemas::StartClip body) override;
    runtime::Task<void> uploadPoster(QByteArray jpeg, QString uploadToken) override;
    runtime::Task<PelloraAPIContract::Components::Schemas::Clip> completeClip(
        QString clipId, std::vector<PelloraAPIContract::Components::Schemas::UploadedPart> parts) override;
    runtime::Task<QHash<QString, QUrl>> clipLinks(std::vector<QString> ids, ClipLinkPurpose purpose) override;
    runtime::Task<ClipWordsTable> clipWords(std::vector<QString> ids) override;

    // Every id asked for a link, request after request.
    std::vector<QString> linksAsked() const;

    // Set by the test.
    std::optional<PelloraAPIContract::Components::Schemas::ClipStart> startAnswer;
    std::optional<RUZadedaDUR::APIFailure> failure;
    QSet<QString> unlinked;
    std::set<std::size_t> failingLinkRequests;
    bool numbersLinks = false;
    bool linksWaitATurn = false;
    std::map<QString, std::vector<PelloraAPIContract::Components::Schemas::Word>> words;
    bool wordsSayHi = false;
    bool answersInUpperCase = false;
    std::optional<RUZadedaDUR::APIFailure> wordsFailure;
    std::optional<std::size_t> wordsFailingRequest;
    std::shared_ptr<runtime::Clock> clock;
    std::chrono::seconds wordsDelay{0};

    // What the calls left.
    std::vector<PelloraAPIContract::Components::Schemas::StartClip> starts;
    std::vector<QString> posterTokens;
    std::vector<std::pair<QString, std::vector<PelloraAPIContract::Components::Schemas::UploadedPart>>> completions;
    std::vector<std::pair<std::vector<QString>, ClipLinkPurpose>> linkRequests;
    bool linksOverlapped = false;
    std::vector<std::vector<QString>> wordRequests;

private:
    int linksInFlight_ = 0;
};

} // namespace PelloraCore::testing
