/*
 * Readies caption words for the emphasis request and sends them slice by slice, joining the marks
 * into one result. The two steps are separate: `run` sends the words as it gets them, so a caller
 * who wants blanks dropped has to pass them through `cleaned` first.
 */
#include "YDAutoEdits/host/EmphasisBatches.h"

#include "service-contract/PelloraAPIContract/client/EmphasisBatches.h"

#include <algorithm>

namespace YDAutoEdits {

const std::size_t EmphasisBatches::size = PelloraAPIContract::EmphasisBatches::maxWordsPerRequest;

std::vector<YDVideoEditModel::EmphasisWord> EmphasisBatches::cleaned(std::vector<YDVideoEditModel::EmphasisWord> words)
{
    std::vector<YDVideoEditModel::EmphasisWord> kept;
    kept.reserve(words.size());
    for (auto& word : words) {
        word.text = PelloraAPIContract::EmphasisBatches::preparedText(word.text);
        if (!word.text.isEmpty())
            kept.push_back(std::move(word));
    }
    return kept;
}

runtime::Task<EmphasisResult> EmphasisBatches::run(std::vector<YDVideoEditModel::EmphasisWord> words,
                                                   std::function<void(bool)> status, Fetch fetch)
{
    if (status)
        status(true);
    EmphasisResult result;
    // The end is clamped because the last slice is usually short: 9,000 words at a limit of 4,000
    // go as 0-4,000, 4,000-8,000 and 8,000-9,000. An empty list sends nothing and gives `marks`
    // with no entries.
    for (std::size_t position = 0; position < words.size(); position += size) {
        const auto begin = words.begin() + static_cast<std::ptrdiff_t>(position);
        const auto end = words.begin() + static_cast<std::ptrdiff_t>(std::min(words.size(), position + size));
        try {
            auto marks = co_await fetch(std::vector<YDVideoEditModel::EmphasisWord>(begin, end));
            result.marks.insert(result.marks.end(), marks.begin(), marks.end());
        } catch (const runtime::CancellationError&) {
            // Has to be caught ahead of the catch-all, which would turn a cancellation into a
            // failed result.
            throw;
        } catch (...) {
            result.kind = EmphasisResult::Kind::failed;
            result.failure = RUZadedaDUR::APIFailure::from(std::current_exception());
            co_return result;
        }
    }
    co_return result;
}

} // namespace YDAutoEdits
