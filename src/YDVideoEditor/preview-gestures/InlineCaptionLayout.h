#pragma once
// The caption lines while a caption line is retyped in place. Every keystroke retypes
// the same project (the inline edit's base), so its lines are laid out once, when the
// typing begins, and each keystroke lays out again only the lines about the words it
// retyped (`YDVideoEditModel::CaptionLayout::LaidOutWords`): both the lines the preview
// shows and the word strip's lines, which show hidden words too (one list while no word
// is hidden, as the two are then the same). The typed project's
// lines are handed to the views through the shared lines
// (`YDVideoEditModel::keepCaptionLines`), so the store, the timeline and the preview take
// them as they are instead of laying out the whole transcript again.
//
// Thread: the main thread (the inline edit's). Values; a typed state holds what it needs.
//
//     InlineCaptionLayout layout(base.limitedToFeatures(features), lineIndex);
//     auto typed = layout.typed(retyped, features);   // none: lay the lines out anew
//     for (const auto& [index, line] : layout.linesOver(typed.get(), start, end, false)) ...

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/edits/CaptionEdits.h"
#include "edit-model/YDVideoEditModel/edits/CaptionLines.h"
#include "edit-model/YDVideoEditModel/values/VideoEditorFeatures.h"
#include "platform/runtime/ThreadSafety.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace YDVideoEditor {

class InlineCaptionLayout {
public:
    // `reduced`: the base reduced to the editor's features, as its lines are shown;
    // `lineIndex`: the retyped line's index in them.
    InlineCaptionLayout(YDVideoEditModel::EditProject reduced, int lineIndex);

    // The lines after one keystroke's retype of the base.
    struct Typed {
        YDVideoEditModel::EditProject reduced; // the retyped project, reduced alike
        YDVideoEditModel::CaptionLayout::LaidOutWords::Change change;
        YDVideoEditModel::CaptionLayout::LaidOutWords::Relaid lines;
        // Empty when every word shows, as `lines` then stands for it.
        YDVideoEditModel::CaptionLayout::LaidOutWords::Relaid everyWord;
        bool everyWordIsLines = false;
    };
    // None when the retype's lines must be laid out anew (see retypeChange). Hands the
    // typed project's lines to the shared lines.
    std::shared_ptr<const Typed> typed(const YDVideoEditModel::RetypedLine& retyped,
                                       YDVideoEditModel::VideoEditorFeatures features) const;

    const YDVideoEditModel::EditProject& reduced() const { return reduced_; }
    // The lines (or with `everyWord`, the lines that show hidden words too) of the base,
    // or of a typed state, that overlap (from, to), with their indices, in order.
    std::vector<std::pair<int, YDVideoEditModel::CaptionLine>> linesOver(const Typed* typed, double from, double to,
                                                                       bool everyWord) const;
    // Whether a keystroke's retype that shifts the later words by `shifts` finds their
    // lines made, as the next space typed forward does. Any thread.
    bool holdsRenumbered(const std::vector<YDVideoEditModel::CaptionLayout::LaidOutWords::IndexShift>& shifts) const;

private:
    struct Laid {
        YDVideoEditModel::CaptionLayout::LaidOutWords words;
        // The latest end among each line and those before it; the earliest start among
        // each line and those after it: where a search over the kept lines can stop.
        std::vector<double> latestEnd;
        std::vector<double> earliestStart;
        Laid(std::vector<YDVideoEditModel::TimelineWord> words, const YDVideoEditModel::CaptionLook& look);
    };
    std::vector<std::pair<int, YDVideoEditModel::CaptionLine>>
    over(const Laid& laid, const YDVideoEditModel::CaptionLayout::LaidOutWords::Relaid* relaid,
         const YDVideoEditModel::CaptionLayout::LaidOutWords::Change* change, double from, double to) const;

    // The shown lines renumbered by the last few shifts asked for, most recent first: the
    // keys typed after a space (a word more before every later one) shift alike, and share
    // them. Renumbering reads every later line (each chunk is renumbered only when a view
    // first reads it), so the shifts the next space will ask for (a word more again) are
    // made ahead on a worker while the letters before it are typed, and a list let go is
    // freed there too: a writer typing forward finds each space's lines made. Made when a
    // view first asks, on whichever thread asks.
    class Renumbered {
    public:
        using Shifts = std::vector<YDVideoEditModel::CaptionLayout::LaidOutWords::IndexShift>;
        Renumbered() = default;
        Renumbered(const Renumbered&) = delete;
        Renumbered& operator=(const Renumbered&) = delete;
        ~Renumbered();
        YDVideoEditModel::SharedList<YDVideoEditModel::CaptionLine>
        linesFor(const YDVideoEditModel::CaptionLayout::LaidOutWords& laid, const Shifts& shifts);
        // Puts the lines for `shifts` first, when kept: the ones a key needs outlast any
        // made ahead after it.
        void use(const Shifts& shifts);
        // Makes the lines for `shifts` on a worker, unless kept or being made.
        static void prepare(std::shared_ptr<Renumbered> self, std::shared_ptr<const Laid> laid, Shifts shifts);
        // Whether the lines for `shifts` are kept (made ahead or asked for before).
        bool holds(const Shifts& shifts);

    private:
        struct Entry {
            Shifts shifts;
            YDVideoEditModel::SharedList<YDVideoEditModel::CaptionLine> lines;
        };
        // Frees `entries` on a worker (a long transcript's lines take a while to free), and
        // gives the memory back to the system after.
        static void letGo(std::vector<Entry> entries);
        // Puts `lines` first; gives the entries that no longer fit, for freeing elsewhere.
        std::vector<Entry> keep(Shifts shifts, YDVideoEditModel::SharedList<YDVideoEditModel::CaptionLine> lines)
            TOVO_REQUIRES(mutex_);
        runtime::Mutex mutex_;
        std::vector<Entry> entries_ TOVO_GUARDED_BY(mutex_);
        std::optional<Shifts> preparing_ TOVO_GUARDED_BY(mutex_);
    };

    YDVideoEditModel::EditProject reduced_;
    int lineIndex_;
    std::shared_ptr<const Laid> shown_;
    std::shared_ptr<const Laid> everyWord_;
    std::shared_ptr<Renumbered> renumbered_ = std::make_shared<Renumbered>();
};

} // namespace YDVideoEditor
