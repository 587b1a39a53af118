/*
 * Declares the concrete client that turns each operation of the API interface into a call on one
 * shared UniversalClient. A caller constructs it once, passes an operation's Input by value and
 * awaits the returned task for that operation's Output. The overrides are declared in one class
 * but defined across several source files, grouped by subject. Below them, using-declarations
 * bring back the base overloads that the overrides would otherwise hide. The only field is the
 * pointer to the const generic client, which the constructor fills and the methods read.
 */
#pragma once
// The typed client of the service's API: a value over the generic client runtime (server
// URL, configuration, transport, middlewares). Holds no mutable state; copies share the
// transport and middlewares, and calls may overlap.

#include "platform/apiclient/UniversalClient.h"
#include "service-contract/PelloraAPIContract/APIProtocol.h"

#include <memory>
#include <vector>

#include <QUrl>

namespace PelloraAPIContract {

// Deriving from APIProtocol lets code written against the interface take this client or another
// implementation. An override hides every base function of the same name, including overloads with
// other parameters, which is why each operation also has a using-declaration below. A new
// operation needs the interface function, the override here, its definition in a source file and,
// if it has a convenience overload, the using-declaration. Without the last, that overload
// compiles through an APIProtocol reference but not on a Client.
class Client : public APIProtocol {
public:
    // Leaving out the middlewares gives an empty list, so calls go through the generic client with
    // none configured. The default is written only in this declaration, because C++ does not allow
    // it to be repeated in the definition. The other three arguments have to be supplied.
    Client(QUrl serverURL, apiclient::Configuration configuration, std::shared_ptr<apiclient::ClientTransport> transport,
           std::vector<std::shared_ptr<apiclient::ClientMiddleware>> middlewares = {});

    // This group, down to deleteAccount, is defined in Client.cpp. The `override` on each line
    // makes the compiler reject a signature that drifts from the interface, instead of silently
    // adding an unrelated function.
    runtime::Task<Operations::GetHealth::Output> getHealth(Operations::GetHealth::Input input) override;
    // Input is a value parameter throughout the class: a named object passed as it is gets copied
    // and stays usable, while one passed with std::move is handed over to the call.
    runtime::Task<Operations::GetBootstrap::Output> getBootstrap(Operations::GetBootstrap::Input input) override;
    // Signing in changes nothing in this object, because the sole field points to a const client.
    // Whatever the Output holds is the caller's to keep, and later calls do not pick it up from
    // the Client.
    runtime::Task<Operations::SignInWithApple::Output> signInWithApple(Operations::SignInWithApple::Input input) override;
    // A separate operation from signInWithApple, not a second step that the client runs by itself;
    // choosing between the two is left to the caller.
    runtime::Task<Operations::SignInWithAppleTicket::Output> signInWithAppleTicket(Operations::SignInWithAppleTicket::Input input) override;
    // Forwards the request and clears nothing locally. The Client object is still there to be used
    // afterwards, and anything the caller stored at sign-in has to be dropped by the caller.
    runtime::Task<Operations::SignOut::Output> signOut(Operations::SignOut::Input input) override;
    // Does not switch this Client to another identity; as with sign-in, the outcome is only in the
    // returned Output.
    runtime::Task<Operations::Impersonate::Output> impersonate(Operations::Impersonate::Input input) override;
    runtime::Task<Operations::SetPushDevice::Output> setPushDevice(Operations::SetPushDevice::Input input) override;
    // The call is forwarded straight away with no confirmation step, so the user has to be asked
    // before it is made.
    runtime::Task<Operations::DeleteAccount::Output> deleteAccount(Operations::DeleteAccount::Input input) override;

    // Account, support and feedback; referrals and the affiliate programme
    // (AccountAndAffiliateCalls.cpp).
    runtime::Task<Operations::SubmitSupportMessage::Output> submitSupportMessage(Operations::SubmitSupportMessage::Input input) override;
    // An override like the others in this group, so a call through an APIProtocol reference
    // reaches the Client's version at run time.
    runtime::Task<Operations::SendBetaFeedback::Output> sendBetaFeedback(Operations::SendBetaFeedback::Input input) override;
    runtime::Task<Operations::GetAccount::Output> getAccount(Operations::GetAccount::Input input) override;
    runtime::Task<Operations::ReadAccountTraits::Output> readAccountTraits(Operations::ReadAccountTraits::Input input) override;
    // The name is shared by this override and the overloads brought in below; the argument types
    // decide which one a call selects, so an argument has to convert clearly to one of them.
    runtime::Task<Operations::SaveOnboarding::Output> saveOnboarding(Operations::SaveOnboarding::Input input) override;
    runtime::Task<Operations::ReferAccount::Output> referAccount(Operations::ReferAccount::Input input) override;
    runtime::Task<Operations::ClaimReferralClick::Output> claimReferralClick(Operations::ClaimReferralClick::Input input) override;
    runtime::Task<Operations::GetAffiliateSummary::Output> getAffiliateSummary(Operations::GetAffiliateSummary::Input input) override;
    runtime::Task<Operations::CreateAffiliateCode::Output> createAffiliateCode(Operations::CreateAffiliateCode::Input input) override;
    runtime::Task<Operations::ListAffiliateEarnings::Output> listAffiliateEarnings(Operations::ListAffiliateEarnings::Input input) override;
    runtime::Task<Operations::ListAffiliatePayouts::Output> listAffiliatePayouts(Operations::ListAffiliatePayouts::Input input) override;
    runtime::Task<Operations::LinkAffiliateBank::Output> linkAffiliateBank(Operations::LinkAffiliateBank::Input input) override;
    runtime::Task<Operations::RecordAffiliateScriptUse::Output> recordAffiliateScriptUse(Operations::RecordAffiliateScriptUse::Input input) override;
    runtime::Task<Operations::SetCaptionLook::Output> setCaptionLook(Operations::SetCaptionLook::Input input) override;
    runtime::Task<Operations::SetVisualSearch::Output> setVisualSearch(Operations::SetVisualSearch::Input input) override;
    // Script context and script writing (ScriptCalls.cpp)
    runtime::Task<Operations::GetScriptsContext::Output> getScriptsContext(Operations::GetScriptsContext::Input input) override;
    // The script overloads are brought back from ScriptEndpointsAPI rather than APIProtocol. A
    // using-declaration in a class must name a base, so ScriptEndpointsAPI has to stay among the
    // bases that APIProtocol brings in.
    runtime::Task<Operations::SaveScriptProduct::Output> saveScriptProduct(Operations::SaveScriptProduct::Input input) override;
    runtime::Task<Operations::SaveCreatorProfile::Output> saveCreatorProfile(Operations::SaveCreatorProfile::Input input) override;
    runtime::Task<Operations::FillScriptProduct::Output> fillScriptProduct(Operations::FillScriptProduct::Input input) override;
    runtime::Task<Operations::WriteScripts::Output> writeScripts(Operations::WriteScripts::Input input) override;
    runtime::Task<Operations::RewriteScript::Output> rewriteScript(Operations::RewriteScript::Input input) override;
    runtime::Task<Operations::RemixScript::Output> remixScript(Operations::RemixScript::Input input) override;
    runtime::Task<Operations::EditScript::Output> editScript(Operations::EditScript::Input input) override;
    runtime::Task<Operations::UseScript::Output> useScript(Operations::UseScript::Input input) override;
    runtime::Task<Operations::GetScriptSet::Output> getScriptSet(Operations::GetScriptSet::Input input) override;
    runtime::Task<Operations::ListScriptSets::Output> listScriptSets(Operations::ListScriptSets::Input input) override;
    // Footage
    runtime::Task<Operations::UploadClipPart::Output> uploadClipPart(Operations::UploadClipPart::Input input) override;
    // The footage operations have no source file of their own; their definitions follow the
    // account ones in Client.cpp. Their overloads come from the FootageAPI base.
    runtime::Task<Operations::UploadClipPoster::Output> uploadClipPoster(Operations::UploadClipPoster::Input input) override;
    runtime::Task<Operations::UploadClipAudio::Output> uploadClipAudio(Operations::UploadClipAudio::Input input) override;
    runtime::Task<Operations::GetClipFile::Output> getClipFile(Operations::GetClipFile::Input input) override;
    runtime::Task<Operations::HeadClipFile::Output> headClipFile(Operations::HeadClipFile::Input input) override;
    runtime::Task<Operations::UploadClipFrames::Output> uploadClipFrames(Operations::UploadClipFrames::Input input) override;
    // Neither this nor completeClip is tied to the upload calls by anything in the class. The
    // Client does not remember which clips were started, so the sequence, and what happens when a
    // step fails, belong to the caller.
    runtime::Task<Operations::StartClip::Output> startClip(Operations::StartClip::Input input) override;
    runtime::Task<Operations::CompleteClip::Output> completeClip(Operations::CompleteClip::Input input) override;
    runtime::Task<Operations::GetFootagePage::Output> getFootagePage(Operations::GetFootagePage::Input input) override;
    runtime::Task<Operations::UpdateClip::Output> updateClip(Operations::UpdateClip::Input input) override;
    runtime::Task<Operations::TagClip::Output> tagClip(Operations::TagClip::Input input) override;
    runtime::Task<Operations::GetClipLinks::Output> getClipLinks(Operations::GetClipLinks::Input input) override;
    runtime::Task<Operations::GetClipWords::Output> getClipWords(Operations::GetClipWords::Input input) override;
    // The whole selection travels in one Input and gives one Output; the client does not break it
    // into a call per clip.
    runtime::Task<Operations::DeleteClips::Output> deleteClips(Operations::DeleteClips::Input input) override;
    runtime::Task<Operations::SearchFootage::Output> searchFootage(Operations::SearchFootage::Input input) override;
    // Overlays (OverlayCalls.cpp)
    runtime::Task<Operations::StartOverlay::Output> startOverlay(Operations::StartOverlay::Input input) override;
    // As with clips, the client keeps no record of a started overlay, so the data linking this
    // upload to it has to be in the Input.
    runtime::Task<Operations::UploadOverlayFile::Output> uploadOverlayFile(Operations::UploadOverlayFile::Input input) override;
    runtime::Task<Operations::UploadOverlayPreview::Output> uploadOverlayPreview(Operations::UploadOverlayPreview::Input input) override;
    runtime::Task<Operations::ListOverlays::Output> listOverlays(Operations::ListOverlays::Input input) override;
    runtime::Task<Operations::RenameOverlay::Output> renameOverlay(Operations::RenameOverlay::Input input) override;
    runtime::Task<Operations::DeleteOverlays::Output> deleteOverlays(Operations::DeleteOverlays::Input input) override;
    runtime::Task<Operations::GetOverlayLinks::Output> getOverlayLinks(Operations::GetOverlayLinks::Input input) override;
    runtime::Task<Operations::SearchOverlays::Output> searchOverlays(Operations::SearchOverlays::Input input) override;
    runtime::Task<Operations::GetOverlayModels::Output> getOverlayModels(Operations::GetOverlayModels::Input input) override;
    runtime::Task<Operations::CreateOverlayDraft::Output> createOverlayDraft(Operations::CreateOverlayDraft::Input input) override;
    // Asks once and returns that answer. Nothing in the client repeats the call or waits for a
    // draft to change, so a caller following its progress has to call again.
    runtime::Task<Operations::GetOverlayDraft::Output> getOverlayDraft(Operations::GetOverlayDraft::Input input) override;
    runtime::Task<Operations::ListOverlayDrafts::Output> listOverlayDrafts(Operations::ListOverlayDrafts::Input input) override;
    // One call on the generic client for the whole batch, not a loop over createOverlayDraft. The
    // result has its own Output and its own getter, getOverlayDraftBatch.
    runtime::Task<Operations::CreateOverlayDraftBatch::Output> createOverlayDraftBatch(Operations::CreateOverlayDraftBatch::Input input) override;
    runtime::Task<Operations::GetOverlayDraftBatch::Output> getOverlayDraftBatch(Operations::GetOverlayDraftBatch::Input input) override;
    // Reference videos (ReferenceCalls.cpp)
    runtime::Task<Operations::StartReference::Output> startReference(Operations::StartReference::Input input) override;
    // The four reference uploads are independent calls with separate tasks. The class neither
    // groups them nor undoes one when another fails.
    runtime::Task<Operations::UploadReferenceAudio::Output> uploadReferenceAudio(Operations::UploadReferenceAudio::Input input) override;
    runtime::Task<Operations::UploadReferenceStrip::Output> uploadReferenceStrip(Operations::UploadReferenceStrip::Input input) override;
    runtime::Task<Operations::UploadReferencePoster::Output> uploadReferencePoster(Operations::UploadReferencePoster::Input input) override;
    runtime::Task<Operations::UploadReferenceFrames::Output> uploadReferenceFrames(Operations::UploadReferenceFrames::Input input) override;
    // Runs no check that the uploads before it succeeded; a caller has to have awaited their tasks
    // and looked at the results first.
    runtime::Task<Operations::CompleteReference::Output> completeReference(Operations::CompleteReference::Input input) override;
    runtime::Task<Operations::ListReferences::Output> listReferences(Operations::ListReferences::Input input) override;
    runtime::Task<Operations::GetReference::Output> getReference(Operations::GetReference::Input input) override;
    runtime::Task<Operations::RenameReference::Output> renameReference(Operations::RenameReference::Input input) override;
    runtime::Task<Operations::DeleteReferences::Output> deleteReferences(Operations::DeleteReferences::Input input) override;
    // Edit jobs, caption emphasis, tags and sync (EditsAndSyncCalls.cpp)
    runtime::Task<Operations::CreateEdits::Output> createEdits(Operations::CreateEdits::Input input) override;
    runtime::Task<Operations::ListEdits::Output> listEdits(Operations::ListEdits::Input input) override;
    runtime::Task<Operations::GetEdit::Output> getEdit(Operations::GetEdit::Input input) override;
    runtime::Task<Operations::RenameEdit::Output> renameEdit(Operations::RenameEdit::Input input) override;
    // Holds no earlier copy of the edit to compare with, so the Input has to carry everything the
    // save needs.
    runtime::Task<Operations::SaveEdit::Output> saveEdit(Operations::SaveEdit::Input input) override;
    runtime::Task<Operations::DuplicateEdit::Output> duplicateEdit(Operations::DuplicateEdit::Input input) override;
    runtime::Task<Operations::RedoEdit::Output> redoEdit(Operations::RedoEdit::Input input) override;
    runtime::Task<Operations::DeleteEdits::Output> deleteEdits(Operations::DeleteEdits::Input input) override;
    // Sends exactly the request it is given, without trimming or limiting the words.
    // EmphasisBatches does that preparation, and a Send function passed to its `collect` can wrap
    // this call.
    runtime::Task<Operations::GetCaptionEmphasis::Output> getCaptionEmphasis(Operations::GetCaptionEmphasis::Input input) override;
    runtime::Task<Operations::ListTags::Output> listTags(Operations::ListTags::Input input) override;
    runtime::Task<Operations::CreateTag::Output> createTag(Operations::CreateTag::Input input) override;
    runtime::Task<Operations::DeleteTag::Output> deleteTag(Operations::DeleteTag::Input input) override;
    // A single exchange per call. The Client keeps no position or time from an earlier sync, so
    // any such state has to pass through the Input and Output.
    runtime::Task<Operations::Sync::Output> sync(Operations::Sync::Input input) override;

    // The convenience calls stay reachable on a Client too.
    using APIProtocol::getHealth;
    using APIProtocol::getBootstrap;
    using APIProtocol::signInWithApple;
    using APIProtocol::signInWithAppleTicket;
    using APIProtocol::signOut;
    using APIProtocol::impersonate;
    using APIProtocol::setPushDevice;
    using APIProtocol::deleteAccount;
    using APIProtocol::submitSupportMessage;
    using APIProtocol::sendBetaFeedback;
    using APIProtocol::getAccount;
    using APIProtocol::readAccountTraits;
    using APIProtocol::saveOnboarding;
    using APIProtocol::referAccount;
    using APIProtocol::claimReferralClick;
    using APIProtocol::getAffiliateSummary;
    using APIProtocol::createAffiliateCode;
    using APIProtocol::listAffiliateEarnings;
    using APIProtocol::listAffiliatePayouts;
    using APIProtocol::linkAffiliateBank;
    using APIProtocol::recordAffiliateScriptUse;
    using APIProtocol::setCaptionLook;
    using APIProtocol::setVisualSearch;
    using ScriptEndpointsAPI::getScriptsContext;
    using ScriptEndpointsAPI::saveScriptProduct;
    using ScriptEndpointsAPI::saveCreatorProfile;
    using ScriptEndpointsAPI::fillScriptProduct;
    using ScriptEndpointsAPI::writeScripts;
    using ScriptEndpointsAPI::rewriteScript;
    using ScriptEndpointsAPI::remixScript;
    using ScriptEndpointsAPI::editScript;
    using ScriptEndpointsAPI::useScript;
    using ScriptEndpointsAPI::getScriptSet;
    using ScriptEndpointsAPI::listScriptSets;
    using FootageAPI::uploadClipPart;
    using FootageAPI::uploadClipPoster;
    using FootageAPI::uploadClipAudio;
    using FootageAPI::getClipFile;
    using FootageAPI::headClipFile;
    using FootageAPI::uploadClipFrames;
    using FootageAPI::startClip;
    using FootageAPI::completeClip;
    using FootageAPI::getFootagePage;
    using FootageAPI::updateClip;
    using FootageAPI::tagClip;
    using FootageAPI::getClipLinks;
    using FootageAPI::getClipWords;
    using FootageAPI::deleteClips;
    using FootageAPI::searchFootage;
    using OverlayAPI::startOverlay;
    using OverlayAPI::uploadOverlayFile;
    using OverlayAPI::uploadOverlayPreview;
    using OverlayAPI::listOverlays;
    using OverlayAPI::renameOverlay;
    using OverlayAPI::deleteOverlays;
    using OverlayAPI::getOverlayLinks;
    using OverlayAPI::searchOverlays;
    using OverlayAPI::getOverlayModels;
    using OverlayAPI::createOverlayDraft;
    using OverlayAPI::getOverlayDraft;
    using OverlayAPI::listOverlayDrafts;
    using OverlayAPI::createOverlayDraftBatch;
    using OverlayAPI::getOverlayDraftBatch;
    using ReferenceAPI::startReference;
    using ReferenceAPI::uploadReferenceAudio;
    using ReferenceAPI::uploadReferenceStrip;
    using ReferenceAPI::uploadReferencePoster;
    using ReferenceAPI::uploadReferenceFrames;
    using ReferenceAPI::completeReference;
    using ReferenceAPI::listReferences;
    using ReferenceAPI::getReference;
    using ReferenceAPI::renameReference;
    using ReferenceAPI::deleteReferences;
    using EditsAPI::createEdits;
    using EditsAPI::listEdits;
    using EditsAPI::getEdit;
    using EditsAPI::renameEdit;
    using EditsAPI::saveEdit;
    using EditsAPI::duplicateEdit;
    using EditsAPI::redoEdit;
    using EditsAPI::deleteEdits;
    using EditsAPI::getCaptionEmphasis;
    using SyncAPI::listTags;
    using SyncAPI::createTag;
    using SyncAPI::deleteTag;
    using SyncAPI::sync;

    // The generic client every call goes through.
    std::shared_ptr<const apiclient::UniversalClient> client;
};

} // namespace PelloraAPIContract
