#pragma once
// How the editor side asks the user to find the original files of takes that exist here
// only as 720p cloud copies. The relink prompt implements it; the editor host reads its
// remedy and its findability test when it opens the editor, and its router runs the
// flow before a full-quality export.
//
//   EditorOriginalsAnswer answer = co_await finding->findOriginals(ids, moment, hostScreen);
//   if (answer == EditorOriginalsAnswer::export_) startExport();
//
// Main thread. `findOriginals` never throws: every way out ends in `export_` or `stay`.

#include "YDVideoEditor/host/EditorHostTypes.h"
#include "platform/runtime/Task.h"

#include <QString>
#include <vector>

namespace ui {
class ViewController;
}

namespace Pellora {

class OriginalsFinding {
public:
    virtual ~OriginalsFinding() = default;

    // What the editor offers beside its note about cloud copies.
    virtual YDVideoEditor::EditorCloudCopyRemedy remedy() const = 0;
    // Whether the original of the clip (lower-case id text) can be looked for.
    virtual bool isFindable(const QString& clipId) const = 0;
    // Runs the find-originals flow over `over`; answers whether to go on exporting.
    virtual runtime::Task<YDVideoEditor::EditorOriginalsAnswer>
    findOriginals(std::vector<QString> clipIds, YDVideoEditor::EditorOriginalsMoment moment, ui::ViewController* over)
        = 0;
};

// Stands in until the relink prompt is there: no clip is findable, the note offers
// nothing, and exports go on at once.
class NoOriginalsFinding final : public OriginalsFinding {
public:
    YDVideoEditor::EditorCloudCopyRemedy remedy() const override
    {
        return {.kind = YDVideoEditor::EditorCloudCopyRemedy::NoteOnly{}};
    }
    bool isFindable(const QString&) const override { return false; }
    runtime::Task<YDVideoEditor::EditorOriginalsAnswer> findOriginals(std::vector<QString>,
                                                                      YDVideoEditor::EditorOriginalsMoment,
                                                                      ui::ViewController*) override
    {
        co_return YDVideoEditor::EditorOriginalsAnswer::export_;
    }
};

} // namespace Pellora
