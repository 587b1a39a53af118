#pragma once
// The service as the application's families meet it on this machine: the contract's
// stand-in on 127.0.0.1 with the library's sync domains announced, a sign-in that
// redeems only the stand-in's Apple ticket, clip uploads in small parts (each uploaded
// clip a row of the library's feed, as the service lists it). Clip links lead back to
// this origin, where the clips' files are served. With a `seed` the library starts with
// what it puts there (SampleVideo.h: one video of two short sample clips with words and
// posters, for the tests that need a real movie). Its edits are never
// cut: the auto edit, which hears clips through the speech layer and cuts with the edit
// model, is AppStandInWithAutoEdit's (the service as the whole application meets it),
// so that a family whose tests make no edit builds neither.
//
// One Apple ID, so one account at a time: everything the service holds (library,
// footage, edits, overlays, scripts, onboarding answers, the affiliate code and its
// ledger) is that account's. Deleting the account erases all of it and answers the
// session it was deleted with 404 "account_not_found" from then on (every call of it,
// the account's read among them), and the next sign-in is a new account
// with an id of its own, not onboarded, without a code and with an empty ledger; its
// library's feed has a name of its own. The refused sessions are not kept with the state.
//
//   Pellora::testing::AppStandIn service({.onboarded = true, .seed = SampleVideo::addTo});
//   PelloraCore::LiveSearchAPI search(AppSync::testing::loopbackAPI(service.origin()));
//
// Answers run on the server's thread.

#include "service-contract/testing/EditsAndSyncStandIn.h"
#include "service-contract/testing/FootageStandIn.h"
#include "service-contract/testing/OverlayStandIn.h"
#include "service-contract/testing/ServiceStandIn.h"

// Scripts: the script writer's answers.
#include "service-contract/testing/ScriptsStandIn.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <QUrl>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Pellora::testing {

class AppStandIn {
public:
    struct Options {
        bool onboarded = true;
        QString firstName = QStringLiteral("Sam");
        QUuid accountId = QUuid(QStringLiteral("6c1f3a52-8d0e-4b7a-9e21-5f4c3b2a1d09"));
        // The size of the parts the service asks uploads to be sent in.
        std::int64_t uploadPartSize = 8 * 1024 * 1024;
        // Puts what the library starts with there as the stand-in is made, before its
        // constructor returns (SampleVideo::addTo); none: the library starts empty. A
        // stand-in made again from these options starts from it too.
        std::function<void(AppStandIn&)> seed;
        // Runs on the server's thread before a clip's part is kept and answered; may block
        // there to hold an upload at a chosen part.
        std::function<void(const std::string& clipId, std::int64_t partNumber)> beforeUploadPart;
        // The time of new rows, edits and clips, as RFC 3339 text; none: fixed times, as
        // tests compare them.
        std::function<std::string()> clock;
        // The affiliate's code; none: the account has no code yet and claims one.
        std::optional<std::string> affiliateCode;
        // With a code, its ledger is a creator's who has earned for months (StandInLedger::
        // sample); otherwise it is empty, as a new code's is.
        bool sampleEarnings = false;
        // The overlay library starts with three described pictures.
        bool sampleOverlays = false;
        // Runs on the server's thread once a deletion has erased the account and marked
        // its session gone, before the answer goes; may block there to hold the answer.
        std::function<void()> afterAccountDeleted;
        // The port it listens on (a service started again where it was); 0: any free one.
        int port = 0;
        // Rows per sync answer; more set "hasMore".
        std::size_t rowsPerSyncAnswer = 500;
    };

    explicit AppStandIn(Options options);
    AppStandIn() : AppStandIn(Options{}) {}

    QUrl origin() const { return service.origin(); }
    // The folder whose "<clip id>.mp4" and "<clip id>.jpg" this origin serves for a clip
    // the footage holds without the bytes of an upload (a seeded clip's); gone with the
    // stand-in.
    QString clipFilesFolder() const { return media_.path(); }
    // The web domain of the stand-in's own pages on its origin ("127.0.0.1:<port>"): the
    // referral page "/r/<code>", "/privacy/", "/terms/" and "/support/", over plain http.
    QString webDomain() const;
    // The account as it is now: `options.accountId` until it is deleted, then the next
    // one's.
    QUuid accountId() const;

    // What the service holds (the account with its settings, answers, code and ledger, its
    // library's feed, footage and words, scripts and overlays) kept in `folder`, so that a
    // stand-in started again there answers as this one did: "state.json" beside the bytes
    // it names in "bytes/" (each file named by its SHA-256), the folder the user's alone. Call it from one thread at a time. Throws std::runtime_error when it cannot
    // be written.
    void saveState(const QString& folder) const;
    // False when the folder holds no state. A state that cannot be read throws
    // std::exception and leaves this stand-in as it was.
    bool restoreState(const QString& folder);
    // The same from the state's text and a reader of its bytes by name.
    using LoadBytes = PelloraAPIContract::Testing::FootageStandIn::LoadBytes;
    void restoreState(const QByteArray& stateJSON, const LoadBytes& load);
    // The largest state file and bytes file read back.
    static constexpr std::int64_t maximumStateBytes = 64 * 1024 * 1024;
    static constexpr std::int64_t maximumBytesFile = 256 * 1024 * 1024;
    // When what the stand-in makes without a clock was made, as RFC 3339 text.
    static constexpr const char* fixedTime = "2025-01-02T03:04:05Z";

    const Options options;
    PelloraAPIContract::Testing::ServiceStandIn service;
    PelloraAPIContract::Testing::EditsAndSyncStandIn library;
    PelloraAPIContract::Testing::FootageStandIn footage;

    // The create-overlay sheet's service: the image model menu, AI drafts and batches
    // whose pictures are served from this origin, and overlay uploads. A finished upload
    // becomes a ready row of the library, described this long after on the clock; the
    // overlay search reads the rows' names and descriptions.
    PelloraAPIContract::Testing::OverlayStandIn overlays{service};
    static constexpr int overlayDescribingSeconds = 15;

    // Scripts: the scripts context, the product card and its fill, the creator profile,
    // script sets and their scripts (ScriptsStandIn.h, with its knobs).
    PelloraAPIContract::Testing::ScriptsStandIn scripts;

    // Onboarding: the answers as the last save sent them (none before one), and whether a
    // creator's code refers the account ("MAYA" and "SAM", compared upper-cased without
    // dashes or blanks). Both are kept with the state.
    std::optional<std::string> onboardingAnswers() const;
    bool isReferred() const;
    static const QStringList creatorCodes;

    // Feedback: each accepted note, oldest first: its body as sent and its screenshot's
    // JPEG decoded from the body (empty without one).
    struct ReceivedFeedback {
        std::string body;
        QByteArray screenshotJPEG;
    };
    std::vector<ReceivedFeedback> receivedFeedback() const;

    // Overlays: gives a ready edit one image line the service found no picture for, as a
    // cut like a reference video writes one: an image item from `start` to `end` seconds,
    // in the middle at half the frame's width, whose overlay is none of the user's, and
    // its reference outcome "unmatched" for `line`. The image's id; none while the edit
    // is not ready.
    std::optional<QUuid> placeUnmatchedImage(const std::string& editId, const QString& line, double start, double end);

    // Earnings: the bank's state after the stand-in's bank page ("needs_details",
    // "verifying"); none before the page was finished.
    std::optional<std::string> affiliateBankState() const;

private:
    // Feedback.
    struct FeedbackState;
    void serveFeedback();
    std::shared_ptr<FeedbackState> feedback_;

    // Onboarding.
    struct AccountState;
    void serveOnboarding();
    void serveSettings(std::function<std::string()> account, std::string ticket);
    std::shared_ptr<AccountState> account_;

    // Earnings: the account's code (none until it claims one) and its ledger, the promo
    // scripts, the bank page "/stand-in/bank" and the bank's state that its Finish sets.
    struct AffiliateState;
    void serveAffiliate();
    std::shared_ptr<AffiliateState> affiliate_;

    // The web site: referral, legal and support pages.
    void serveWebPages();

    // Overlays: the library rows of finished uploads, their descriptions and the search.
    struct OverlayLibraryState;
    void serveOverlays();
    void seedSampleOverlays();
    // The uploaded overlays' bytes (named by `keep`) and the descriptions still to come, as
    // kept with the state; restored without throwing, what cannot be read left out.
    json::Json overlaysState(const PelloraAPIContract::Testing::FootageStandIn::KeepBytes& keep) const;
    void restoreOverlays(const json::Json& kept, const LoadBytes& load);
    // The uploaded overlays, drafts and descriptions still to come, gone with the account.
    void eraseOverlays();
    std::shared_ptr<OverlayLibraryState> overlayLibrary_;
    // Scripts: a used script becomes its video's script, in the video's own record.
    void serveScriptUses();

    // Every clip the footage holds is a "clip" row of the feed, its upload's facts
    // following the footage and its name and video the library's.
    void serveClipRows();
    // Deletion: everything the account held goes, and the next sign-in is a new account.
    void eraseAccount();
    void serveClipLinks();
    // The footage search over the clips' stored words and names.
    void serveFootageSearch();

    // Earnings: the claim of a code, pages of earnings and the payouts.
    void serveAffiliateClaimAndHistory();

    // One clip row written at a time, from the footage's record as it is then.
    std::mutex clipRowsMutex_;

    // The seeded clips' files.
    QTemporaryDir media_;
};

} // namespace Pellora::testing
