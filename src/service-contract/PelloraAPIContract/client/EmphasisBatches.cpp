/*
 * Turns caption words into size-limited requests and gathers the marks from the answers.
 * `requests` cleans each word through `preparedText` and fills batches in order; `collect` then
 * consumes those batches through the caller's send function. No state is shared between the two
 * steps except the vector passed along.
 */
#include "service-contract/PelloraAPIContract/client/EmphasisBatches.h"

#include <QTextBoundaryFinder>

namespace PelloraAPIContract {

namespace Schemas = Components::Schemas;

QString EmphasisBatches::preparedText(const QString& text)
{
    // Trimming comes first so that leading blanks do not use up the limit.
    const QString trimmed = text.trimmed();
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
    qsizetype count = 0;
    while (graphemes.toNextBoundary() != -1) {
        // The position counts UTF-16 units, not clusters: a letter with a combining accent is one
        // cluster but two units, and the cut never splits it. A text of exactly 100 clusters is
        // returned whole.
        if (++count == maxTextLength)
            return trimmed.left(graphemes.position());
    }
    return trimmed;
}

std::vector<Schemas::EmphasisRequest> EmphasisBatches::requests(const QString& editId, const std::vector<Word>& words)
{
    std::vector<Schemas::EmphasisRequest> batches;
    for (const auto& word : words) {
        QString text = preparedText(word.text);
        if (text.isEmpty())
            continue;
        // With 4,001 usable words, the last one finds a full batch and opens a second request
        // holding just itself. Blank words are skipped earlier, so they never open a batch.
        if (batches.empty() || batches.back().words.size() == maxWordsPerRequest)
            batches.push_back(Schemas::EmphasisRequest{.editId = editId});
        batches.back().words.push_back(Schemas::EmphasisWord{
            .source = word.source.toString(QUuid::WithoutBraces).toLower(), .index = word.index, .text = std::move(text)});
    }
    return batches;
}

runtime::Task<EmphasisBatches::Result> EmphasisBatches::collect(std::vector<Schemas::EmphasisRequest> requests, Send send)
{
    Result result;
    for (auto& request : requests) {
        try {
            auto marks = co_await send(std::move(request));
            // Appending after each answer keeps the marks in request order and preserves them if a
            // later send fails.
            result.marks.insert(result.marks.end(), std::make_move_iterator(marks.begin()),
                                std::make_move_iterator(marks.end()));
        } catch (const runtime::CancellationError&) {
            // This handler must stay ahead of the catch-all, which would otherwise record
            // cancellation as an ordinary failure.
            throw;
        } catch (...) {
            result.failure = std::current_exception();
            break;
        }
    }
    co_return result;
}

} // namespace PelloraAPIContract
