#pragma once
// The words of an edit's captions as caption emphasis sends them: each word's text
// trimmed of white space and line breaks and cut to its first 100 user-perceived
// characters (grapheme clusters), blank words dropped, the rest in order in requests of
// at most 4,000 words. `collect` sends the requests one after another and appends each
// answer's marks; the first failure ends it, keeping the marks gathered before.
//
//   const auto requests = EmphasisBatches::requests(editId, words);   // none when blank
//   auto result = co_await EmphasisBatches::collect(requests, [api](auto request) { ... });
//   if (result.failure) ... show the notice, still apply result.marks ...

#include "platform/runtime/Task.h"
#include "service-contract/PelloraAPIContract/EditSchemas.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

#include <QString>
#include <QUuid>

namespace PelloraAPIContract {

struct EmphasisBatches {
    static constexpr std::size_t maxWordsPerRequest = 4000;
    static constexpr qsizetype maxTextLength = 100; // grapheme clusters

    struct Word {
        QUuid source;
        std::int64_t index = 0;
        QString text;
    };

    struct Result {
        std::vector<Components::Schemas::EmphasisMark> marks;
        std::exception_ptr failure; // null when every batch was answered
    };

    // Trimmed, then cut after its 100th grapheme cluster.
    static QString preparedText(const QString& text);
    // The requests for these words, in order; none when no word is left.
    static std::vector<Components::Schemas::EmphasisRequest> requests(const QString& editId, const std::vector<Word>& words);

    using Send = std::function<runtime::Task<std::vector<Components::Schemas::EmphasisMark>>(Components::Schemas::EmphasisRequest)>;
    // One request at a time, never two at once; cancellation passes through unchanged.
    static runtime::Task<Result> collect(std::vector<Components::Schemas::EmphasisRequest> requests, Send send);
};

} // namespace PelloraAPIContract
