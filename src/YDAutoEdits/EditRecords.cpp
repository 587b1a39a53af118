#include "YDAutoEdits/EditRecords.h"

#include "RUZadedaDUR/APIDates.h"
#include "service-contract/PelloraAPIContract/EditSchemas.h"
#include "service-contract/SchemaCoding/SchemaCoding.h"

namespace YDAutoEdits {

namespace S = SchemaCoding;
using WirePart = PelloraAPIContract::Components::Schemas::ReferencePart;

namespace {

// The stored shapes: open objects (unknown keys ignored), optional keys absent or null.
struct StoredOptions : S::Value<StoredOptions> {
    bool _auto = false;
    bool overlapAudio = false;
    bool removeFillers = false;
    bool reorder = false;
    bool captions = false;
    std::optional<bool> punchIn;
    std::optional<bool> spokenOverlays;
    std::optional<double> spokenOverlayMinSeconds;
    std::optional<double> spokenOverlayMaxSeconds;

    static constexpr auto coding()
    {
        using T = StoredOptions;
        return S::openObject(S::field("auto", &T::_auto), S::field("overlapAudio", &T::overlapAudio),
                             S::field("removeFillers", &T::removeFillers), S::field("reorder", &T::reorder),
                             S::field("captions", &T::captions), S::field("punchIn", &T::punchIn),
                             S::field("spokenOverlays", &T::spokenOverlays),
                             S::field("spokenOverlayMinSeconds", &T::spokenOverlayMinSeconds),
                             S::field("spokenOverlayMaxSeconds", &T::spokenOverlayMaxSeconds));
    }
};

struct StoredNewEdit : S::Value<StoredNewEdit> {
    QString id;
    QString name;
    std::vector<QString> clipIds;
    std::optional<QString> videoId;
    StoredOptions options;
    std::optional<QString> referenceId;
    std::optional<std::vector<WirePart>> referenceParts;

    static constexpr auto coding()
    {
        using T = StoredNewEdit;
        return S::openObject(S::field("id", &T::id), S::field("name", &T::name), S::field("clipIds", &T::clipIds),
                             S::field("videoId", &T::videoId), S::field("options", &T::options),
                             S::field("referenceId", &T::referenceId),
                             S::field("referenceParts", &T::referenceParts));
    }
};

StoredOptions stored(const EditOptions& options)
{
    StoredOptions out;
    out._auto = options._auto;
    out.overlapAudio = options.overlapAudio;
    out.removeFillers = options.removeFillers;
    out.reorder = options.reorder;
    out.captions = options.captions;
    out.punchIn = options.punchIn;
    out.spokenOverlays = options.spokenOverlays;
    out.spokenOverlayMinSeconds = options.spokenOverlayMinSeconds;
    out.spokenOverlayMaxSeconds = options.spokenOverlayMaxSeconds;
    return out;
}

EditOptions options(const StoredOptions& stored)
{
    return EditOptions{._auto = stored._auto,
                       .overlapAudio = stored.overlapAudio,
                       .removeFillers = stored.removeFillers,
                       .reorder = stored.reorder,
                       .captions = stored.captions,
                       .punchIn = stored.punchIn,
                       .spokenOverlays = stored.spokenOverlays,
                       .spokenOverlayMinSeconds = stored.spokenOverlayMinSeconds,
                       .spokenOverlayMaxSeconds = stored.spokenOverlayMaxSeconds};
}

} // namespace

bool isProcessing(const Edit& edit)
{
    return edit.state == EditState::transcribing || edit.state == EditState::cutting;
}

bool canRetry(const Edit& edit)
{
    return edit.state == EditState::failed && edit.failure != EditFailure::clipsMissing;
}

std::optional<QDateTime> createdDate(const Edit& edit)
{
    return RUZadedaDUR::APIDates::parse(edit.createdAt);
}

std::optional<QDateTime> updatedDate(const Edit& edit)
{
    return RUZadedaDUR::APIDates::parse(edit.updatedAt);
}

const EditOptions& defaultEditOptions()
{
    static const EditOptions options{._auto = true,
                                     .overlapAudio = true,
                                     .removeFillers = true,
                                     .reorder = false,
                                     .captions = false,
                                     .punchIn = false,
                                     .spokenOverlays = true};
    return options;
}

const EditOptions& captionsOnlyEditOptions()
{
    static const EditOptions options{.captions = true};
    return options;
}

const std::vector<ReferencePart>& allReferenceParts()
{
    static const std::vector<ReferencePart> parts{ReferencePart::pacing, ReferencePart::overlays};
    return parts;
}

json::Json editOptionsJson(const EditOptions& options)
{
    return S::encode(stored(options));
}

EditOptions editOptionsFromJson(const json::Json& value)
{
    return options(S::decode<StoredOptions>(value));
}

json::Json newEditJson(const NewEdit& edit)
{
    StoredNewEdit out;
    out.id = edit.id;
    out.name = edit.name;
    out.clipIds = edit.clipIds;
    out.videoId = edit.groupId;
    out.options = stored(edit.options);
    out.referenceId = edit.referenceId;
    if (edit.referenceParts) {
        out.referenceParts.emplace();
        for (const ReferencePart part : *edit.referenceParts)
            out.referenceParts->push_back(part == ReferencePart::pacing ? WirePart::pacing : WirePart::overlays);
    }
    return S::encode(out);
}

NewEdit newEditFromJson(const json::Json& value)
{
    const auto in = S::decode<StoredNewEdit>(value);
    NewEdit edit{.id = in.id,
                 .name = in.name,
                 .clipIds = in.clipIds,
                 .groupId = in.videoId,
                 .options = options(in.options),
                 .referenceId = in.referenceId};
    if (in.referenceParts) {
        edit.referenceParts.emplace();
        for (const WirePart part : *in.referenceParts)
            edit.referenceParts->push_back(part == WirePart::pacing ? ReferencePart::pacing : ReferencePart::overlays);
    }
    return edit;
}

} // namespace YDAutoEdits
