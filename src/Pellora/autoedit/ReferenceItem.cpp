/*
 * Turns the status of a reference into a translated line for people and into the value an auto
 * edit takes. Both methods branch on the kind and read only the payload that belongs to it. The
 * three kinds of failure become one failed readiness, so their cause can be told only from detail.
 */
#include "Pellora/autoedit/ReferenceItem.h"

#include "PelloraCore/values/FailureTexts.h"

#include <QCoreApplication>

namespace Pellora {

namespace {

// The context string is part of the key by which translations are found; a text without a
// translation comes back unchanged.
QString referenceText(const char* text) { return QCoreApplication::translate("ReferenceItem", text); }

} // namespace

std::optional<QString> ReferenceItem::Status::detail() const
{
    using Sampling = PelloraCore::ReferenceSamplingFailure::Kind;
    switch (kind) {
    case Kind::sendFailed:
        // A failure to send that carries no reason, or one of neither kind below, gives no line.
        if (!sendFailure)
            return std::nullopt;
        if (const auto* api = sendFailure->apiFailure())
            return PelloraCore::message(*api);
        if (const auto* sampling = sendFailure->samplingFailure()) {
            switch (sampling->kind()) {
            case Sampling::tooLong: return referenceText("Longer than 3 minutes");
            case Sampling::tooShort: return referenceText("Shorter than a second");
            case Sampling::noAudio: return referenceText("Has no sound to copy the pacing from");
            case Sampling::unreadable: return referenceText("Couldn’t open this video");
            }
        }
        return std::nullopt;
    case Kind::ready:
        return std::nullopt;
    case Kind::failed:
        switch (analysisFailure) {
        case AnalysisFailure::noSpeech: return referenceText("Couldn’t hear anyone talking");
        case AnalysisFailure::samplesMissing: return referenceText("Some of it didn’t arrive. Add it again.");
        case AnalysisFailure::analysisFailed: return referenceText("Couldn’t read this video. Add it again.");
        }
        return std::nullopt;
    case Kind::sending:
        return referenceText("Uploading…");
    case Kind::unfinished:
        return referenceText("Didn’t finish uploading. Add it again.");
    }
    return std::nullopt;
}

YDAutoEdits::AutoEditReference ReferenceItem::reference() const
{
    using Readiness = YDAutoEdits::AutoEditReference::Readiness;
    switch (status.kind) {
    case Status::Kind::ready:
        return {.id = id, .readiness = Readiness::ready, .copyableParts = status.parts};
    // A sending status carries no parts yet, so both pacing and overlays are offered; once ready,
    // the list narrows to the parts in the status.
    case Status::Kind::sending:
        return {.id = id,
                .readiness = Readiness::uploading,
                .copyableParts = {PelloraCore::ReferencePart::pacing, PelloraCore::ReferencePart::overlays}};
    case Status::Kind::sendFailed:
    case Status::Kind::failed:
    case Status::Kind::unfinished:
        break;
    }
    return {.id = id, .readiness = Readiness::failed, .copyableParts = {}};
}

} // namespace Pellora
