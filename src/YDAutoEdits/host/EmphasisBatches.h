#pragma once
// Caption emphasis for the words of a whole edit: the words go to the service in
// batches of at most 4,000 (the contract's request limit), one request after the other,
// and the marks are joined in order. The first failure ends the run with the marks
// gathered before it.
//
//   EmphasisResult result = co_await EmphasisBatches::run(words, [](bool) {}, fetch);
//
// Main thread. Cancellation passes through unchanged.

#include "RUZadedaDUR/APIFailure.h"
#include "edit-model/YDVideoEditModel/edits/WordEdits.h"
#include "platform/runtime/Task.h"

#include <functional>
#include <vector>

namespace YDAutoEdits {

// What asking for caption emphasis gave.
struct EmphasisResult {
    enum class Kind { marks, failed, handled };
    Kind kind = Kind::marks;
    std::vector<YDVideoEditModel::EmphasisMark> marks;      // marks; failed: those before the failure
    std::optional<RUZadedaDUR::APIFailure> failure;          // failed

    bool operator==(const EmphasisResult&) const = default;
};

struct EmphasisBatches {
    static const std::size_t size;

    using Fetch = std::function<runtime::Task<std::vector<YDVideoEditModel::EmphasisMark>>(
        std::vector<YDVideoEditModel::EmphasisWord>)>;

    // Each word's text trimmed and cut to its first 100 user-perceived characters (a
    // space at the cut stays); words left blank are dropped. Order is kept.
    static std::vector<YDVideoEditModel::EmphasisWord> cleaned(std::vector<YDVideoEditModel::EmphasisWord> words);

    // `status` is told true once, at the start. `fetch` fails with APIFailure.
    static runtime::Task<EmphasisResult> run(std::vector<YDVideoEditModel::EmphasisWord> words,
                                             std::function<void(bool)> status, Fetch fetch);
};

} // namespace YDAutoEdits
