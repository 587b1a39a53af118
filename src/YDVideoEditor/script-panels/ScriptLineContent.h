#pragma once
// What one row of the script panel shows, as a value: the line's words with the cut ones
// struck, its start time while it plays, the chip that says why it was cut or which overlay
// it shows, what a tap does, and its takes. Rows are made from it and compared by it.

#include "edit-model/YDVideoEditModel/edits/ScriptRows.h"
#include "edit-model/YDVideoEditModel/edits/Takes.h"

#include <QString>
#include <QUuid>
#include <optional>
#include <vector>

namespace YDVideoEditor {

enum class ScriptRowAction { cut, restore, addOverlay, noAction };
enum class ScriptChipStyle { reason, overlay, noOverlay };

struct ScriptLineContent {
    QUuid id;
    std::vector<YDVideoEditModel::ScriptWord> words;
    std::optional<YDVideoEditModel::ClosedRange<double>> playing;
    std::optional<QString> chip;
    ScriptChipStyle chipStyle = ScriptChipStyle::reason;
    ScriptRowAction action = ScriptRowAction::noAction;
    std::optional<YDVideoEditModel::TakeChoice> takes;

    std::optional<int> takeIndex() const;
    QString spokenText() const;
    QString accessibilityLabel() const;
    // Each word with whether it is struck; a space is struck only between struck words.
    struct Piece {
        QString text;
        bool struck = false;
    };
    std::vector<Piece> linePieces() const;

    bool operator==(const ScriptLineContent&) const = default;
};

} // namespace YDVideoEditor
