#pragma once
// The application's answer when the editor asks for originals before a full-quality
// export: RelinkPrompt runs one relink model per question, shows the find-originals sheet
// over the editor (or the folder panel first when asked from the export note), and ends
// every question with exactly one answer, `export` or `stay`. One lives for the
// application's life; it is the editor host's OriginalsFinding.
//
//   auto prompt = std::make_shared<RelinkPrompt>(remedy, RelinkPrompt::Dependencies{...});
//   EditorOriginalsAnswer answer = co_await prompt->findOriginals(ids, moment, editorHost);
//   bool findable = prompt->isFindable(clipUuid.toString(QUuid::WithoutBraces));  // lower case
//
// Main thread only.

#include "Pellora/editing/finding/OriginalsFinding.h"
#include "Pellora/relink/RelinkSheet.h"
#include "Pellora/relink/RelinkViewModel.h"
#include "Pellora/relink/Relinker.h"
#include "YDVideoEditor/host/EditorHostTypes.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/runtime/Task.h"

#include <memory>
#include <vector>

namespace Pellora {

class RelinkPrompt final : public OriginalsFinding {
public:
    struct Dependencies {
        std::shared_ptr<Relinking> relinker;
        Relinker::ClipLookup clips;
        std::shared_ptr<const MovieShortSides> shortSides;
        std::shared_ptr<RelinkPicking> pickers;
        std::shared_ptr<RelinkChoices> choices;
        YDDesignSystem::ComponentTheme theme; // the sheet's own, always dark
    };

    RelinkPrompt(YDVideoEditor::EditorCloudCopyRemedy remedy, Dependencies dependencies);

    YDVideoEditor::EditorCloudCopyRemedy remedy() const override { return remedy_; }
    // Whether the take's original can be looked for: it is on a drive that is not
    // connected, or it is not reachable and its facts are known.
    bool isFindable(const QString& clipId) const override;
    runtime::Task<YDVideoEditor::EditorOriginalsAnswer> findOriginals(std::vector<QString> clipIds,
                                                                      YDVideoEditor::EditorOriginalsMoment moment,
                                                                      ui::ViewController* over) override;

private:
    YDVideoEditor::EditorCloudCopyRemedy remedy_;
    Dependencies dependencies_;
};

class SyncedClipsStore;

// The application's one prompt, made once by the composition root: one Relinker for the
// application's life over the clips store and the one bookmarks store (with the live
// walk, reader and duration probe), the file panels, the 720p choices of this run, the
// sheet's dark theme, and the remedy "Find Original Files…".
std::shared_ptr<RelinkPrompt> makeRelinkPrompt(std::shared_ptr<SyncedClipsStore> clips,
                                               std::shared_ptr<OriginalBookmarking> bookmarks);

} // namespace Pellora
