/*
 * Holds three hand-written groups and one set derived from operationList(). A new row there
 * appears in all() by itself, but joins the other groups only when its id is added here with the
 * same spelling. The references returned stay valid while the program runs.
 */
#include "service-contract/PelloraAPIContract/OperationGroups.h"

#include "service-contract/PelloraAPIContract/OperationList.h"

namespace PelloraAPIContract::OperationGroups {

const QSet<QString>& unauthenticated()
{
    static const QSet<QString> set{
        "getBootstrap",        "getClipFile",          "getHealth",           "headClipFile",
        "signInWithApple",     "signInWithAppleTicket", "uploadClipAudio",    "uploadClipPart",
        "uploadClipPoster",    "uploadOverlayFile",    "uploadOverlayPreview", "uploadReferenceAudio",
        "uploadReferenceFrames", "uploadReferencePoster", "uploadReferenceStrip",
    };
    return set;
}

const QSet<QString>& partUploads()
{
    static const QSet<QString> set{
        "uploadClipFrames",     "uploadClipPart",        "uploadOverlayFile",    "uploadOverlayPreview",
        "uploadReferenceAudio", "uploadReferenceFrames", "uploadReferenceStrip",
    };
    return set;
}

const QHash<QString, std::int64_t>& largeBodies()
{
    // completeClip and sync are decimal limits, not 3 MiB and 5 MiB.
    static const QHash<QString, std::int64_t> map{
        {"completeClip", 3'200'000},
        {"duplicateEdit", 4'194'304},
        {"saveEdit", 4'194'304},
        {"sync", 5'000'000},
    };
    return map;
}

const QSet<QString>& all()
{
    // The lambda runs during the static's initialisation, which C++ performs once even when
    // several threads call first.
    static const QSet<QString> set = [] {
        QSet<QString> ids;
        // The explicit length means the id needs no terminating zero.
        for (const auto& operation : operationList())
            ids.insert(QString::fromLatin1(operation.id.data(), static_cast<qsizetype>(operation.id.size())));
        return ids;
    }();
    return set;
}

} // namespace PelloraAPIContract::OperationGroups
