#pragma once
// The edit ids (lower case) of re-cuts whose editor window is open, shared by every
// editor host so that the edits list does not announce a re-cut the user is watching.
// Main thread.

#include <QSet>
#include <QString>

namespace Pellora {

struct OpenRecuts {
    QSet<QString> editIds;
};

} // namespace Pellora
