#pragma once
// The one failure of every edit operation on a project, and the kinds of item whose
// count limits an edit can hit. Neither carries a text for the user: the editor words
// each case itself.

#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include <QHashFunctions>
#include <QUuid>

namespace YDVideoEditModel {

enum class EditItemKind { clip, audioItem, text, image, video, keyframe };

// The count an edit holds that kind of item to: per project, keyframes per item.
int itemLimit(EditItemKind kind);

inline size_t qHash(EditItemKind kind, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(kind), seed);
}

class EditError : public std::exception {
public:
    enum class Code {
        unknownItem,         // payload: the id no item has
        limitReached,        // payload: the kind of item
        sourceHasNoDuration, // payload: the source's id
        noClipAtTime,
        splitTooCloseToEdge,
        noOverlayAtTime,
        overlaySplitTooCloseToEdge,
        splitInsideCut,
        emptyText,
        sourceTooShort,
        unknownWord,
        keyframeOutsideItem,
    };

    static EditError unknownItem(const QUuid& id) { return EditError(Code::unknownItem, id, {}); }
    static EditError limitReached(EditItemKind kind) { return EditError(Code::limitReached, {}, kind); }
    static EditError sourceHasNoDuration(const QUuid& source) { return EditError(Code::sourceHasNoDuration, source, {}); }
    static EditError noClipAtTime() { return EditError(Code::noClipAtTime); }
    static EditError splitTooCloseToEdge() { return EditError(Code::splitTooCloseToEdge); }
    static EditError noOverlayAtTime() { return EditError(Code::noOverlayAtTime); }
    static EditError overlaySplitTooCloseToEdge() { return EditError(Code::overlaySplitTooCloseToEdge); }
    static EditError splitInsideCut() { return EditError(Code::splitInsideCut); }
    static EditError emptyText() { return EditError(Code::emptyText); }
    static EditError sourceTooShort() { return EditError(Code::sourceTooShort); }
    static EditError unknownWord() { return EditError(Code::unknownWord); }
    static EditError keyframeOutsideItem() { return EditError(Code::keyframeOutsideItem); }

    Code code() const { return m_code; }
    // The id of unknownItem and sourceHasNoDuration; none for the other cases.
    const std::optional<QUuid>& id() const { return m_id; }
    // The kind of limitReached; none for the other cases.
    const std::optional<EditItemKind>& itemKind() const { return m_itemKind; }

    // For logs only.
    const char* what() const noexcept override;

    bool operator==(const EditError& other) const
    {
        return m_code == other.m_code && m_id == other.m_id && m_itemKind == other.m_itemKind;
    }

private:
    explicit EditError(Code code, std::optional<QUuid> id = {}, std::optional<EditItemKind> kind = {});

    Code m_code;
    std::optional<QUuid> m_id;
    std::optional<EditItemKind> m_itemKind;
    std::string m_what;
};

} // namespace YDVideoEditModel

template <>
struct std::hash<YDVideoEditModel::EditItemKind> {
    std::size_t operator()(YDVideoEditModel::EditItemKind kind) const noexcept
    {
        return std::hash<int>()(static_cast<int>(kind));
    }
};
