#pragma once
// The time and status texts of a finished version, shared by the versions list and the
// home screen: "Just now", "5 min ago", "2 h ago", "Yesterday", then "Mar 5"; and the
// version's length joined to its time by " · ".
//
//   row.status = EditRowModel::finishedStatus(edit, QDateTime::currentDateTimeUtc());
//
// Pure functions over values; days are the local calendar's.

#include "PelloraCore/EditsAPIProtocol.h"

#include <QDateTime>
#include <QString>

namespace Pellora::EditRowModel {

QString timeText(const QDateTime& date, const QDateTime& now);

// The length (when known) and the time of the last change (when it parses), joined by
// " · "; empty with neither.
QString finishedStatus(const PelloraCore::Edit& edit, const QDateTime& now);

} // namespace Pellora::EditRowModel
