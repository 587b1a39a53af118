/*
 * Builds the log string of an edit failure and maps each item kind to its count limit. The
 * constructor assembles the whole string once, and what() only hands out a pointer into it, so
 * what() cannot throw and the pointer is good only while the error lives unchanged.
 */
#include "edit-model/YDVideoEditModel/values/EditError.h"

#include <array>
#include <string_view>

#include "edit-model/YDVideoEditModel/values/EditLimits.h"

namespace YDVideoEditModel {

int itemLimit(EditItemKind kind)
{
    switch (kind) {
    case EditItemKind::clip: return EditLimits::maxClips;
    case EditItemKind::audioItem: return EditLimits::maxAudioItems;
    case EditItemKind::text: return EditLimits::maxTexts;
    case EditItemKind::image: return EditLimits::maxImages;
    case EditItemKind::video: return EditLimits::maxVideos;
    case EditItemKind::keyframe: return EditLimits::maxKeyframes;
    }
    return 0;
}

namespace {

// Indexed by the numeric value of Code, so the order must follow that enum: limitReached is 1 and
// picks the second name.
constexpr std::array<std::string_view, 12> codeNames{
    "unknownItem",    "limitReached",   "sourceHasNoDuration", "noClipAtTime", "splitTooCloseToEdge",
    "noOverlayAtTime", "overlaySplitTooCloseToEdge", "splitInsideCut", "emptyText", "sourceTooShort",
    "unknownWord",    "keyframeOutsideItem"};

constexpr std::array<std::string_view, 6> kindNames{"clip", "audioItem", "text", "image", "video", "keyframe"};

} // namespace

EditError::EditError(Code code, std::optional<QUuid> id, std::optional<EditItemKind> kind)
    : m_code(code)
    , m_id(id)
    , m_itemKind(kind)
{
    // For example, limitReached with kind text gives "EditError.limitReached(text)"; an absent id
    // or kind adds no parentheses.
    m_what = "EditError." + std::string(codeNames[static_cast<std::size_t>(code)]);
    if (m_id)
        m_what += "(" + m_id->toString(QUuid::WithoutBraces).toStdString() + ")";
    if (m_itemKind)
        m_what += "(" + std::string(kindNames[static_cast<std::size_t>(*m_itemKind)]) + ")";
}

const char* EditError::what() const noexcept
{
    return m_what.c_str();
}

} // namespace YDVideoEditModel
