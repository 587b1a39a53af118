#include "YDVideoEditor/preview-gestures/InlineCaptionLayout.h"

#include "edit-model/YDVideoEditModel/edits/TimelineWords.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/FreedMemory.h"

#include <algorithm>
#include <limits>

namespace YDVideoEditor {

using YDVideoEditModel::CaptionLine;
using YDVideoEditModel::TimelineWord;
using LaidOutWords = YDVideoEditModel::CaptionLayout::LaidOutWords;

namespace {

// The timeline words with every hidden word shown, as the word strip lists them.
std::vector<TimelineWord> everyWordShown(std::vector<TimelineWord> words)
{
    for (TimelineWord& word : words)
        word.word.hidden = false;
    return words;
}

bool anyHidden(const std::vector<TimelineWord>& words)
{
    return std::any_of(words.begin(), words.end(), [](const TimelineWord& word) { return word.word.hidden; });
}

// The shifts of the retype one word longer than `change` in its one run of words: what
// the next space typed forward asks for. None for a change over several runs.
std::optional<std::vector<LaidOutWords::IndexShift>> nextSpaceShifts(const LaidOutWords& laid,
                                                                     const LaidOutWords::Change& change)
{
    if (change.shifts.size() == 1) {
        auto next = change.shifts;
        ++next.front().by;
        return next;
    }
    if (!change.shifts.empty() || change.count == 0 || change.first + change.count > laid.words().size())
        return std::nullopt;
    const TimelineWord& first = laid.words()[change.first];
    const TimelineWord& last = laid.words()[change.first + change.count - 1];
    if (first.source != last.source || first.clipID != last.clipID ||
        last.wordIndex - first.wordIndex != int(change.count) - 1)
        return std::nullopt;
    return std::vector<LaidOutWords::IndexShift>{{last.source, last.wordIndex, 1}};
}

} // namespace

InlineCaptionLayout::Laid::Laid(std::vector<TimelineWord> list, const YDVideoEditModel::CaptionLook& look)
    : words(std::move(list), look)
{
    const auto& lines = words.lines();
    latestEnd.reserve(lines.size());
    earliestStart.reserve(lines.size());
    lines.forEachChunk([&](std::size_t, std::span<const CaptionLine> chunk) {
        for (const CaptionLine& line : chunk) {
            latestEnd.push_back(latestEnd.empty() ? line.end : std::max(latestEnd.back(), line.end));
            earliestStart.push_back(line.start);
        }
    });
    for (std::size_t k = earliestStart.size(); k-- > 1;)
        earliestStart[k - 1] = std::min(earliestStart[k - 1], earliestStart[k]);
}

InlineCaptionLayout::InlineCaptionLayout(YDVideoEditModel::EditProject reduced, int lineIndex)
    : reduced_(std::move(reduced))
    , lineIndex_(lineIndex)
{
    std::vector<TimelineWord> words = YDVideoEditModel::timelineWords(reduced_);
    // With no word hidden both lists are the same words: laid out once, and so is each
    // keystroke's change.
    const bool hidesWords = anyHidden(words);
    if (hidesWords)
        everyWord_ = std::make_shared<const Laid>(everyWordShown(words), reduced_.captions.look);
    shown_ = std::make_shared<const Laid>(std::move(words), reduced_.captions.look);
    if (!hidesWords)
        everyWord_ = shown_;
}

std::shared_ptr<const InlineCaptionLayout::Typed>
InlineCaptionLayout::typed(const YDVideoEditModel::RetypedLine& retyped,
                           YDVideoEditModel::VideoEditorFeatures features) const
{
    const auto& lines = shown_->words.lines();
    if (!reduced_.captions.enabled || lineIndex_ < 0 || std::size_t(lineIndex_) >= lines.size())
        return nullptr;
    YDVideoEditModel::EditProject after = retyped.project.limitedToFeatures(features);
    const auto change = YDVideoEditModel::retypeChange(shown_->words.words(), shown_->words.lineStart(std::size_t(lineIndex_)),
                                                       reduced_, after, retyped.replaced);
    if (!change)
        return nullptr;
    auto typed = std::make_shared<Typed>();
    typed->change = *change;
    typed->lines = shown_->words.relaid(*change);
    typed->everyWordIsLines = everyWord_ == shown_ && !anyHidden(change->words);
    if (!typed->everyWordIsLines) {
        LaidOutWords::Change everyChange = *change;
        everyChange.words = everyWordShown(std::move(everyChange.words));
        typed->everyWord = everyWord_->words.relaid(everyChange);
    }
    typed->reduced = std::move(after);
    // The whole list is made only when a view asks for it (renumbering what follows a
    // retype that changed the count of words costs all of them); the count is known now.
    // The lines laid out again are the typed state's own, not a copy: a key that moves
    // the breaks of the lines after it lays out hundreds.
    YDVideoEditModel::keepCaptionLines(typed->reduced, typed->lines.lineCount,
                                       [laid = shown_, renumbered = renumbered_, shifts = change->shifts,
                                        held = std::shared_ptr<const Typed>(typed)] {
                                           return LaidOutWords::linesAfter(renumbered->linesFor(laid->words, shifts),
                                                                           held->lines);
                                       });
    // The lines this key needs come first, before any made ahead can push them out: the
    // next word's, made on a worker, may be kept before a view asks for this key's.
    renumbered_->use(change->shifts);
    if (auto next = nextSpaceShifts(shown_->words, *change))
        Renumbered::prepare(renumbered_, shown_, std::move(*next));
    return typed;
}

YDVideoEditModel::SharedList<CaptionLine>
InlineCaptionLayout::Renumbered::linesFor(const LaidOutWords& laid, const Shifts& shifts)
{
    if (shifts.empty())
        return laid.lines();
    {
        runtime::MutexLock lock(mutex_);
        const auto found = std::find_if(entries_.begin(), entries_.end(),
                                        [&](const Entry& entry) { return entry.shifts == shifts; });
        if (found != entries_.end()) {
            std::rotate(entries_.begin(), found, found + 1);
            return entries_.front().lines;
        }
    }
    // Made outside the lock, as the shared lines are.
    auto lines = laid.renumbered(shifts);
    std::vector<Entry> dropped;
    {
        runtime::MutexLock lock(mutex_);
        dropped = keep(shifts, lines);
    }
    letGo(std::move(dropped));
    return lines;
}

InlineCaptionLayout::Renumbered::~Renumbered()
{
    std::vector<Entry> entries;
    {
        runtime::MutexLock lock(mutex_);
        entries.swap(entries_);
    }
    letGo(std::move(entries));
}

void InlineCaptionLayout::Renumbered::letGo(std::vector<Entry> entries)
{
    if (entries.empty())
        return;
    runtime::threadPoolExecutor()->enqueue([held = std::make_shared<std::vector<Entry>>(std::move(entries))]() mutable {
        held.reset();
        runtime::releaseFreedMemorySoon();
    });
}

void InlineCaptionLayout::Renumbered::prepare(std::shared_ptr<Renumbered> self, std::shared_ptr<const Laid> laid,
                                              Shifts shifts)
{
    {
        runtime::MutexLock lock(self->mutex_);
        if (self->preparing_ == shifts ||
            std::any_of(self->entries_.begin(), self->entries_.end(),
                        [&](const Entry& entry) { return entry.shifts == shifts; }))
            return;
        self->preparing_ = shifts;
    }
    runtime::threadPoolExecutor()->enqueue([self = std::move(self), laid = std::move(laid), shifts = std::move(shifts)] {
        auto lines = laid->words.renumbered(shifts);
        // What is let go (the entries that no longer fit, the lines when not kept) is
        // freed here, past the lock.
        std::vector<Entry> dropped;
        {
            runtime::MutexLock lock(self->mutex_);
            if (self->preparing_ == shifts)
                self->preparing_.reset();
            // Kept already when asked for meanwhile.
            if (std::none_of(self->entries_.begin(), self->entries_.end(),
                             [&](const Entry& entry) { return entry.shifts == shifts; })) {
                dropped = self->keep(shifts, std::move(lines));
                // Behind the one in use: what the views show now stays first.
                if (self->entries_.size() > 1)
                    std::rotate(self->entries_.begin(), self->entries_.begin() + 1, self->entries_.begin() + 2);
            }
        }
        if (!dropped.empty()) {
            dropped.clear();
            runtime::releaseFreedMemorySoon();
        }
    });
}

void InlineCaptionLayout::Renumbered::use(const Shifts& shifts)
{
    runtime::MutexLock lock(mutex_);
    const auto found =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) { return entry.shifts == shifts; });
    if (found != entries_.end())
        std::rotate(entries_.begin(), found, found + 1);
}

bool InlineCaptionLayout::Renumbered::holds(const Shifts& shifts)
{
    runtime::MutexLock lock(mutex_);
    return shifts.empty() || std::any_of(entries_.begin(), entries_.end(),
                                         [&](const Entry& entry) { return entry.shifts == shifts; });
}

std::vector<InlineCaptionLayout::Renumbered::Entry>
InlineCaptionLayout::Renumbered::keep(Shifts shifts, YDVideoEditModel::SharedList<CaptionLine> lines)
{
    // The one in use, the one before it (a space taken back) and the one made ahead.
    constexpr std::size_t kept = 3;
    entries_.insert(entries_.begin(), Entry{std::move(shifts), std::move(lines)});
    std::vector<Entry> dropped;
    while (entries_.size() > kept) {
        dropped.push_back(std::move(entries_.back()));
        entries_.pop_back();
    }
    return dropped;
}

bool InlineCaptionLayout::holdsRenumbered(const std::vector<LaidOutWords::IndexShift>& shifts) const
{
    return renumbered_->holds(shifts);
}

std::vector<std::pair<int, CaptionLine>> InlineCaptionLayout::linesOver(const Typed* typed, double from, double to,
                                                                        bool everyWord) const
{
    const Laid& laid = everyWord ? *everyWord_ : *shown_;
    const LaidOutWords::Relaid* relaid =
        typed ? (everyWord && !typed->everyWordIsLines ? &typed->everyWord : &typed->lines) : nullptr;
    return over(laid, relaid, typed ? &typed->change : nullptr, from, to);
}

std::vector<std::pair<int, CaptionLine>> InlineCaptionLayout::over(const Laid& laid, const LaidOutWords::Relaid* relaid,
                                                                   const LaidOutWords::Change* change, double from,
                                                                   double to) const
{
    const auto& kept = laid.words.lines();
    // The lines laid out again stand in for `replaced` kept ones from `first`; without a
    // change the search starts at the retyped line.
    const std::size_t first = relaid ? relaid->first : std::min(std::size_t(std::max(lineIndex_, 0)), kept.size());
    const std::size_t replaced = relaid ? relaid->replaced : 0;
    const std::size_t laidAgain = relaid ? relaid->lines.size() : 0;
    const auto overlaps = [&](const CaptionLine& line) { return line.start < to && line.end > from; };
    const auto keptLine = [&](std::size_t index) {
        CaptionLine line = kept[index];
        if (change)
            for (TimelineWord& word : line.words)
                change->renumber(word);
        return line;
    };
    std::vector<std::pair<int, CaptionLine>> found;
    for (std::size_t index = first; index-- > 0;) {
        if (!(laid.latestEnd[index] > from))
            break;
        if (overlaps(kept[index]))
            found.emplace_back(int(index), keptLine(index));
    }
    std::reverse(found.begin(), found.end());
    for (std::size_t k = 0; k < laidAgain; ++k)
        if (overlaps(relaid->lines[k]))
            found.emplace_back(int(first + k), relaid->lines[k]);
    for (std::size_t index = first + replaced; index < kept.size(); ++index) {
        if (!(laid.earliestStart[index] < to))
            break;
        if (overlaps(kept[index]))
            found.emplace_back(int(index - replaced + laidAgain), keptLine(index));
    }
    return found;
}

} // namespace YDVideoEditor
