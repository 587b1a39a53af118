#pragma once
// Where the words of a newly recorded take go once the service has them: the open
// editor, which shows the take's clips as waiting for captions until then.
//
//   target->updatePendingWordSources(pending);
//   target->applyWords(words, takeId);
//
// Main thread. Held weakly by whoever follows the words: a target that is gone is told
// nothing.

#include "edit-model/YDVideoEditModel/EditProject.h"

#include <QSet>
#include <QUuid>
#include <vector>

namespace YDAutoEdits {

class ReplaceWordsTarget {
public:
    virtual ~ReplaceWordsTarget() = default;
    // The sources whose words are still awaited.
    virtual void updatePendingWordSources(const QSet<QUuid>& sources) = 0;
    // The words of `source`, as its transcript; nothing once the editor closed.
    virtual void applyWords(const std::vector<YDVideoEditModel::EditWord>& words, const QUuid& source) = 0;
};

} // namespace YDAutoEdits
