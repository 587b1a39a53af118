#pragma once
// The edit ids (lower case) of re-cuts whose editor window is open, shared by every
// editor host so that the edits list does not announce a re-cut the user is watching.
// Main thread.

#include <QSet>
#include <QString>

namespace Pellora {

struct OpenRecuts {
    QSet<QString> editIds;

    // Ids are kept, removed and looked up in lower case, whatever case they come in.
    template <class Ids>
    void add(const Ids& ids)
    {
        for (const QString& id : ids)
            editIds.insert(id.toLower());
    }
    template <class Ids>
    void remove(const Ids& ids)
    {
        for (const QString& id : ids)
            editIds.remove(id.toLower());
    }
    bool contains(const QString& id) const { return editIds.contains(id.toLower()); }
};

} // namespace Pellora
