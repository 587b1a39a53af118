#pragma once
// PelloraStatusTone: the tone of a list row's status, which the status pill draws. A
// header of its own, so that a row's value names the tone without the pill.
//
//     row.status = PelloraRow::Status{tr("Ready"), PelloraStatusTone::positive};

namespace PelloraUI {

// The tone of a list row's status.
enum class PelloraStatusTone { waiting, positive, accent, quiet };

} // namespace PelloraUI
