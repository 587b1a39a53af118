#pragma once
// A short notice for the user about an edit (a toast in the edits lists, a line over an
// open editor): its words, how it reads (a plain note, a success, a problem) and whether
// it offers to update the application. A plain value, so the lists and the stores that
// word notices need nothing of the editor host that shows most of them.
//
//   router->notice("Only finished edits can be saved.", EditorNoticeTone::info);
//   notices.send(EditorNotice{.words = text, .tone = EditorNoticeTone::problem});
//
// Any thread.

#include <QString>

namespace YDAutoEdits {

enum class EditorNoticeTone { info, success, problem };

struct EditorNotice {
    QString words;
    EditorNoticeTone tone = EditorNoticeTone::info;
    bool offersUpdate = false;
    bool operator==(const EditorNotice&) const = default;
};

} // namespace YDAutoEdits
