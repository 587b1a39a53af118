#include "YDVideoCapture/voice/ScriptFollower.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace YDVideoCapture {

namespace {

// Only the newest heard words count.
constexpr std::size_t kHeardWords = 8;
// The local window: this many words behind the cursor and ahead of it.
constexpr int kBehind = 8;
constexpr int kAhead = 40;
// A local step needs this much, on one of the last heard words.
constexpr double kLocalScore = 3;
constexpr int kLocalMatches = 2;
constexpr int kLocalContent = 1;
constexpr std::size_t kLocalRows = 3;
// A far step needs this much, on the last heard word, with no close rival.
constexpr double kFarScore = 6;
constexpr int kFarMatches = 4;
constexpr int kFarContent = 3;
constexpr int kRivalDistance = 8;
constexpr double kRivalMargin = 2;
constexpr double kGapCost = 0.7;
constexpr double kMismatchCost = 1;
constexpr double kTie = 1e-9;

struct Cell {
    double score = 0;
    int matches = 0;
    int contentMatches = 0;
};

struct Alignment {
    int word = 0;
    std::size_t row = 0;
    Cell cell;
};

struct HeardWord {
    std::u32string scalars;
    bool stopWord = false;
};

bool beginsWith(const std::u32string& text, const std::u32string& prefix)
{
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin());
}

// Levenshtein over Unicode scalars; insertions, deletions and substitutions cost 1.
int editDistance(const std::u32string& a, const std::u32string& b)
{
    thread_local std::vector<int> row;
    row.resize(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

double pairScore(const HeardWord& heard, const std::u32string& script, bool stillSpoken)
{
    const std::u32string& h = heard.scalars;
    if (h == script)
        return 1.0;
    if (stillSpoken && h.size() >= 2 && beginsWith(script, h))
        return 0.8;
    if (h.size() < 3 || heard.stopWord)
        return 0;
    const std::size_t shorter = std::min(h.size(), script.size());
    if (shorter < 3)
        return 0;
    if (beginsWith(h, script) || beginsWith(script, h))
        return 0.8;
    if (shorter == 3)
        return 0;
    const std::size_t allowed = shorter <= 6 ? 1 : 2;
    const std::size_t apart = h.size() > script.size() ? h.size() - script.size() : script.size() - h.size();
    if (apart > allowed)
        return 0;
    return static_cast<std::size_t>(editDistance(h, script)) <= allowed ? 0.6 : 0;
}

// A local alignment with a floor of zero over script words first...last (inclusive);
// every match made while filling the table, row by row and column by column.
std::vector<Alignment> align(const std::vector<HeardWord>& heard, bool partial, const ScriptWords& script, int first,
                             int last)
{
    std::vector<Alignment> found;
    const auto& words = script.words();
    const auto& scalars = script.scalars();
    const std::size_t columns = static_cast<std::size_t>(last - first + 1);
    std::vector<Cell> previous(columns + 1), current(columns + 1);
    for (std::size_t row = 0; row < heard.size(); ++row) {
        const bool stillSpoken = partial && row + 1 == heard.size();
        current[0] = Cell{};
        for (std::size_t column = 1; column <= columns; ++column) {
            const int index = first + static_cast<int>(column) - 1;
            const Cell& diagonal = previous[column - 1];
            const Cell& up = previous[column];
            const Cell& left = current[column - 1];
            const double weight = words[static_cast<std::size_t>(index)].weight;
            const double gap = std::max(up.score, left.score) - kGapCost;
            const double pair = pairScore(heard[row], scalars[static_cast<std::size_t>(index)], stillSpoken);
            Cell cell;
            if (pair >= 0.6 && gap <= diagonal.score + 2 * pair * weight) {
                cell = Cell{diagonal.score + 2 * pair * weight, diagonal.matches + 1,
                            diagonal.contentMatches + (weight == 1.0 ? 1 : 0)};
                found.push_back(Alignment{index, row, cell});
            } else {
                const double mismatch = diagonal.score - kMismatchCost;
                const double best = std::max(gap, mismatch);
                if (best > 0) {
                    const Cell& from = gap <= mismatch ? diagonal : (left.score <= up.score ? up : left);
                    cell = Cell{best, from.matches, from.contentMatches};
                }
            }
            current[column] = cell;
        }
        std::swap(previous, current);
    }
    return found;
}

// The highest score; ties go to the word nearer the cursor, then to the later word.
const Alignment* best(const std::vector<const Alignment*>& candidates, int cursor)
{
    const Alignment* chosen = nullptr;
    for (const Alignment* candidate : candidates) {
        if (!chosen || candidate->cell.score > chosen->cell.score + kTie) {
            chosen = candidate;
            continue;
        }
        if (std::abs(candidate->cell.score - chosen->cell.score) <= kTie) {
            const int near = std::abs(candidate->word - cursor);
            const int chosenNear = std::abs(chosen->word - cursor);
            if (near < chosenNear || (near == chosenNear && candidate->word > chosen->word))
                chosen = candidate;
        }
    }
    return chosen;
}

} // namespace

void ScriptFollower::follow(const std::vector<QString>& heardWords, bool partial)
{
    const std::size_t skipped = heardWords.size() > kHeardWords ? heardWords.size() - kHeardWords : 0;
    std::vector<HeardWord> heard;
    for (std::size_t index = skipped; index < heardWords.size(); ++index) {
        const auto ucs4 = heardWords[index].toUcs4();
        heard.push_back(HeardWord{std::u32string(ucs4.begin(), ucs4.end()), ScriptWords::isStopWord(heardWords[index])});
    }
    if (heard.empty())
        return;
    const int count = static_cast<int>(script.size());
    if (cursor >= count - 1)
        return;

    // Near the cursor.
    const int windowStart = std::max(cursor - kBehind, 0);
    const int windowEnd = std::min(cursor + kAhead, count - 1);
    const auto local = align(heard, partial, script, windowStart, windowEnd);
    std::vector<const Alignment*> recent;
    const std::size_t firstRow = heard.size() > kLocalRows ? heard.size() - kLocalRows : 0;
    for (const Alignment& alignment : local)
        if (alignment.row >= firstRow)
            recent.push_back(&alignment);
    if (const Alignment* step = best(recent, cursor);
        step && step->word > cursor && step->cell.score >= kLocalScore && step->cell.matches >= kLocalMatches &&
        step->cell.contentMatches >= kLocalContent) {
        cursor = step->word;
        return;
    }

    // Far ahead, only when the script goes on past the window.
    if (cursor + kAhead >= count - 1)
        return;
    const auto whole = align(heard, partial, script, 0, count - 1);
    std::vector<const Alignment*> lastWord;
    std::vector<const Alignment*> ahead;
    for (const Alignment& alignment : whole) {
        if (alignment.row + 1 != heard.size())
            continue;
        lastWord.push_back(&alignment);
        if (alignment.word > windowEnd)
            ahead.push_back(&alignment);
    }
    const Alignment* jump = best(ahead, cursor);
    if (!jump || jump->cell.score < kFarScore || jump->cell.matches < kFarMatches ||
        jump->cell.contentMatches < kFarContent)
        return;
    for (const Alignment* rival : lastWord)
        if (std::abs(rival->word - jump->word) >= kRivalDistance && rival->cell.score > jump->cell.score - kRivalMargin)
            return;
    cursor = jump->word;
}

} // namespace YDVideoCapture
