#pragma once
// What the script panel shows: one row per script line (its start time, its words with
// the cut ones struck, why it was cut, what a tap does, and dots for its takes), the
// contents the rows are made from, and the state of one open panel that rebuilds its rows
// only when the contents change and moves the current row with the playhead. A sideways
// drag of more than 30 % of the row, or a fling over 600 pt/s, swaps to the next or
// previous take. Main thread.
//
//   auto content = std::make_shared<ScriptPanelContent>(theme, overlayName);
//   content->panel = panel;
//   content->update(project, takes.choices(), now);   // true when the rows were rebuilt
//   if (ScriptLineRow* row = content->setCurrent(playhead)) panel->scrollToReveal(row);

#include "YDVideoEditor/script-panels/ScriptLineContent.h"
#include "YDVideoEditor/script-panels/ScriptLineRow.h"
#include "YDVideoEditor/script-panels/ScriptPanelContent.h"
#include "YDVideoEditor/script-panels/ScriptRowLook.h"
#include "YDVideoEditor/script-panels/ScriptRowsView.h"
#include "YDVideoEditor/script-panels/TakeDotsView.h"
