/*
 * Runs an in-process imitation of the app's web service: it registers an answer for each operation
 * it serves and keeps an account, its library, uploads, earnings and feedback in memory. The
 * constructor builds the parts, registers the handlers and runs the optional seed last. Handlers
 * share small state structs through shared pointers, each struct with its own mutex, while clip
 * changes flow from the footage part into library rows under a separate lock. The whole can be
 * saved to a folder and read back, with large bytes in files named by digest and the rest in one
 * JSON file. Deleting the account empties these parts and gives the account a new id.
 */
#include "Pellora/testing/AppStandIn.h"

#include "Pellora/testing/StandInLedger.h"

#include "Pellora/facts/launch/StandInTicket.h"
#include "service-contract/PelloraAPIContract/AccountSchemas.h"
#include "service-contract/PelloraAPIContract/AffiliateSchemas.h"
#include "service-contract/PelloraAPIContract/EditSchemas.h"
#include "service-contract/testing/StandInAnswers.h"

#include "platform/json/Json.h"
#include "platform/runtime/RegularFile.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QDir>
#include <QTimeZone>
#include <QFile>
#include <QFileInfo>

#include <mutex>
#include <set>
#include <stdexcept>
#include <system_error>

#include <nlohmann/json.hpp>

namespace Pellora::testing {

namespace {

const std::vector<std::string> kLibraryDomains{"project", "video_folder", "tag",          "clip_tag", "clip",
                                               "edit",    "edit_copy",    "edit_project", "overlay",  "account_settings"};

// A new feed's name: a client that kept a cursor of another feed (another stand-in's, or
// a deleted account's) hears that it changed.
std::string newFeedName()
{
    return "feed-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

constexpr const char* kCreatedAt = AppStandIn::fixedTime;
// The slashes at both ends belong to the route: serveClipLinks appends "file/" or "poster/" and
// then the clip id.
constexpr const char* kMediaPath = "/stand-in-media/";

} // namespace

// The account: its id, settings, onboarding answers and referrer, on the server's thread.
struct AppStandIn::AccountState {
    mutable std::mutex mutex;
    // The constructor replaces this default with the one from the options, whereas the two flags
    // below it start false whatever the options say.
    bool onboarded = true;
    bool visualSearchOnUpload = false;
    bool referred = false;
    std::optional<json::Json> answers;
    // A deleted account's Apple ID signs in again as a new account, with an id of its own.
    QUuid accountId;
    QString firstName;

    // The account record as the service answers it; called with the lock held.
    nlohmann::json record() const
    {
        return {
            {"id", accountId.toString(QUuid::WithoutBraces).toStdString()},
            {"createdAt", "2025-01-02T03:04:05Z"},
            {"admin", false},
            {"firstName", firstName.toStdString()},
            {"onboarded", onboarded},
            {"visualSearchOnUpload", visualSearchOnUpload},
            {"plan", "pro"},
        };
    }
};

// The initializers after the first read this->options because the parameter of the same name has
// been moved from by then.
AppStandIn::AppStandIn(Options options)
    : options(std::move(options))
    , service(this->options.port)
    , library(service, PelloraAPIContract::Testing::EditsAndSyncStandIn::Options{
                           .rowsPerAnswer = this->options.rowsPerSyncAnswer,
                           .feed = newFeedName(), .clock = this->options.clock, .domains = kLibraryDomains})
    , footage(service, {.partSize = this->options.uploadPartSize,
                        .beforePart = this->options.beforeUploadPart,
                        .clock = this->options.clock})
    // Scripts.
    , scripts(service, {.clock = this->options.clock})
{
    // The account state has to exist before the serve calls further down, since several of them
    // copy this pointer into their handlers.
    account_ = std::make_shared<AccountState>();
    account_->onboarded = this->options.onboarded;
    account_->accountId = this->options.accountId;
    account_->firstName = this->options.firstName;
    const std::string ticket = standInAppleTicket().toStdString();
    // Handlers hold a copy of the shared pointer, so the state lives as long as the last handler
    // that uses it.
    const auto state = account_;
    // Takes the account's lock itself, so a caller must not hold it: std::mutex is not recursive.
    // Code that already has the lock calls record() directly, as saveOnboarding does.
    const auto account = [state] {
        std::lock_guard lock(state->mutex);
        return state->record().dump();
    };
    // Parsing without exceptions turns a malformed body into a discarded value, which is not an
    // object, so it is refused with 401 just like a wrong ticket.
    service.answerWith("signInWithAppleTicket", [this, account, ticket](const http::testing::RecordedRequest& request) {
        const auto body = nlohmann::json::parse(request.body, nullptr, false);
        if (!body.is_object() || body.value("ticket", std::string()) != ticket)
            return http::testing::CannedAnswer{.status = 401,
                                               .body = PelloraAPIContract::Testing::ServiceStandIn::errorEnvelope("unauthorized")};
        // The token is derived from the nonce, so within one run the same nonce gives the same
        // token. It consists of a fixed prefix and decimal digits, which is why it can be spliced
        // into the JSON text below without escaping.
        const std::string token = "stand-in-" + std::to_string(std::hash<std::string>{}(body.value("nonce", std::string())));
        service.issuedToken(token);
        return http::testing::CannedAnswer{
            .body = R"({"session":{"token":")" + token + R"(","expiresAt":"2099-01-01T00:00:00Z"},"account":)" + account() + "}"};
    });
    service.answerWith("getAccount", [account](const http::testing::RecordedRequest&) {
        return http::testing::CannedAnswer{.body = account()};
    });
    serveOnboarding();
    serveSettings(account, ticket);
    serveAffiliate();
    serveWebPages();
    service.answer("signOut", {.status = 204, .contentType = ""});
    serveFeedback();
    service.answer("setPushDevice", {.status = 204, .contentType = ""});
    // No upgrade policy: every build is current, and a start reads that without a failure.
    service.answer("getBootstrap", {.body = R"({"upgrade":null})"});
    serveClipRows();
    serveClipLinks();
    serveFootageSearch();
    serveOverlays();
    serveScriptUses();
    // The seed runs last so that it finds the handlers registered and the shared states made; it
    // may call members such as placeUnmatchedImage.
    if (this->options.seed)
        this->options.seed(*this);
}

QUuid AppStandIn::accountId() const
{
    // The id is copied under the lock because eraseAccount and restoreState replace it.
    std::lock_guard lock(account_->mutex);
    return account_->accountId;
}

// MARK: Clip rows

void AppStandIn::serveClipRows()
{
    // Brings the library's row for one clip into line with the footage. There are three outcomes:
    // a clip that is gone turns a live row into a deleted one, a live row takes on changed facts,
    // and a clip with no live row gets one.
    footage.whenClipChanged([this](const std::string& id, const std::optional<std::string>&) {
        // The footage as it is by now, not as it was told: a later change may have passed
        // this one on the way here.
        std::lock_guard lock(clipRowsMutex_);
        const auto record = footage.clipJSON(id);
        const auto held = library.rowJSON("clip", id);
        const json::Json row = held ? json::parse(*held) : json::Json();
        // A row marked deleted is still held, so being held and being live are separate questions:
        // the version of a deleted row is needed later, its fields are not.
        const bool live = held && !row.value("deleted", false);
        if (!record) {
            // A clip that has no row, or whose row is already marked deleted, needs nothing more,
            // so hearing twice of the same removal raises the version once. A live row at version
            // 4 becomes a deleted row at version 5.
            if (live)
                library.putRow(json::dump(json::Json{{"domain", "clip"}, {"id", id},
                                                     {"version", row.value("version", std::int64_t(0)) + 1},
                                                     {"deleted", true}}));
            return;
        }
        const json::Json clip = json::parse(*record);
        // What the upload says of the clip; its name and video are the library's once it
        // has a row.
        json::Json facts{{"contentType", clip.value("contentType", std::string())},
                         {"size", clip.value("size", std::int64_t(0))},
                         {"uploadState", clip.value("state", std::string("uploading"))},
                         {"hasAudio", clip.value("hasAudio", false)},
                         {"hasPoster", clip.value("hasPoster", false)},
                         {"wordsState", clip.value("wordsState", std::string("pending"))},
                         {"createdAt", clip.value("createdAt", std::string())}};
        // These two are copied when the upload knows them. Left out of the facts, they are neither
        // compared nor written, so a duration already in the row is not wiped by a record that
        // lacks one.
        for (const char* optional : {"durationSeconds", "original"})
            if (const auto found = clip.find(optional); found != clip.end() && !found->is_null())
                facts[optional] = *found;
        if (live) {
            const json::Json fields = row.value("fields", json::Json::object());
            // Only the facts are compared; other fields of the row, such as its name, do not count
            // as a difference. When all of them match, the library is left untouched and a
            // repeated notice causes no change to the row.
            bool same = true;
            for (const auto& [key, value] : facts.items())
                same = same && fields.contains(key) && fields.at(key) == value;
            // Sets the facts one by one instead of replacing the fields, which keeps a name or
            // project that was changed in the library after the row was made.
            if (!same)
                library.changeRow("clip", id, [&](json::Json& changed) {
                    for (const auto& [key, value] : facts.items())
                        changed[key] = value;
                });
            return;
        }
        // From here on the clip has no live row, so the name and project the upload gave are taken
        // as the starting values.
        json::Json fields = facts;
        fields["name"] = clip.value("name", std::string());
        if (const auto project = clip.find("projectId"); project != clip.end() && project->is_string())
            fields["projectId"] = *project;
        // A first row starts at version 1. One that follows a deleted row continues its count, so
        // a clip deleted at version 5 returns at version 6 and the version does not fall back.
        library.putRow(json::dump(json::Json{{"domain", "clip"}, {"id", id},
                                             {"version", held ? row.value("version", std::int64_t(0)) + 1 : 1},
                                             {"deleted", false}, {"fields", std::move(fields)}}));
    });
}

// MARK: Unmatched image lines

std::optional<QUuid> AppStandIn::placeUnmatchedImage(const std::string& editId, const QString& line, double start,
                                                     double end)
{
    namespace Schemas = PelloraAPIContract::Components::Schemas;
    using PelloraAPIContract::Testing::answers::encoded;
    // Filled in from inside the callback, so it stays empty when the edit is not ready or has no
    // project, and the caller can tell that nothing was placed.
    std::optional<QUuid> placed;
    library.changeEdit(editId, [&](Schemas::Edit& edit) {
        if (edit.state != Schemas::EditState::ready || !edit.project)
            return;
        // The edit document is turned into JSON, extended and decoded again, so the new image
        // passes through the same schema decoding as a document that arrives as text.
        nlohmann::json document = nlohmann::json::parse(encoded(*edit.project));
        const QUuid image = QUuid::createUuid();
        const auto id = [](const QUuid& uuid) { return uuid.toString(QUuid::WithoutBraces).toLower().toStdString(); };
        // If the document has no list of images, indexing creates a null entry and push_back makes
        // an array of it. The overlay id is freshly made here and is not looked up anywhere; start
        // and end go in as given, without a range check.
        document["images"].push_back({{"id", id(image)}, {"overlay", id(QUuid::createUuid())}, {"start", start},
                                      {"end", end}, {"x", 0.5}, {"y", 0.5}, {"width", 0.5}});
        edit.project = SchemaCoding::decode<Schemas::EditDocument>(json::parse(document.dump()));
        // The document changed, so its version rises with it: none becomes 1, and 7 becomes 8.
        edit.documentVersion = edit.documentVersion.value_or(0) + 1;
        Schemas::ReferenceOverlayOutcome outcome;
        outcome.line = line;
        outcome.outcome = QStringLiteral("unmatched");
        outcome.imageId = QString::fromStdString(id(image));
        // Replaces whatever outcomes the edit had with this single one. Its imageId repeats the id
        // of the image added above, which ties the unmatched line to its picture.
        edit.referenceOverlays = std::vector<Schemas::ReferenceOverlayOutcome>{outcome};
        placed = image;
    });
    return placed;
}

// MARK: Script uses

void AppStandIn::serveScriptUses()
{
    // The onboarding asked the creator's age and gender: script writing starts from them,
    // and a profile saved later changes them (saveCreatorProfile below).
    scripts.setProfileSource([state = account_]() -> std::optional<std::string> {
        std::lock_guard lock(state->mutex);
        // No answers means no profile at all, which differs from the empty object returned when
        // answers exist but hold neither key.
        if (!state->answers)
            return std::nullopt;
        nlohmann::json profile = nlohmann::json::object();
        // The answers are held as json::Json while the profile is an nlohmann::json, so each value
        // crosses over as text.
        for (const char* key : {"ageBand", "gender"})
            if (state->answers->contains(key))
                profile[key] = nlohmann::json::parse(json::dump(state->answers->at(key)));
        return profile.dump();
    });
    // When a script is used for a project, its text is written into that project's library row. A
    // project without a row is passed over, as there is nothing to attach the script to.
    scripts.setOnUse([this](const std::string& projectId, const std::string& text) {
        const auto row = library.rowJSON("project", projectId);
        if (!row)
            return;
        nlohmann::json changed = nlohmann::json::parse(*row, nullptr, false);
        if (!changed.is_object())
            return;
        // Indexing creates the fields object when the row has none. The version is raised in the
        // same step, so a row at version 3 is put back at version 4, and one without a version
        // becomes 1.
        changed["fields"]["script"] = text;
        changed["version"] = changed.value("version", std::int64_t(0)) + 1;
        library.putRow(changed.dump());
    });
}

// Feedback: accepted under the identifier it came with, each note kept with its
// screenshot's JPEG as the service would store it. A screenshot that is not strict
// Base64 is refused, as the service refuses a body it cannot read.
struct AppStandIn::FeedbackState {
    mutable std::mutex mutex;
    std::vector<ReceivedFeedback> received;
};

void AppStandIn::serveFeedback()
{
    // Made before the handler is registered, because the handler copies this pointer, and
    // receivedFeedback reads the notes through the same state.
    feedback_ = std::make_shared<FeedbackState>();
    service.answerWith("sendBetaFeedback", [clock = options.clock, state = feedback_](const http::testing::RecordedRequest& request) {
        const auto body = nlohmann::json::parse(request.body, nullptr, false);
        if (!body.is_object() || !body.contains("feedbackId") || !body["feedbackId"].is_string())
            return PelloraAPIContract::Testing::answers::failure(400, "invalid_body");
        // The body is kept as the raw text received, so a test can look at fields that are not
        // examined here.
        ReceivedFeedback received{.body = request.body};
        // The screenshot is checked before anything is stored, so a refused note leaves no entry
        // behind. A note without one is accepted with its screenshot bytes left at their default.
        if (body.contains("screenshot")) {
            if (!body["screenshot"].is_string())
                return PelloraAPIContract::Testing::answers::failure(400, "invalid_body");
            // Without the abort option Qt skips characters outside the alphabet and decodes the
            // rest, so a damaged screenshot would be accepted.
            const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(body["screenshot"].get<std::string>()),
                                                                QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                return PelloraAPIContract::Testing::answers::failure(400, "invalid_body");
            received.screenshotJPEG = *decoded;
        }
        {
            // The lock covers the append alone. Notes stay in the order they were accepted, and
            // one sent again under the same id is stored again.
            std::lock_guard lock(state->mutex);
            state->received.push_back(std::move(received));
        }
        const nlohmann::json accepted{{"feedbackId", body["feedbackId"]}, {"acceptedAt", clock ? clock() : kCreatedAt}};
        return http::testing::CannedAnswer{.status = 202, .body = accepted.dump()};
    });
}

std::vector<AppStandIn::ReceivedFeedback> AppStandIn::receivedFeedback() const
{
    // Returns a copy made under the lock, so the caller can walk through it while further notes
    // arrive.
    std::lock_guard lock(feedback_->mutex);
    return feedback_->received;
}

// Codes are kept in upper case because referAccount raises what it receives to upper case before
// it looks here; a lower-case entry could not be matched.
const QStringList AppStandIn::creatorCodes{QStringLiteral("MAYA"), QStringLiteral("SAM")};

std::optional<std::string> AppStandIn::onboardingAnswers() const
{
    // Empty until answers are saved or restored, and empty again once the account is deleted.
    std::lock_guard lock(account_->mutex);
    if (!account_->answers)
        return std::nullopt;
    return json::dump(*account_->answers);
}

bool AppStandIn::isReferred() const
{
    std::lock_guard lock(account_->mutex);
    return account_->referred;
}

void AppStandIn::serveOnboarding()
{
    namespace Schemas = PelloraAPIContract::Components::Schemas;
    using namespace PelloraAPIContract::Testing::answers;
    const auto state = account_;
    service.answerWith("readAccountTraits", [state](const http::testing::RecordedRequest&) {
        json::Json traits{{"createdAt", kCreatedAt}, {"editCount", 0}, {"takeCount", 0}};
        std::lock_guard lock(state->mutex);
        traits["referred"] = state->referred;
        // The traits depend on stored answers and not on the onboarded flag. An account that the
        // options create as onboarded, with no answers yet, therefore has no onboardedAt here.
        if (state->answers) {
            for (const char* key : {"ageBand", "gender"})
                if (state->answers->contains(key))
                    traits[key] = state->answers->at(key);
            traits["onboardedAt"] = kCreatedAt;
        }
        return http::testing::CannedAnswer{.body = json::dump(traits)};
    });
    // The answer is the account as it is now: a deleted account's successor is answered
    // under its own id, as the client checks.
    service.answerWith("saveOnboarding", [state](const http::testing::RecordedRequest& request) {
        // The schema decides whether the body is acceptable, but what is kept is the JSON as sent,
        // so fields the schema does not model survive in the answers.
        if (!bodyOf<Schemas::Onboarding>(request))
            return failure(400, "invalid_body");
        // Held until the answer is built, so the record shows exactly the state this request left.
        // That is why record() is called directly.
        std::lock_guard lock(state->mutex);
        state->answers = json::parse(std::string_view(request.body));
        state->onboarded = true;
        return http::testing::CannedAnswer{.body = state->record().dump()};
    });
    service.answerWith("referAccount", [state](const http::testing::RecordedRequest& request) {
        const auto referral = bodyOf<Schemas::Referral>(request);
        if (!referral)
            return failure(400, "invalid_body");
        // People type codes with spaces and dashes, so case is raised and white space, hyphens,
        // the Unicode dashes and the minus sign are removed before the lookup: "ma-ya " becomes
        // "MA-YA " and then "MAYA".
        QString code = referral->code.toUpper();
        code.remove(QRegularExpression(QStringLiteral("[\\s\\x{2010}-\\x{2015}\\x{2212}-]")));
        if (!creatorCodes.contains(code))
            return failure(404, "referral_code_unknown");
        std::lock_guard lock(state->mutex);
        state->referred = true;
        return http::testing::CannedAnswer{.status = 204, .body = "", .contentType = ""};
    });
    service.answer("claimReferralClick", {.body = encoded(Schemas::ReferralClickClaimResult{})});
}

// Settings: the visual-search choice kept and answered with the account; deletion on
// the stand-in's own ticket, after which the next sign-in starts afresh; the creator
// profile answered as kept, with the traits following it; support messages accepted
// under the submission id they came with.
void AppStandIn::serveSettings(std::function<std::string()> account, std::string ticket)
{
    namespace Schemas = PelloraAPIContract::Components::Schemas;
    using namespace PelloraAPIContract::Testing::answers;
    const auto state = account_;
    service.answerWith("setVisualSearch", [state, account](const http::testing::RecordedRequest& request) {
        const auto body = nlohmann::json::parse(request.body, nullptr, false);
        // The order of the tests matters: indexing a const JSON object by a key it lacks is not
        // allowed, so contains() has to come before each index.
        if (!body.is_object() || !body.contains("onUpload") || !body["onUpload"].is_boolean())
            return failure(400, "invalid_body");
        {
            // The scope ends before account() is called below, because that function takes the
            // same lock and would otherwise block on it.
            std::lock_guard lock(state->mutex);
            state->visualSearchOnUpload = body["onUpload"].get<bool>();
        }
        return http::testing::CannedAnswer{.body = account()};
    });
    service.answerWith("deleteAccount", [this, ticket](const http::testing::RecordedRequest& request) {
        const auto body = nlohmann::json::parse(request.body, nullptr, false);
        // Each test guards the next one, down to reading the nested ticket. Any body of another
        // shape ends as not proven and erases nothing.
        const bool proven = body.is_object() && body.contains("appleTicket") && body["appleTicket"].is_object() &&
                            body["appleTicket"].value("ticket", std::string()) == ticket;
        if (!proven)
            return failure(401, "unauthorized");
        // No lock may be held here, as eraseAccount takes the clip row, affiliate and account
        // locks itself.
        eraseAccount();
        // The deleted account's session names an account the service no longer knows.
        if (const auto authorization = request.header("Authorization"); authorization && authorization->rfind("Bearer ", 0) == 0)
            service.goneWithToken(authorization->substr(7));
        // Called on the thread that serves the request, after the data is gone and the token
        // marked, but before the answer is returned.
        if (options.afterAccountDeleted)
            options.afterAccountDeleted();
        return http::testing::CannedAnswer{.status = 204, .body = "", .contentType = ""};
    });
    service.answerWith("saveCreatorProfile", [state](const http::testing::RecordedRequest& request) {
        const auto body = nlohmann::json::parse(request.body, nullptr, false);
        if (!body.is_object())
            return failure(400, "invalid_body");
        std::lock_guard lock(state->mutex);
        // Starts from the answers already stored, so the other onboarding answers survive a
        // profile save. If both keys are stored and the body brings only gender, the stored
        // ageBand stays and the reply holds gender alone.
        nlohmann::json answers = state->answers ? nlohmann::json::parse(json::dump(*state->answers)) : nlohmann::json::object();
        nlohmann::json kept = nlohmann::json::object();
        // A key that is absent or not a string is skipped, so sending null does not clear a stored
        // value.
        for (const char* key : {"ageBand", "gender"})
            if (body.contains(key) && body[key].is_string()) {
                answers[key] = body[key];
                kept[key] = body[key];
            }
        // Answers exist from now on even if neither key was sent, and readAccountTraits then
        // reports an onboardedAt. The onboarded flag of the account record is not touched.
        state->answers = json::parse(std::string_view(answers.dump()));
        return http::testing::CannedAnswer{.body = kept.dump()};
    });
    service.answerWith("submitSupportMessage", [](const http::testing::RecordedRequest& request) {
        const auto body = nlohmann::json::parse(request.body, nullptr, false);
        if (!body.is_object() || !body.contains("submissionId") || !body["submissionId"].is_string())
            return failure(400, "invalid_body");
        // The thread id is derived from the submission id, so "abc" gives "thread-abc" and sending
        // the same message again names the same thread. The message itself is not stored.
        const nlohmann::json accepted{{"submissionId", body["submissionId"]},
                                      {"threadId", "thread-" + body["submissionId"].get<std::string>()},
                                      {"acceptedAt", kCreatedAt}};
        return http::testing::CannedAnswer{.status = 202, .body = accepted.dump()};
    });
}

// Clip links lead back here: the bytes (and poster) a clip's upload sent, else a seeded
// clip's file and poster from clipFilesFolder().
// MARK: Earnings

struct AppStandIn::AffiliateState {
    mutable std::mutex mutex;
    // Empty until the bank's finish page is fetched, which sets it to "verifying", or until a
    // saved state supplies a value.
    std::optional<std::string> bank;
    // None until the account claims one; "TOVO" and "MAYA" belong to others.
    std::optional<std::string> code;
    // What the code earned; the summary, the earnings pages and the payouts read it.
    StandInLedger ledger;
};

std::optional<std::string> AppStandIn::affiliateBankState() const
{
    std::lock_guard lock(affiliate_->mutex);
    return affiliate_->bank;
}

namespace {

// The time the stand-in's earnings are dated from: its clock's, else this moment.
QDateTime earningsNow(const std::function<std::string()>& clock)
{
    // The clock is read anew at each call, so a test that moves it forward sees later summaries
    // dated accordingly.
    if (clock) {
        const QString told = QString::fromStdString(clock());
        // Tries the form with milliseconds first and then the one without. Text that neither can
        // read falls through to the current time instead of failing.
        for (const auto format : {Qt::ISODateWithMs, Qt::ISODate})
            if (const QDateTime time = QDateTime::fromString(told, format); time.isValid())
                return time.toUTC();
    }
    return QDateTime::currentDateTimeUtc();
}

// The Finish link must name the route that serveAffiliate registers for the second page. The
// Expired link uses the app's own URL scheme, so it leaves the server and hands control back to
// the app.
const char* kBankPage = R"(<!doctype html><html><head><meta charset="utf-8"><title>Stand-in bank</title></head>
<body style="font-family:sans-serif;max-width:32em;margin:3em auto;padding:0 1em">
<h1>Add your bank</h1><p>The stand-in of Stripe's onboarding page.</p>
<p><a id="finish" href="/stand-in/bank/finish" style="display:block;padding:6em 0;text-align:center;background:#635bff;color:#fff;border-radius:8px;text-decoration:none">Finish</a></p>
<p><a id="expired" href="vovuzu-earnings://stripe/refresh">Expired</a></p></body></html>)";

// The page sends the browser to the app's URL scheme at once; the link offers the same address by
// hand if the automatic refresh is not followed.
const char* kBankFinished = R"(<!doctype html><html><head><meta charset="utf-8"><title>Done</title>
<meta http-equiv="refresh" content="0;url=vovuzu-earnings://stripe/return"></head>
<body style="font-family:sans-serif;max-width:32em;margin:3em auto">
<p>Details sent. <a id="return" href="vovuzu-earnings://stripe/return">Back to Tovo AI</a></p></body></html>)";

} // namespace

void AppStandIn::serveAffiliate()
{
    // Made first, because the handlers below and those of serveAffiliateClaimAndHistory, called at
    // the end, copy this pointer.
    affiliate_ = std::make_shared<AffiliateState>();
    affiliate_->code = options.affiliateCode;
    // Sample earnings need a code that could have earned them, so without an affiliate code the
    // ledger stays empty even when the sample is asked for.
    if (options.affiliateCode && options.sampleEarnings)
        affiliate_->ledger = StandInLedger::sample(earningsNow(options.clock));
    const auto state = affiliate_;
    service.answerWith("getAffiliateSummary", [state, clock = options.clock](const http::testing::RecordedRequest&) {
        std::lock_guard lock(state->mutex);
        return http::testing::CannedAnswer{
            .body = PelloraAPIContract::Testing::answers::encoded(state->ledger.summary(state->code, state->bank,
                                                                                        earningsNow(clock)))};
    });
    const std::string origin = service.origin().toString(QUrl::RemovePath).toStdString();
    // Asking for the link changes no state: the bank is recorded when the finish page is opened.
    service.answerWith("linkAffiliateBank", [origin](const http::testing::RecordedRequest&) {
        return http::testing::CannedAnswer{.body = nlohmann::json{{"url", origin + "/stand-in/bank"}}.dump()};
    });
    service.answer("recordAffiliateScriptUse", {.body = "{}"});
    // The two pages are registered on the underlying HTTP server by method and path, since a
    // browser fetches them and they are not operations of the API.
    service.server().answerWith("GET", "/stand-in/bank", [](const http::testing::RecordedRequest&) {
        return http::testing::CannedAnswer{.body = kBankPage, .contentType = "text/html; charset=utf-8"};
    });
    service.server().answerWith("GET", "/stand-in/bank/finish", [state](const http::testing::RecordedRequest&) {
        {
            std::lock_guard lock(state->mutex);
            state->bank = "verifying";
        }
        return http::testing::CannedAnswer{.body = kBankFinished, .contentType = "text/html; charset=utf-8"};
    });
    serveAffiliateClaimAndHistory();
}

void AppStandIn::serveClipLinks()
{
    namespace Schemas = PelloraAPIContract::Components::Schemas;
    using PelloraAPIContract::Testing::answers::bodyOf;
    // The routes registered so far and their lock. They sit behind a shared pointer because a
    // mutex can be neither copied nor moved, while the handler that captures it is passed by
    // value.
    auto served = std::make_shared<std::pair<std::mutex, std::set<std::string>>>();
    const std::string origin = service.origin().toString(QUrl::RemovePath).toStdString();
    const QString mediaFolder = media_.path();
    service.answerWith("getClipLinks", [this, served, origin, mediaFolder](const http::testing::RecordedRequest& request) {
        const auto asked = bodyOf<Schemas::ClipLinksRequest>(request);
        if (!asked)
            return PelloraAPIContract::Testing::answers::failure(400, "invalid_body");
        Schemas::ClipLinks links;
        for (const QString& id : asked->ids) {
            const std::string clip = id.toStdString();
            // An id the footage does not know is left out of the answer without an error, so the
            // reply can hold fewer links than ids asked for.
            if (!footage.clipJSON(clip))
                continue;
            const bool poster = asked->purpose == Schemas::ClipLinksRequest::PurposePayload::poster;
            const std::string path = std::string(kMediaPath) + (poster ? "poster/" : "file/") + clip;
            // The link is added before the check for a known route, so a second request for the
            // same clip still receives it.
            links.links.additionalProperties.set(id, QString::fromStdString(origin + path));
            {
                std::lock_guard lock(served->first);
                // insert reports false for a path that already has a route, and the loop moves on.
                // Poster and file are separate paths, so clip "c1" gets at most two routes however
                // often its links are asked for.
                if (!served->second.insert(path).second)
                    continue;
            }
            // The bytes are looked up at each fetch and not when the link is made, so a link
            // follows what happens to the clip afterwards.
            service.server().answerWith("GET", path, [this, clip, poster, mediaFolder](const http::testing::RecordedRequest&) {
                std::string bytes = poster ? footage.poster(clip) : footage.file(clip);
                QFile sample(QDir(mediaFolder).filePath(QString::fromStdString(clip) +
                                                        (poster ? QStringLiteral(".jpg") : QStringLiteral(".mp4"))));
                // Uploaded bytes win; the seeded file is opened only when there are none. If
                // neither source has bytes, the fetch ends in 404.
                if (bytes.empty() && sample.open(QIODevice::ReadOnly))
                    bytes = sample.readAll().toStdString();
                if (bytes.empty())
                    return http::testing::CannedAnswer{.status = 404, .body = "", .contentType = ""};
                return http::testing::CannedAnswer{.status = 200, .body = std::move(bytes),
                                                   .contentType = poster ? "image/jpeg" : "video/mp4"};
            });
        }
        return PelloraAPIContract::Testing::answers::ok(PelloraAPIContract::Testing::answers::encoded(links));
    });
}

namespace {

const QString kStateFile = QStringLiteral("state.json");
const QString kBytesFolder = QStringLiteral("bytes");

// A name the state may give its bytes: 64 lower-case hexadecimal digits, nothing that
// could lead out of the bytes folder.
bool isBytesName(const QString& name)
{
    static const QRegularExpression sha(QStringLiteral("^[0-9a-f]{64}$"));
    return sha.match(name).hasMatch();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves the previous file whole. The byte count is compared because a short write does not
    // count as an error by itself.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error("the stand-in's state could not be written to " + path.toStdString());
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

// Works in a fixed order: byte files first, then the JSON that names them, then the removal of
// files no longer named. If it stops midway, the state file in place still names files that exist.
// Each part is read under its own lock, not under one for the whole.
void AppStandIn::saveState(const QString& folder) const
{
    const QDir root(folder);
    if (!root.mkpath(kBytesFolder))
        throw std::runtime_error("the stand-in's state folder cannot be made: " + folder.toStdString());
    // The user's takes and pictures lie in the bytes folder: it is as private as the state.
    constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    QFile::setPermissions(folder, ownerOnly);
    QFile::setPermissions(root.filePath(kBytesFolder), ownerOnly);
    const QDir bytes(root.filePath(kBytesFolder));
    QSet<QString> named;
    // Named by their digest, worked out once per held item: what was kept before is not
    // read again.
    const auto keep = [&](const PelloraAPIContract::Testing::HeldBytes& data) {
        // The digest serves as the file name, so equal contents share one file, and a file that
        // already exists under the name is not written again.
        const QString name = QString::fromStdString(data.sha256());
        if (!named.contains(name)) {
            named.insert(name);
            if (!QFileInfo::exists(bytes.filePath(name)))
                writeFile(bytes.filePath(name), QByteArray::fromStdString(data.bytes()));
        }
        return name.toStdString();
    };
    // Taking the footage snapshot is also what writes its bytes, through keep, which returns the
    // name to put in the JSON.
    json::Json state{{"version", 1}, {"library", library.snapshot()}, {"footage", footage.snapshot(keep)}};
    {
        // The account: its id, settings, answers and referrer.
        std::lock_guard lock(account_->mutex);
        // The first name is not among the saved fields, so after a restore it remains the one the
        // options gave.
        json::Json account{{"id", account_->accountId.toString(QUuid::WithoutBraces).toStdString()},
                           {"onboarded", account_->onboarded},
                           {"referred", account_->referred},
                           {"visualSearchOnUpload", account_->visualSearchOnUpload}};
        // Optional values are written only when present. A missing key is how the reader
        // recognises that there was none, and it would reject a null.
        if (account_->answers)
            account["answers"] = *account_->answers;
        state["account"] = std::move(account);
    }
    {
        // Earnings: the code, the bank's state and the ledger.
        std::lock_guard lock(affiliate_->mutex);
        json::Json affiliate{{"ledger", affiliate_->ledger.toJSON()}};
        if (affiliate_->code)
            affiliate["code"] = *affiliate_->code;
        if (affiliate_->bank)
            affiliate["bank"] = *affiliate_->bank;
        state["affiliate"] = std::move(affiliate);
    }
    state["scripts"] = scripts.snapshot();
    // Must come before the removal below: overlay bytes get their names recorded through keep, and
    // files not recorded by then are deleted.
    state["overlays"] = overlaysState(keep);
    writeFile(root.filePath(kStateFile), json::dumpBytes(state));
    // Bytes no longer named go once the state that names the rest is in place.
    for (const QString& name : bytes.entryList(QDir::Files | QDir::Hidden))
        if (!named.contains(name))
            QFile::remove(bytes.filePath(name));
}

// Returns false when the folder has no state file, which lets a first start go on with what the
// options made. Any other failure to read throws.
bool AppStandIn::restoreState(const QString& folder)
{
    const QDir root(folder);
    QByteArray text;
    try {
        // Asks for one byte more than allowed so that too large can be told from exactly full:
        // with a limit of 100, a result of 101 bytes is refused and one of 100 accepted.
        text = runtime::RegularFile::open(root.filePath(kStateFile)).read(maximumStateBytes + 1);
    } catch (const std::system_error& error) {
        if (error.code() == std::errc::no_such_file_or_directory)
            return false;
        throw;
    }
    if (text.size() > maximumStateBytes)
        throw std::runtime_error("the stand-in's state is too large");
    const QDir bytes(root.filePath(kBytesFolder));
    // The loader answers with nothing for a name of the wrong form, a file that is missing or too
    // large, or contents that changed, and leaves it to the part being restored to deal with that.
    restoreState(text, [bytes](const std::string& name) -> std::optional<std::string> {
        const QString file = QString::fromStdString(name);
        // Checked before the name is joined to the folder, because it comes from the state's text
        // and would otherwise become part of a path.
        if (!isBytesName(file))
            return std::nullopt;
        try {
            const QByteArray data = runtime::RegularFile::open(bytes.filePath(file)).read(maximumBytesFile + 1);
            if (data.size() > maximumBytesFile)
                return std::nullopt;
            std::string read = data.toStdString();
            // Bytes that changed since are not the ones the state names.
            const QByteArray digest = QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
            // toHex gives lower-case digits, the same form isBytesName demands, so a plain
            // comparison is enough.
            if (QString::fromLatin1(digest) != file)
                return std::nullopt;
            return read;
        } catch (const std::system_error&) {
            return std::nullopt;
        }
    });
    return true;
}

namespace {

// The account and its earnings as a state keeps them, read whole before any of it is
// taken. A part a state kept by an earlier stand-in lacks stays as the options made it; a
// part that is there must read.
struct KeptAccount {
    // The id and the onboarded flag are optional because the options give them a value to fall
    // back on; the two plain flags start false in a new account anyway.
    std::optional<QUuid> id;
    std::optional<bool> onboarded;
    bool referred = false;
    bool visualSearchOnUpload = false;
    std::optional<json::Json> answers;
    // Tells a state without an affiliate part, which leaves the current earnings alone, from one
    // whose part has no code or bank, which clears them.
    bool hasAffiliate = false;
    std::optional<std::string> code;
    std::optional<std::string> bank;
    StandInLedger ledger;
};

KeptAccount keptAccount(const json::Json& state)
{
    KeptAccount kept;
    // Gives null for a missing key and throws for a value of another type. The pointer leads into
    // the state itself, so it is valid only while that lives.
    const auto object = [&](const json::Json& within, const char* key) -> const json::Json* {
        const auto found = within.find(key);
        if (found == within.end())
            return nullptr;
        if (!found->is_object())
            throw std::invalid_argument(std::string("the state's ") + key + " is not an object");
        return &*found;
    };
    // Only a missing key counts as absent. A value of another type, null included, makes get
    // throw, and the restore is refused; flag below works the same way.
    const auto text = [](const json::Json& within, const char* key) -> std::optional<std::string> {
        const auto found = within.find(key);
        if (found == within.end())
            return std::nullopt;
        return found->get<std::string>();
    };
    const auto flag = [](const json::Json& within, const char* key) -> std::optional<bool> {
        const auto found = within.find(key);
        if (found == within.end())
            return std::nullopt;
        return found->get<bool>();
    };
    if (const json::Json* account = object(state, "account")) {
        if (const auto id = text(*account, "id")) {
            const QUuid read(QString::fromStdString(*id));
            // QUuid does not throw on text it cannot read but yields the null id, so that has to
            // be tested here.
            if (read.isNull())
                throw std::invalid_argument("the state's account id is not an id");
            kept.id = read;
        }
        kept.onboarded = flag(*account, "onboarded");
        kept.referred = flag(*account, "referred").value_or(false);
        kept.visualSearchOnUpload = flag(*account, "visualSearchOnUpload").value_or(false);
        if (const json::Json* answers = object(*account, "answers"))
            kept.answers = *answers;
    }
    if (const json::Json* affiliate = object(state, "affiliate")) {
        kept.hasAffiliate = true;
        kept.code = text(*affiliate, "code");
        kept.bank = text(*affiliate, "bank");
        // The ledger is required once there is an affiliate part: at() throws when it is missing.
        kept.ledger = StandInLedger::fromJSON(affiliate->at("ledger"));
    }
    return kept;
}

} // namespace

void AppStandIn::restoreState(const QByteArray& stateJSON, const LoadBytes& load)
{
    const json::Json state = json::parse(stateJSON);
    // The type is tested first because value() throws on anything but an object. A missing version
    // counts as 0 and is refused.
    if (!state.is_object() || state.value("version", 0) != 1)
        throw std::invalid_argument("the stand-in's state is of no version this stand-in reads");
    // Read before any part is changed, so a damaged account or ledger throws while everything is
    // still as it was.
    const KeptAccount account = keptAccount(state);
    // A part that cannot be read puts the parts restored before it back as they were.
    const json::Json scriptsBefore = scripts.snapshot();
    const json::Json libraryBefore = library.snapshot();
    try {
        // A state without scripts is accepted and leaves the present ones alone, whereas the
        // library and footage below are read with at() and must be there.
        if (const auto found = state.find("scripts"); found != state.end())
            scripts.restore(*found);
        library.restore(state.at("library"));
        footage.restore(state.at("footage"), load);
    } catch (...) {
        scripts.restore(scriptsBefore);
        library.restore(libraryBefore);
        throw;
    }
    {
        std::lock_guard lock(account_->mutex);
        // A missing id, onboarded flag or set of answers leaves the present value, while the two
        // flags are overwritten in any case.
        if (account.id)
            account_->accountId = *account.id;
        account_->onboarded = account.onboarded.value_or(account_->onboarded);
        account_->referred = account.referred;
        account_->visualSearchOnUpload = account.visualSearchOnUpload;
        if (account.answers)
            account_->answers = account.answers;
    }
    // Code, bank and ledger are replaced together, so a code from the options does not remain
    // beside a restored ledger that belongs to none.
    if (account.hasAffiliate) {
        std::lock_guard lock(affiliate_->mutex);
        affiliate_->code = account.code;
        affiliate_->bank = account.bank;
        affiliate_->ledger = account.ledger;
    }
    if (const auto found = state.find("overlays"); found != state.end())
        restoreOverlays(*found, load);
}

} // namespace Pellora::testing

// MARK: Earnings

namespace Pellora::testing {

void AppStandIn::serveAffiliateClaimAndHistory()
{
    namespace Schemas = PelloraAPIContract::Components::Schemas;
    using namespace PelloraAPIContract::Testing::answers;
    const auto state = affiliate_;
    // A new code has earned nothing yet: the ledger stays as it is.
    service.answerWith("createAffiliateCode", [state, clock = options.clock](const http::testing::RecordedRequest& request) {
        const auto body = bodyOf<Schemas::AffiliateCodeRequest>(request);
        if (!body)
            return failure(400, "invalid_body");
        static const QRegularExpression valid(QStringLiteral("^[A-Z0-9]{3,20}$"));
        // Nothing is converted here, unlike in referAccount: "maya" and "AB" are both refused, the
        // first for its case and the second for having fewer than three characters.
        if (!valid.match(body->code).hasMatch())
            return failure(400, "invalid_referral_code");
        // Tested before the account's own code, so an account that already has one and asks for
        // "TOVO" hears that the code is taken.
        if (body->code == QLatin1String("TOVO") || body->code == QLatin1String("MAYA"))
            return failure(409, "referral_code_taken");
        // One lock covers the test, the assignment and the summary. Two claims at the same moment
        // cannot both succeed, and the answer shows the code just set.
        std::lock_guard lock(state->mutex);
        if (state->code)
            return failure(409, "referral_owner_has_code");
        state->code = body->code.toStdString();
        return http::testing::CannedAnswer{.body = encoded(state->ledger.summary(state->code, state->bank, earningsNow(clock)))};
    });
    service.answerWith("listAffiliateEarnings", [state](const http::testing::RecordedRequest& request) {
        const auto body = bodyOf<Schemas::AffiliateEarningsRequest>(request);
        if (!body)
            return failure(400, "invalid_body");
        std::lock_guard lock(state->mutex);
        // The ledger gives no page for a request it cannot serve, and that is answered like a body
        // that does not decode.
        const auto page = state->ledger.earnings(*body);
        if (!page)
            return failure(400, "invalid_body");
        return http::testing::CannedAnswer{.body = encoded(*page)};
    });
    service.answerWith("listAffiliatePayouts", [state](const http::testing::RecordedRequest& request) {
        // The body is only checked for its form; none of its values affect the page returned.
        if (!bodyOf<Schemas::AffiliatePayoutsRequest>(request))
            return failure(400, "invalid_body");
        std::lock_guard lock(state->mutex);
        return http::testing::CannedAnswer{.body = encoded(state->ledger.payoutsPage())};
    });
}

// MARK: Deletion

// Everything the account held goes, as the service deletes an account: its library and
// the feed that listed it (a new feed follows), footage and words, overlays and drafts,
// scripts and products, the code, its ledger and bank, the onboarding answers and the
// settings. The next sign-in of the same Apple ID is a new account.
void AppStandIn::eraseAccount()
{
    {
        // The clip handler holds this lock from reading the footage to writing the row. Without it
        // here, a change under way could put a row back into the library after it was emptied.
        std::lock_guard lock(clipRowsMutex_);
        footage.erase();
        library.erase(newFeedName());
    }
    eraseOverlays();
    scripts.erase();
    {
        // The locks are taken one after another and each is released before the next, so no order
        // between them has to be observed elsewhere.
        std::lock_guard lock(affiliate_->mutex);
        affiliate_->code.reset();
        affiliate_->bank.reset();
        affiliate_->ledger = {};
    }
    // The account changes last, so its old id is still reported while the other parts are being
    // emptied.
    std::lock_guard lock(account_->mutex);
    account_->accountId = QUuid::createUuid();
    // False whatever the options said, so the next sign-in is answered as an account that has yet
    // to go through onboarding. The first name is left as it was.
    account_->onboarded = false;
    account_->referred = false;
    account_->visualSearchOnUpload = false;
    account_->answers.reset();
}

} // namespace Pellora::testing
