#include "YDAutoEdits/EditRecords.h"

#include "RUZadedaDUR/APIDates.h"
#include "service-contract/PelloraAPIContract/EditSchemas.h"
#include "service-contract/SchemaCoding/SchemaCoding.h"

namespace YDAutoEdits {

namespace S = SchemaCoding;

namespace {

using StoredOptions = PelloraAPIContract::Components::Schemas::StoredEditOptions;

// A new edit as kept on disk: an open object (unknown keys ignored), optional keys absent
// or null, the options in the form the service keeps them with an edit.
struct StoredNewEdit : S::Value<StoredNewEdit> {
    QString id;
    QString name;
    std::vector<QString> clipIds;
    std::optional<QString> videoId;
    StoredOptions options;
    std::optional<QString> referenceId;
    std::optional<std::vector<ReferencePart>> referenceParts;

    static constexpr auto coding()
    {
        using T = StoredNewEdit;
        return S::openObject(S::field("id", &T::id), S::field("name", &T::name), S::field("clipIds", &T::clipIds),
                             S::field("videoId", &T::videoId), S::field("options", &T::options),
                             S::field("referenceId", &T::referenceId),
                             S::field("referenceParts", &T::referenceParts));
    }
};

} // namespace

bool isProcessing(const Edit& edit)
{
    return edit.state == EditState::transcribing || edit.state == EditState::cutting;
}

bool canRetry(const Edit& edit)
{
    return edit.state == EditState::failed && edit.failure != EditFailure::clipsMissing;
}

bool canMakeNewHook(const Edit& edit)
{
    return edit.state == EditState::ready && edit.options._auto &&
           (!edit.alternateHookCount || *edit.alternateHookCount >= 1);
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
    return S::encode(PelloraCore::storedEditOptions(options));
}

EditOptions editOptionsFromJson(const json::Json& value)
{
    return PelloraCore::editOptions(S::decode<StoredOptions>(value));
}

json::Json newEditJson(const NewEdit& edit)
{
    StoredNewEdit out;
    out.id = edit.id;
    out.name = edit.name;
    out.clipIds = edit.clipIds;
    out.videoId = edit.groupId;
    out.options = PelloraCore::storedEditOptions(edit.options);
    out.referenceId = edit.referenceId;
    out.referenceParts = edit.referenceParts;
    return S::encode(out);
}

NewEdit newEditFromJson(const json::Json& value)
{
    const auto in = S::decode<StoredNewEdit>(value);
    NewEdit edit{.id = in.id,
                 .name = in.name,
                 .clipIds = in.clipIds,
                 .groupId = in.videoId,
                 .options = PelloraCore::editOptions(in.options),
                 .referenceId = in.referenceId,
                 .referenceParts = in.referenceParts};
    return edit;
}

} // namespace YDAutoEdits
