// The account and support schemas on the wire: which keys are written, which are
// refused, and the enumerations' exact words.

#include "service-contract/PelloraAPIContract/AccountOperations.h"
#include "service-contract/PelloraAPIContract/AccountSchemas.h"
#include "service-contract/PelloraAPIContract/AffiliateOperations.h"
#include "service-contract/PelloraAPIContract/OperationList.h"

#include <gtest/gtest.h>

namespace {

using namespace PelloraAPIContract::Components::Schemas;
using SchemaCoding::DataCorruptedError;
using SchemaCoding::decode;
using SchemaCoding::encode;
using json::DecodingError;

json::Json parsed(const std::string& text)
{
    return json::parse(text);
}

template <typename T>
std::string encoded(const T& value)
{
    return json::dump(encode(value));
}

const std::string onboardingText =
    R"({"ageBand":"30_45","gender":"man","ugcExperience":"under_3_months","platforms":["tiktok_shop","other"],)"
    R"("weeklyVideos":"1_to_2","currentMonthlyIncome":"none","targetMonthlyIncome":"5k_to_10k","discoverySource":"friend"})";

TEST(OnboardingSchema, AllEightKeysAlwaysAndNothingElse)
{
    using O = Onboarding;
    const O answers{.ageBand = O::AgeBandPayload::_3045, .gender = O::GenderPayload::man,
                    .ugcExperience = O::UgcExperiencePayload::under3Months,
                    .platforms = {O::PlatformsPayloadPayload::tiktokShop, O::PlatformsPayloadPayload::other},
                    .weeklyVideos = O::WeeklyVideosPayload::_1To2,
                    .currentMonthlyIncome = O::CurrentMonthlyIncomePayload::none,
                    .targetMonthlyIncome = O::TargetMonthlyIncomePayload::_5kTo10k,
                    .discoverySource = O::DiscoverySourcePayload::friend_};
    EXPECT_EQ(encoded(answers), onboardingText);
    EXPECT_EQ(decode<O>(parsed(onboardingText)), answers);

    auto none = answers;
    none.platforms.clear();
    EXPECT_NE(encoded(none).find(R"("platforms":[])"), std::string::npos);

    // Each of these fails the whole body.
    auto replaced = [](std::string from, std::string to) {
        auto text = onboardingText;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const std::string refused[] = {
        replaced(R"("targetMonthlyIncome":"5k_to_10k")", R"("targetMonthlyIncome":"none")"), // a current income only
        replaced(R"(,"discoverySource":"friend")", ""),
        replaced(R"("gender":"man")", R"("gender":null)"),
        replaced(R"("ageBand":"30_45")", R"("ageBand":"Under_18")"),
        replaced(R"("other"])", R"("youtube"])"),
        replaced(R"("discoverySource":"friend")", R"("discoverySource":"friend","extra":1)"),
    };
    for (const auto& text : refused)
        EXPECT_THROW(decode<O>(parsed(text)), DecodingError) << text;

    // Both band sets are valid, and the two "plus" bands are distinct.
    EXPECT_EQ(decode<O>(parsed(replaced("30_45", "35_44"))).ageBand, O::AgeBandPayload::_3544);
    EXPECT_NE(SchemaCoding::caseFor<O::AgeBandPayload>(std::string_view("45_plus")),
              SchemaCoding::caseFor<O::AgeBandPayload>(std::string_view("55_plus")));
    EXPECT_EQ(SchemaCoding::allCases<O::AgeBandPayload>().size(), 11u);
}

TEST(AccountTraitsSchema, StrictValuesLenientKeys)
{
    const auto minimal = decode<AccountTraits>(
        parsed(R"({"createdAt":"2024-01-01T00:00:00Z","editCount":0,"takeCount":0,"referred":false,"ageBand":null,"newField":1})"));
    EXPECT_FALSE(minimal.ageBand);
    EXPECT_FALSE(minimal.platforms);
    EXPECT_FALSE(minimal.onboardedAt);
    EXPECT_EQ(encoded(minimal), R"({"createdAt":"2024-01-01T00:00:00Z","editCount":0,"takeCount":0,"referred":false})");

    const auto empty = decode<AccountTraits>(
        parsed(R"({"platforms":[],"createdAt":"c","editCount":3,"takeCount":9,"referred":true,"gender":"non_binary"})"));
    ASSERT_TRUE(empty.platforms);
    EXPECT_TRUE(empty.platforms->empty());
    EXPECT_EQ(empty.gender, AccountTraits::GenderPayload::nonBinary);
    EXPECT_NE(encoded(empty).find(R"("platforms":[])"), std::string::npos);

    const char* refused[] = {
        R"({"createdAt":"c","editCount":0,"takeCount":0})",                           // no "referred"
        R"({"createdAt":"c","editCount":0,"referred":false})",                        // no "takeCount"
        R"({"createdAt":"c","editCount":"0","takeCount":0,"referred":false})",        // a count as text
        R"({"createdAt":"c","editCount":0,"takeCount":0,"referred":1})",              // a number for a flag
        R"({"createdAt":"c","editCount":0,"takeCount":0,"referred":false,"gender":"other"})", // optional, but unknown
        R"({"createdAt":"c","editCount":0,"takeCount":0,"referred":false,"targetMonthlyIncome":"none"})",
    };
    for (const char* text : refused)
        EXPECT_THROW(decode<AccountTraits>(parsed(text)), DecodingError) << text;
}

// A caption look inside an account or a set-look request is read as a caption look, so
// a look that is not one fails the whole body instead of travelling on as free JSON.
TEST(SettingSchemas, ALookThatIsNotACaptionLookFailsTheWholeBody)
{
    const char* looks[] = {
        R"({"animation":"spin"})",          // no such animation
        R"({"pacing":{"maxWords":3.5}})",   // word counts are whole
        R"({"case":"title"})",              // no such case
        R"(5)",                             // not an object
        R"("Inter")",
    };
    for (const char* look : looks) {
        const std::string request = std::string(R"({"look":)") + look + "}";
        EXPECT_THROW(decode<SetCaptionLook>(parsed(request.c_str())), DecodingError) << request;
        const std::string account = std::string(R"({"id":"a1","createdAt":"c","admin":false,"onboarded":true,"visualSearchOnUpload":false,"captionLook":)") + look + "}";
        EXPECT_THROW(decode<Account>(parsed(account.c_str())), DecodingError) << account;
    }
    const Account account = decode<Account>(parsed(
        R"({"id":"a1","createdAt":"c","admin":false,"onboarded":true,"visualSearchOnUpload":false,)"
        R"("captionLook":{"font":"Inter","animation":"pop","pacing":{"maxWords":3}}})"));
    ASSERT_TRUE(account.captionLook);
    EXPECT_EQ(account.captionLook->font, QStringLiteral("Inter"));
    EXPECT_EQ(account.captionLook->animation, CaptionLook::AnimationPayload::pop);
    EXPECT_EQ(account.captionLook->pacing->maxWords, 3);
}

TEST(SettingSchemas, ClosedBodies)
{
    EXPECT_EQ(encoded(SetCaptionLook{}), "{}");
    const SetCaptionLook withLook{.look = CaptionLook{.font = QStringLiteral("Inter"), .letterSpacing = 2.5}};
    EXPECT_EQ(encoded(withLook), R"({"look":{"font":"Inter","letterSpacing":2.5}})");
    EXPECT_FALSE(decode<SetCaptionLook>(parsed(R"({"look":null})")).look);
    EXPECT_THROW(decode<SetCaptionLook>(parsed(R"({"look":{},"x":1})")), DataCorruptedError);
    EXPECT_THROW(decode<SetCaptionLook>(parsed(R"({"Look":{}})")), DataCorruptedError);

    EXPECT_EQ(encoded(SetVisualSearch{.onUpload = true}), R"({"onUpload":true})");
    EXPECT_FALSE(decode<SetVisualSearch>(parsed(R"({"onUpload":false})")).onUpload);
    EXPECT_THROW(decode<SetVisualSearch>(parsed(R"({"onUpload":false,"x":1})")), DataCorruptedError);
    EXPECT_THROW(decode<SetVisualSearch>(parsed(R"({"onUpload":null})")), DecodingError);
}

TEST(SupportSchemas, EveryLevelIsClosed)
{
    using Metadata = SupportMessage::MetadataPayload;
    const SupportMessage message{.submissionId = "s", .message = "", .replyEmail = "",
                                 .metadata = Metadata{.appVersion = "1", .build = "2", .osVersion = "12.0"}};
    EXPECT_EQ(encoded(message),
              R"({"submissionId":"s","message":"","replyEmail":"","metadata":{"appVersion":"1","build":"2","osVersion":"12.0"}})");
    auto mac = message;
    mac.metadata.platform = Metadata::PlatformPayload::macos;
    EXPECT_EQ(decode<SupportMessage>(encode(mac)), mac);

    EXPECT_FALSE(decode<Metadata>(parsed(R"({"appVersion":"","build":"","osVersion":"","platform":null})")).platform);
    const char* refusedMetadata[] = {
        R"({"appVersion":"","build":"","osVersion":"","platform":"windows"})",
        R"({"appVersion":"","build":"","osVersion":"","arch":"x86_64"})",
    };
    for (const char* text : refusedMetadata)
        EXPECT_THROW(decode<Metadata>(parsed(text)), DecodingError) << text;

    EXPECT_NO_THROW(decode<SupportAccepted>(parsed(R"({"submissionId":"s","threadId":"t","acceptedAt":"a"})")));
    EXPECT_THROW(decode<SupportAccepted>(parsed(R"({"submissionId":"s","acceptedAt":"a"})")), DecodingError);
    EXPECT_THROW(decode<SupportAccepted>(parsed(R"({"submissionId":"s","threadId":"t","acceptedAt":"a","x":1})")),
                 DataCorruptedError);
}

TEST(FeedbackSchemas, TheAnyOfHoldsExactlyOneRecord)
{
    const BetaFeedback beta{.feedbackId = "f", .note = "n", .appVersion = "1", .buildNumber = "2",
                            .deviceModel = "", .osVersion = "12.0"};
    EXPECT_EQ(encoded(Feedback{.value1 = beta}),
              R"({"feedbackId":"f","note":"n","appVersion":"1","buildNumber":"2","deviceModel":"","osVersion":"12.0"})");
    EXPECT_EQ(encoded(Feedback{.value2 = WebFeedback{.feedbackId = "f", .note = "n", .buildId = "b", .browser = "x"}}),
              R"({"feedbackId":"f","note":"n","buildId":"b","browser":"x"})");
    EXPECT_THROW(encode(Feedback{}), json::EncodingError);

    const auto read = decode<Feedback>(encode(Feedback{.value1 = beta}));
    EXPECT_TRUE(read.value1);
    EXPECT_FALSE(read.value2);
    const char* refused[] = {
        "null",
        "{}",
        R"({"feedbackId":"f","note":"n","appVersion":"1","buildNumber":"2","deviceModel":"","osVersion":"","buildId":"b","browser":"x"})",
        R"({"feedbackId":"f","note":"n","appVersion":"1","buildNumber":"2","deviceModel":"","osVersion":"","platform":"android"})",
        R"({"feedbackId":"f","note":"n","appVersion":"1","buildNumber":"2","deviceModel":"","osVersion":"","buildChannel":"TestFlight"})",
        R"({"feedbackId":"f","note":"n","appVersion":"1","buildNumber":"2","deviceModel":"","osVersion":"","x":1})",
        R"({"feedbackId":"f","note":"n","appVersion":"1","buildNumber":"2","deviceModel":"","osVersion":"","edit":{"editId":"e","playheadSeconds":1,"x":1}})",
        R"({"feedbackId":"f","note":"n","appVersion":"1","buildNumber":"2","deviceModel":"","osVersion":"","edit":{"editId":"e"}})",
    };
    for (const char* text : refused)
        EXPECT_THROW(decode<Feedback>(parsed(text)), DecodingError) << text;

    const auto edit = decode<BetaFeedbackEdit>(parsed(R"({"editId":"e","playheadSeconds":12})"));
    EXPECT_EQ(edit.playheadSeconds, 12.0);
    EXPECT_FALSE(edit.versionNumber);
    EXPECT_FALSE(decode<BetaFeedback>(parsed(R"({"feedbackId":"f","note":"n","appVersion":"1","buildNumber":"2","deviceModel":"","osVersion":"","platform":null})")).platform);

    EXPECT_NO_THROW(decode<FeedbackAccepted>(parsed(R"({"feedbackId":"f","acceptedAt":"a","x":1})")));
    EXPECT_THROW(decode<FeedbackAccepted>(parsed(R"({"feedbackId":"f"})")), DecodingError);
}

// The typed operations document exactly the statuses the operation list names.
template <typename Op>
void expectAgreesWithTheList()
{
    using Output = typename Op::Output;
    const auto* descriptor = PelloraAPIContract::operationDescriptor(Op::id);
    ASSERT_NE(descriptor, nullptr) << Op::id;
    EXPECT_EQ(descriptor->method, Op::method) << Op::id;
    EXPECT_EQ(descriptor->path, Op::path) << Op::id;
    const std::pair<int, bool> documented[] = {
        {200, Output::template documents<200>}, {202, Output::template documents<202>},
        {204, Output::template documents<204>}, {400, Output::template documents<400>},
        {403, Output::template documents<403>}, {404, Output::template documents<404>},
        {409, Output::template documents<409>}, {413, Output::template documents<413>},
        {429, Output::template documents<429>},
    };
    for (const auto& [status, typed] : documented)
        EXPECT_EQ(typed, descriptor->documents(status)) << Op::id << " " << status;
}

TEST(AccountAndAffiliateOperations, AgreeWithTheOperationList)
{
    namespace Ops = PelloraAPIContract::Operations;
    expectAgreesWithTheList<Ops::GetAccount>();
    expectAgreesWithTheList<Ops::ReadAccountTraits>();
    expectAgreesWithTheList<Ops::SaveOnboarding>();
    expectAgreesWithTheList<Ops::SetCaptionLook>();
    expectAgreesWithTheList<Ops::SetVisualSearch>();
    expectAgreesWithTheList<Ops::SubmitSupportMessage>();
    expectAgreesWithTheList<Ops::SendBetaFeedback>();
    expectAgreesWithTheList<Ops::ReferAccount>();
    expectAgreesWithTheList<Ops::ClaimReferralClick>();
    expectAgreesWithTheList<Ops::GetAffiliateSummary>();
    expectAgreesWithTheList<Ops::CreateAffiliateCode>();
    expectAgreesWithTheList<Ops::ListAffiliateEarnings>();
    expectAgreesWithTheList<Ops::ListAffiliatePayouts>();
    expectAgreesWithTheList<Ops::LinkAffiliateBank>();
    expectAgreesWithTheList<Ops::RecordAffiliateScriptUse>();
}

} // namespace
