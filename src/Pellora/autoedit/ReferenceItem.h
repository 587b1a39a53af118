#pragma once
// One reference video of editing like a video, as the picker and the auto-edit sheet show
// it: sent from here (still sending, or failed to send) or kept by the service (ready with
// the parts it can copy, failed analysis, or an upload that never finished). `detail` is
// its status line, `reference` its form as an auto edit's reference.
//
//   if (const auto line = item.status.detail()) row.subtitle = *line;
//   sheet.useReference(item.reference());
//
// A plain value; texts are translated, so read them on the main thread.

#include "PelloraCore/footage/ReferenceUploads.h"
#include "YDAutoEdits/AutoEditSetupValues.h"

#include <QUrl>

#include <optional>

namespace Pellora {

struct ReferenceItem {
    using AnalysisFailure = PelloraAPIContract::Components::Schemas::Reference::AnalysisFailurePayload;

    struct Status {
        enum class Kind { sendFailed, ready, failed, sending, unfinished };
        Kind kind = Kind::sending;
        std::optional<PelloraCore::ReferenceUploadFailure> sendFailure; // sendFailed
        std::vector<PelloraCore::ReferencePart> parts;                  // ready: never empty
        AnalysisFailure analysisFailure = AnalysisFailure::samplesMissing; // failed

        static Status sendFailed(PelloraCore::ReferenceUploadFailure failure) { return {Kind::sendFailed, failure, {}, {}}; }
        static Status ready(std::vector<PelloraCore::ReferencePart> parts) { return {Kind::ready, {}, std::move(parts), {}}; }
        static Status failed(AnalysisFailure failure) { return {Kind::failed, {}, {}, failure}; }
        static Status sending() { return {Kind::sending, {}, {}, {}}; }
        static Status unfinished() { return {Kind::unfinished, {}, {}, {}}; }

        // The status line; none when ready.
        std::optional<QString> detail() const;

        // Only the payload of the case counts.
        friend bool operator==(const Status& x, const Status& y)
        {
            if (x.kind != y.kind)
                return false;
            switch (x.kind) {
            case Kind::sendFailed: return x.sendFailure == y.sendFailure;
            case Kind::ready: return x.parts == y.parts;
            case Kind::failed: return x.analysisFailure == y.analysisFailure;
            case Kind::sending:
            case Kind::unfinished: return true;
            }
            return true;
        }
    };

    QString id; // the reference's id on the service, which is also its upload's
    QString name;
    std::optional<QUrl> posterURL;
    Status status;

    YDAutoEdits::AutoEditReference reference() const;

    bool operator==(const ReferenceItem&) const = default;
};

} // namespace Pellora
