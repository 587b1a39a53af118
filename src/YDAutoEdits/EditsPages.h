#pragma once
// The values that carry pages of edits, their sort and the answer to a save or re-cut
// between the edits store, its state and the service clients. The page, cursor, section
// and save-result values are the service operations' own (PelloraCore); the sort option
// is the application's.
//
//   auto sort = YDAutoEdits::editsSortOptionFromRaw(stored).value_or(EditsSortOption::lastEdited);
//   defaults.set("edits.sort", YDAutoEdits::rawValue(sort));
//
// Plain values; any thread.

#include "PelloraCore/edits/EditsAPIProtocol.h"

#include <QString>

#include <optional>
#include <vector>

namespace YDAutoEdits {

using PelloraCore::EditSaveResult;
using PelloraCore::EditsCursor;
using PelloraCore::EditsPage;
using PelloraCore::EditsSection;

// The order the user wants the finished edits in; the raw text of each case is its name.
enum class EditsSortOption { lastEdited, newest, oldest, nameAscending, nameDescending };

QString rawValue(EditsSortOption option);
// The case whose raw text is exactly `raw` (case matters), or none.
std::optional<EditsSortOption> editsSortOptionFromRaw(const QString& raw);
// [lastEdited, newest, oldest, nameAscending, nameDescending].
const std::vector<EditsSortOption>& allEditsSortOptions();

inline EditSaveResult savedResult(PelloraCore::Edit edit)
{
    return {EditSaveResult::Kind::saved, std::move(edit)};
}
inline EditSaveResult conflictResult(PelloraCore::Edit latest)
{
    return {EditSaveResult::Kind::conflict, std::move(latest)};
}

} // namespace YDAutoEdits
