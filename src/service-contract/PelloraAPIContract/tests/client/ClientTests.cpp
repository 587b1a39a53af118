/*
 * Exercises the generated-style API layer in memory, with no server involved: Accept header
 * rendering, turning an operation's input into a request, turning a status, headers and bytes into
 * a typed output, and the short calling forms of APIProtocol. The first three areas call the
 * library directly and compare exact text, cases or exception types. The response helper builds
 * the answers that Output::read decodes. For the calls, RecordingAPI stands in as the
 * implementation: a call goes through the base interface, the override stores its input, and the
 * test inspects that stored copy once the task has finished.
 */
#include "service-contract/PelloraAPIContract/APIProtocol.h"
#include "service-contract/PelloraAPIContract/Operations.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

namespace {

using namespace PelloraAPIContract;
namespace Schemas = Components::Schemas;
using apiclient::HTTPResponse;

// Qualities are whole thousandths, not fractions, and are rendered with three decimals: 500
// becomes q=0.500 and 1 becomes q=0.001. Padding matters here, since dropping the zeros from the
// second would turn 0.001 into 0.1.
TEST(AcceptHeader, RendersQualitiesAndComparesByText)
{
    using Entry = AcceptHeaderContentType<JSONContentType>;
    // The default list renders with no q parameter at all, so callers that don't set a preference
    // send just the bare media type.
    EXPECT_EQ(renderAccept(defaultAccept<JSONContentType>()), "application/json");
    // Entries keep the order of the vector and are joined by a comma and a space.
    EXPECT_EQ(renderAccept(std::vector{Entry{JSONContentType::json(), 500}, Entry{JSONContentType::other("text/plain"), 1}}),
              "application/json; q=0.500, text/plain; q=0.001");
    // A type built through other() equals the known JSON type when its text is the same, so
    // equality doesn't depend on which factory made the value. The extra parentheses are needed
    // because the preprocessor would otherwise split the macro's arguments at the commas inside
    // the braces.
    EXPECT_EQ((Entry{JSONContentType::json(), 1000}), (Entry{JSONContentType::other("application/json"), 1000}));

    // Recognition of a known type ignores letter case, and the recognised value then reports the
    // canonical lower-case text instead of the spelling it was given.
    EXPECT_TRUE(JSONContentType::fromRaw("Application/JSON").isJSON());
    EXPECT_EQ(JSONContentType::fromRaw("Application/JSON").rawValue(), "application/json");
    // An unknown type keeps its spelling exactly: Text/Plain comes back with both capitals. Only
    // recognised types are normalised.
    const auto plain = JSONContentType::fromRaw("Text/Plain");
    EXPECT_FALSE(plain.isJSON());
    EXPECT_EQ(plain.rawValue(), "Text/Plain");
}

// Covers three shapes of request: a POST with a filled JSON body, a GET with no body, and an
// operation whose default input still sends an empty object. Bytes are compared exactly, so a
// change in member order, spacing or escaping fails here even if the JSON means the same.
TEST(RequestSerialization, MethodPathHeadersAndCompactBody)
{
    Operations::SignInWithApple::Input input{.body = {Schemas::SignInWithApple{.identityToken = "a/b", .nonce = "n"}}};
    // The operation is named as a template argument, and the result is a pair: the request head,
    // and an optional body kept apart from it.
    const auto [request, body] = serialize<Operations::SignInWithApple>(input);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/v1/auth/apple");
    // Serializing fills in the path but leaves the scheme unset, so the result isn't yet a full
    // address.
    EXPECT_FALSE(request.scheme);
    EXPECT_EQ(request.headerFields.value(u"accept"), QString("application/json"));
    EXPECT_EQ(request.headerFields.value(u"Content-Type"), QString("application/json; charset=utf-8"));
    // An ASSERT stops the test here if the body or its bytes are absent, because the next line
    // dereferences both. An EXPECT would carry on into that dereference.
    ASSERT_TRUE(body && body->bytes());
    // The slash in a/b is written as \/ in the output. Both forms are valid JSON, but this
    // serializer's escaped form is what the test pins down. In the raw string literal the
    // backslash is a real character of the expected text, not a C++ escape.
    EXPECT_EQ(*body->bytes(), R"({"identityToken":"a\/b","nonce":"n"})");

    const auto [get, none] = serialize<Operations::GetHealth>(Operations::GetHealth::Input{});
    EXPECT_EQ(get.method, "GET");
    // No body means an empty optional, not an empty byte string, and the Content-Type header is
    // then left out as well.
    EXPECT_FALSE(none);
    EXPECT_FALSE(get.headerFields.contains(u"Content-Type"));

    // A default SignOut input is different from the GET above: it has a body, the two bytes {},
    // even though the caller supplied nothing.
    const auto [signOut, empty] = serialize<Operations::SignOut>(Operations::SignOut::Input{});
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty->bytes(), "{}");
}

// Builds a response head for the reading tests. By default it declares JSON and has no
// Retry-After. Passing std::nullopt for contentType leaves the header out, and so does passing {},
// which makes an empty optional and does not select the default argument.
HTTPResponse response(int status, std::optional<QString> contentType = QString("application/json"),
                      std::optional<QString> retryAfter = std::nullopt)
{
    HTTPResponse answer{status, {}};
    if (contentType)
        answer.headerFields.set("Content-Type", *contentType);
    if (retryAfter)
        answer.headerFields.set("Retry-After", *retryAfter);
    return answer;
}

// Checks how a status picks the output case, what the accessors do when asked for another case,
// and which exception each kind of bad response raises. The same envelope serves for most
// statuses, so differences in the result come from the status and headers, not from the bytes.
TEST(OutputReading, CasesAccessorsAndErrors)
{
    using Output = Operations::Impersonate::Output;
    // The body is handed to read by pointer, which lets the tests below tell an empty body from no
    // body.
    const QByteArray envelope = R"({"error":{"code":"impersonation_forbidden"}})";

    const auto forbidden = Output::read(response(403), &envelope);
    EXPECT_EQ(forbidden.forbidden().body.json().error.code, "impersonation_forbidden");
    // A try block is used in place of EXPECT_THROW because the exception's contents are checked
    // too. FAIL() returns from the test without throwing, so the handler can't swallow it.
    try {
        (void)forbidden.ok();
        FAIL() << "no error";
    } catch (const apiclient::UnexpectedStatusError& error) {
        // The expected name is that of the accessor that was called and the actual name is that of
        // the case held: asking a 403 for ok() reports ok against forbidden.
        EXPECT_EQ(error.expectedStatus(), "ok");
        EXPECT_EQ(error.actualOutput(), "forbidden");
    }

    // Equal outputs hash alike; outputs of different cases differ.
    EXPECT_EQ(forbidden, Output::read(response(403), &envelope));
    EXPECT_EQ(qHash(forbidden), qHash(Output::read(response(403), &envelope)));
    // Both sides carry identical bytes, so it is the status, 403 against 400, that makes them
    // unequal.
    EXPECT_NE(forbidden, Output::read(response(400), &envelope));

    // A 409 has no case of its own in this operation, so it lands in the default case, which keeps
    // the number for the caller. The accessor ends in an underscore because default is a C++
    // keyword.
    const auto conflict = Output::read(response(409), &envelope);
    EXPECT_EQ(conflict.default_().statusCode, 409);
    // The default case doesn't answer to a documented accessor, even though its body has the same
    // shape as the forbidden one.
    EXPECT_THROW((void)conflict.forbidden(), apiclient::UnexpectedStatusError);

    // This response has no Content-Type header, yet the body is still read as usual: a missing
    // type is accepted, while a wrong one is rejected further down. Retry-After arrives as the
    // text 30 and is exposed as a number.
    const auto limited = Output::read(response(429, std::nullopt, QString("30")), &envelope);
    EXPECT_EQ(limited.tooManyRequests().headers.retryAfter, 30);
    // Without the header the field is an empty optional, so an absent delay can be told apart from
    // a delay of zero.
    EXPECT_FALSE(Output::read(response(429), &envelope).tooManyRequests().headers.retryAfter);
    // HTTP also allows a date in Retry-After, but this reader takes only the numeric form and
    // reports the date as a header error instead of treating it as absent.
    EXPECT_THROW(Output::read(response(429, {}, QString("Wed, 21 Oct 2015 07:28:00 GMT")), &envelope),
                 apiclient::HeaderFieldError);

    // The declared type decides here: the bytes are good JSON, but text/html is refused.
    EXPECT_THROW(Output::read(response(502, QString("text/html")), &envelope), apiclient::UnexpectedContentTypeError);
    const QByteArray empty;
    // Zero bytes and a null pointer are separate inputs with the same outcome, a decoding error,
    // because this status needs a JSON body.
    EXPECT_THROW(Output::read(response(500), &empty), json::DecodingError);
    EXPECT_THROW(Output::read(response(500), nullptr), json::DecodingError);

    // A documented 204 reads nothing, whatever came with it.
    using SignOut = Operations::SignOut::Output;
    // Deliberately not JSON, so the 204 read below would fail if it tried to decode the bytes or
    // check their type.
    const QByteArray html = "<html>";
    EXPECT_TRUE(SignOut::read(response(204, QString("text/html")), &html).is<NoContent>());
    // This question is answered from the status alone, before any output exists, so a caller can
    // decide whether to collect the body at all.
    EXPECT_FALSE(SignOut::readsBody(204));
    EXPECT_TRUE(SignOut::readsBody(200));
    EXPECT_THROW(SignOut::read(response(200), &empty), json::DecodingError);
}

// An implementation of the interface that records what it was given.
class RecordingAPI : public APIProtocol {
public:
    // Empty until the matching override runs, so an empty value shows that the call never arrived.
    // A repeated call replaces the earlier input.
    std::optional<Operations::GetBootstrap::Input> bootstrapInput;
    std::optional<Operations::SetPushDevice::Input> pushInput;

    // With no co_return or co_await in its body this is an ordinary function, not a coroutine, so
    // the exception leaves the call itself and no task is ever returned.
    runtime::Task<Operations::GetHealth::Output> getHealth(Operations::GetHealth::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::GetBootstrap::Output> getBootstrap(Operations::GetBootstrap::Input input) override
    {
        // The parameter lives in the coroutine frame, so it is copied into the member to outlast
        // the task.
        bootstrapInput = input;
        // A default-constructed payload is enough, since the test looks at the recorded input and
        // ignores the answer.
        co_return Operations::GetBootstrap::Output(Ok<Schemas::Bootstrap>{});
    }
    runtime::Task<Operations::SignInWithApple::Output> signInWithApple(Operations::SignInWithApple::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::SignInWithAppleTicket::Output> signInWithAppleTicket(Operations::SignInWithAppleTicket::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::SignOut::Output> signOut(Operations::SignOut::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::Impersonate::Output> impersonate(Operations::Impersonate::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::SetPushDevice::Output> setPushDevice(Operations::SetPushDevice::Input input) override
    {
        // Recording must come before the throw; otherwise the test would see the error but have no
        // input to check.
        pushInput = input;
        throw std::runtime_error("refused");
        // Never reached, but its presence is what makes this function a coroutine. The throw above
        // therefore goes into the task's promise, as a failure in a real asynchronous
        // implementation would, instead of escaping from the call.
        co_return Operations::SetPushDevice::Output(NoContent{});
    }
    // From here to the end of the class the overrides follow the same throwing pattern. To use one
    // in a test, store its input in an optional member and finish with co_return, as getBootstrap
    // does.
    runtime::Task<Operations::DeleteAccount::Output> deleteAccount(Operations::DeleteAccount::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::SubmitSupportMessage::Output> submitSupportMessage(Operations::SubmitSupportMessage::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::SendBetaFeedback::Output> sendBetaFeedback(Operations::SendBetaFeedback::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::GetAccount::Output> getAccount(Operations::GetAccount::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::ReadAccountTraits::Output> readAccountTraits(Operations::ReadAccountTraits::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::SaveOnboarding::Output> saveOnboarding(Operations::SaveOnboarding::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::ReferAccount::Output> referAccount(Operations::ReferAccount::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::ClaimReferralClick::Output> claimReferralClick(Operations::ClaimReferralClick::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::GetAffiliateSummary::Output> getAffiliateSummary(Operations::GetAffiliateSummary::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::CreateAffiliateCode::Output> createAffiliateCode(Operations::CreateAffiliateCode::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::ListAffiliateEarnings::Output> listAffiliateEarnings(Operations::ListAffiliateEarnings::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::ListAffiliatePayouts::Output> listAffiliatePayouts(Operations::ListAffiliatePayouts::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::LinkAffiliateBank::Output> linkAffiliateBank(Operations::LinkAffiliateBank::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::RecordAffiliateScriptUse::Output> recordAffiliateScriptUse(Operations::RecordAffiliateScriptUse::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::SetCaptionLook::Output> setCaptionLook(Operations::SetCaptionLook::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::SetVisualSearch::Output> setVisualSearch(Operations::SetVisualSearch::Input) override { throw std::logic_error("unused"); }
    // Script context and script writing
    runtime::Task<Operations::GetScriptsContext::Output> getScriptsContext(Operations::GetScriptsContext::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::SaveScriptProduct::Output> saveScriptProduct(Operations::SaveScriptProduct::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::SaveCreatorProfile::Output> saveCreatorProfile(Operations::SaveCreatorProfile::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::FillScriptProduct::Output> fillScriptProduct(Operations::FillScriptProduct::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::WriteScripts::Output> writeScripts(Operations::WriteScripts::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::RewriteScript::Output> rewriteScript(Operations::RewriteScript::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::RemixScript::Output> remixScript(Operations::RemixScript::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::EditScript::Output> editScript(Operations::EditScript::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::UseScript::Output> useScript(Operations::UseScript::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::GetScriptSet::Output> getScriptSet(Operations::GetScriptSet::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::ListScriptSets::Output> listScriptSets(Operations::ListScriptSets::Input) override { throw std::logic_error("unused"); }
    // Footage
    runtime::Task<Operations::UploadClipPart::Output> uploadClipPart(Operations::UploadClipPart::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::UploadClipPoster::Output> uploadClipPoster(Operations::UploadClipPoster::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::UploadClipAudio::Output> uploadClipAudio(Operations::UploadClipAudio::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::GetClipFile::Output> getClipFile(Operations::GetClipFile::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::HeadClipFile::Output> headClipFile(Operations::HeadClipFile::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::UploadClipFrames::Output> uploadClipFrames(Operations::UploadClipFrames::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::StartClip::Output> startClip(Operations::StartClip::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::CompleteClip::Output> completeClip(Operations::CompleteClip::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::GetFootagePage::Output> getFootagePage(Operations::GetFootagePage::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::UpdateClip::Output> updateClip(Operations::UpdateClip::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::TagClip::Output> tagClip(Operations::TagClip::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::GetClipLinks::Output> getClipLinks(Operations::GetClipLinks::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::GetClipWords::Output> getClipWords(Operations::GetClipWords::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::DeleteClips::Output> deleteClips(Operations::DeleteClips::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::SearchFootage::Output> searchFootage(Operations::SearchFootage::Input) override { throw std::logic_error("unused"); }
    // Overlays
    runtime::Task<Operations::StartOverlay::Output> startOverlay(Operations::StartOverlay::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::UploadOverlayFile::Output> uploadOverlayFile(Operations::UploadOverlayFile::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::UploadOverlayPreview::Output> uploadOverlayPreview(Operations::UploadOverlayPreview::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::ListOverlays::Output> listOverlays(Operations::ListOverlays::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::RenameOverlay::Output> renameOverlay(Operations::RenameOverlay::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::DeleteOverlays::Output> deleteOverlays(Operations::DeleteOverlays::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::GetOverlayLinks::Output> getOverlayLinks(Operations::GetOverlayLinks::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::SearchOverlays::Output> searchOverlays(Operations::SearchOverlays::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::GetOverlayModels::Output> getOverlayModels(Operations::GetOverlayModels::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::CreateOverlayDraft::Output> createOverlayDraft(Operations::CreateOverlayDraft::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::GetOverlayDraft::Output> getOverlayDraft(Operations::GetOverlayDraft::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::ListOverlayDrafts::Output> listOverlayDrafts(Operations::ListOverlayDrafts::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::CreateOverlayDraftBatch::Output> createOverlayDraftBatch(Operations::CreateOverlayDraftBatch::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::GetOverlayDraftBatch::Output> getOverlayDraftBatch(Operations::GetOverlayDraftBatch::Input) override { throw std::logic_error("unused"); }
    // Reference videos
    runtime::Task<Operations::StartReference::Output> startReference(Operations::StartReference::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::UploadReferenceAudio::Output> uploadReferenceAudio(Operations::UploadReferenceAudio::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::UploadReferenceStrip::Output> uploadReferenceStrip(Operations::UploadReferenceStrip::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::UploadReferencePoster::Output> uploadReferencePoster(Operations::UploadReferencePoster::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::UploadReferenceFrames::Output> uploadReferenceFrames(Operations::UploadReferenceFrames::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::CompleteReference::Output> completeReference(Operations::CompleteReference::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::ListReferences::Output> listReferences(Operations::ListReferences::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::GetReference::Output> getReference(Operations::GetReference::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::RenameReference::Output> renameReference(Operations::RenameReference::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::DeleteReferences::Output> deleteReferences(Operations::DeleteReferences::Input) override { throw std::logic_error("unused"); }
    // Edit jobs, caption emphasis, tags and sync
    runtime::Task<Operations::CreateEdits::Output> createEdits(Operations::CreateEdits::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::ListEdits::Output> listEdits(Operations::ListEdits::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::GetEdit::Output> getEdit(Operations::GetEdit::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::RenameEdit::Output> renameEdit(Operations::RenameEdit::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::SaveEdit::Output> saveEdit(Operations::SaveEdit::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::DuplicateEdit::Output> duplicateEdit(Operations::DuplicateEdit::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::RedoEdit::Output> redoEdit(Operations::RedoEdit::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::DeleteEdits::Output> deleteEdits(Operations::DeleteEdits::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::GetCaptionEmphasis::Output> getCaptionEmphasis(Operations::GetCaptionEmphasis::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::ListTags::Output> listTags(Operations::ListTags::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::CreateTag::Output> createTag(Operations::CreateTag::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::DeleteTag::Output> deleteTag(Operations::DeleteTag::Input) override { throw std::logic_error("unused"); }
    runtime::Task<Operations::Sync::Output> sync(Operations::Sync::Input) override { throw std::logic_error("unused"); }
};

// Checks that the short calling forms build the full Input for the virtual method, and that an
// exception from the implementation reaches the caller with its type intact.
TEST(ConvenienceCalls, PassTheInputUnchangedAndErrorsThrough)
{
    // Held by shared_ptr so that the lambdas can capture their own copies while the test keeps
    // access to the recorded inputs afterwards.
    auto api = std::make_shared<RecordingAPI>();
    // The cast to the base is needed: the override declares getBootstrap with an Input parameter,
    // and that declaration hides the shorter form offered by APIProtocol. Calling through the
    // derived type would not compile without an argument.
    runtime::test::runTask([api] { return static_cast<APIProtocol&>(*api).getBootstrap(); });
    // This proves the override ran, and it guards the dereference on the next line.
    ASSERT_TRUE(api->bootstrapInput);
    // The call passed no headers, so the recorded Accept value shows that the default list was
    // filled in along the way.
    EXPECT_EQ(renderAccept(api->bootstrapInput->headers.accept), "application/json");

    const Schemas::PushDevice device{.token = "ab", .sandbox = true};
    // The braced device is turned into the request body by the short form. The exception type also
    // matters: runtime_error and logic_error are separate branches of the standard hierarchy, so
    // landing in one of the throwing stubs by mistake would not satisfy this check.
    EXPECT_THROW(runtime::test::runTask([api, device] { return static_cast<APIProtocol&>(*api).setPushDevice({device}); }),
                 std::runtime_error);
    ASSERT_TRUE(api->pushInput);
    // Compares the whole structure, so a token or sandbox flag lost or altered between the short
    // call and the override would show up here.
    EXPECT_EQ(api->pushInput->body.json(), device);
}

} // namespace
