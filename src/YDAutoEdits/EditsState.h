#pragma once
// What an edits store publishes: the edits not finished yet, the finished ones loaded so
// far with the cursor of the next page, the sort, the phase of the first load and two
// activity flags; and the failures published beside it. The operations below are the
// pure changes a store applies when pages arrive, names change and deletions go out or
// come back.
//
//   EditsState next = store.current();
//   next.appendPage(page);
//   if (next != store.current()) subject.send(next);
//
// A plain value; the stores use it on the main thread.

#include "RUZadedaDUR/APIFailure.h"
#include "YDAutoEdits/EditRecords.h"
#include "YDAutoEdits/EditsPages.h"

#include <QSet>

#include <optional>
#include <utility>
#include <vector>

namespace YDAutoEdits {

struct EditsState {
    struct Load {
        enum class Kind { idle, loading, loaded, failed };
        Kind kind = Kind::idle;
        std::optional<RUZadedaDUR::APIFailure> failure; // for failed

        static Load idle() { return {}; }
        static Load loading() { return {Kind::loading, std::nullopt}; }
        static Load loaded() { return {Kind::loaded, std::nullopt}; }
        static Load failed(RUZadedaDUR::APIFailure failure) { return {Kind::failed, std::move(failure)}; }
        bool operator==(const Load&) const = default;
    };

    // Edits taken out for a deletion, each with its position before the take-out.
    struct TakenOut {
        std::vector<std::pair<std::size_t, Edit>> processing;
        std::vector<std::pair<std::size_t, Edit>> projects;
    };

    std::vector<Edit> processing;
    std::vector<Edit> projects;
    std::optional<EditsCursor> projectsCursor;
    EditsSortOption sort = EditsSortOption::lastEdited;
    Load load;
    bool isRefreshing = false;
    bool isLoadingMore = false;

    bool operator==(const EditsState&) const = default;

    static const EditsState& initial();

    // The first edit with that id in `processing`, else in `projects`.
    std::optional<Edit> edit(const QString& id) const;
    // Some processing edit is transcribing or cutting (failed ones do not count).
    bool hasRunningEdits() const;

    // The first edit of each id, in order.
    static std::vector<Edit> uniqueById(const std::vector<Edit>& edits);
    // Appends the page's edits not loaded yet; takes its cursor; stops loading more.
    void appendPage(const EditsPage& page);
    // Replaces `processing`; the page's edits lead `projects`, replacing loaded copies.
    // The cursor is taken only when nothing was loaded.
    void mergeFirstPage(std::vector<Edit> processingEdits, const EditsPage& page);
    // Renames the first edit with the id in each list.
    void setName(const QString& id, const QString& name);
    TakenOut takeOut(const QSet<QString>& ids);
    // Puts taken-out edits back where they were, skipping ids present again.
    void putBack(const TakenOut& taken);
};

struct EditsProblem {
    enum class Kind { failed, renameFailed };
    Kind kind = Kind::failed;
    RUZadedaDUR::APIFailure failure = RUZadedaDUR::APIFailure::invalidResponse();

    static EditsProblem failed(RUZadedaDUR::APIFailure failure) { return {Kind::failed, std::move(failure)}; }
    static EditsProblem renameFailed(RUZadedaDUR::APIFailure failure)
    {
        return {Kind::renameFailed, std::move(failure)};
    }
    bool operator==(const EditsProblem&) const = default;
};

} // namespace YDAutoEdits
