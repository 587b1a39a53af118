#pragma once
// Which edits a list shows, every edit or one video's, and how the store's state, the
// read of that video's edits and the ids the list deleted meanwhile combine into the
// state the list shows.
//
//   EditsState shown = EditsScope::group(videoId).scopedState(store.state(), read, deleted);
//
// Pure values and functions; the list model calls them on the main thread.

#include "RUZadedaDUR/APIFailure.h"
#include "YDAutoEdits/EditsState.h"
#include "edit-model/YDVideoEditModel/ExportSettings.h"

#include <QSet>

#include <optional>
#include <vector>

namespace YDAutoEdits {

// How the read of one video's edits stands.
struct GroupRead {
    enum class Kind { reading, read, failed };
    Kind kind = Kind::reading;
    std::vector<Edit> edits;                        // for read
    std::optional<RUZadedaDUR::APIFailure> failure; // for failed

    static GroupRead reading() { return {}; }
    static GroupRead read(std::vector<Edit> edits) { return {Kind::read, std::move(edits), std::nullopt}; }
    static GroupRead failed(RUZadedaDUR::APIFailure failure) { return {Kind::failed, {}, std::move(failure)}; }
    bool operator==(const GroupRead&) const = default;
};

class EditsScope {
public:
    static EditsScope all() { return EditsScope(std::nullopt); }
    static EditsScope group(QString videoId) { return EditsScope(std::move(videoId)); }

    bool isAll() const { return !videoId_; }
    // The video's id for a group scope.
    const std::optional<QString>& videoId() const { return videoId_; }

    // `all`: the store's state. A group: the video's processing edits, then its
    // projects from the store and from the read (the read's without hidden ids or ids
    // already shown) most recently edited first; no cursor, `lastEdited`, and while the
    // store is loaded, the read's phase.
    EditsState scopedState(const EditsState& store, const GroupRead& read, const QSet<QString>& hidden) const;

    // The later `updatedAt` first (unreadable counts as the distant past), then the
    // lower id.
    static bool lastEditedFirst(const Edit& a, const Edit& b);

    bool operator==(const EditsScope&) const = default;

private:
    explicit EditsScope(std::optional<QString> videoId) : videoId_(std::move(videoId)) {}
    std::optional<QString> videoId_;
};

// The export settings chosen in the export quality step.
struct ExportSettingsChoice {
    YDVideoEditModel::ExportSettings settings;
    bool operator==(const ExportSettingsChoice&) const = default;
};

} // namespace YDAutoEdits
