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
// A local step is judged on one of the last heard words.
constexpr std::size_t kLocalRows = 3;
// A far step is judged on the last heard word, and must have no close rival.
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

// What a step must show: points, matched words, matched content words among them, and
// whether no other place where the same heard word ends may score close to it.
struct Bar {
    double score = 0;
    int matches = 0;
    int contentMatches = 0;
    bool clearOfRivals = false;

    bool passedBy(const Cell& cell) const
    {
        return cell.score >= score && cell.matches >= matches && cell.contentMatches >= contentMatches;
    }
};

// The bar of a step grows with its length. The next few words need only two matches (one
// on a content word), which a speaker reading on gives at once; in speech that is not
// the script two such matches come by chance every few seconds, so a longer step inside
// the window needs three, close together (two on content words), and a jump beyond it
// four. Past the next few words no other place where the same heard word ends may score
// close either. Chance matches then move the cursor a few words at most, a speaker who
// skipped a sentence is found after three of its words, and one who says a line again is
// not taken to where the script says it again.
constexpr int kNextWords = 4;
constexpr Bar kNextBar{3, 2, 1};
constexpr Bar kNearBar{4.5, 3, 2, true};
constexpr Bar kFarBar{6, 4, 3, true};

constexpr const Bar& barFor(int distance)
{
    if (distance <= kNextWords)
        return kNextBar;
    return distance <= kAhead ? kNearBar : kFarBar;
}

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

// Whether another alignment on the same heard word, far from `step`, scores close to it:
// the speaker's place is then not clear.
bool hasRival(const std::vector<Alignment>& alignments, const Alignment& step)
{
    for (const Alignment& rival : alignments)
        if (rival.row == step.row && std::abs(rival.word - step.word) >= kRivalDistance &&
            rival.cell.score > step.cell.score - kRivalMargin)
            return true;
    return false;
}

// Whether `step` may take the cursor there.
bool convinces(const Alignment& step, int cursor, const std::vector<Alignment>& alignments)
{
    if (step.word <= cursor)
        return false;
    const Bar& bar = barFor(step.word - cursor);
    return bar.passedBy(step.cell) && !(bar.clearOfRivals && hasRival(alignments, step));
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
    if (const Alignment* step = best(recent, cursor); step && convinces(*step, cursor, local)) {
        cursor = step->word;
        return;
    }

    // Far ahead, only when the script goes on past the window.
    if (cursor + kAhead >= count - 1)
        return;
    const auto whole = align(heard, partial, script, 0, count - 1);
    std::vector<const Alignment*> ahead;
    for (const Alignment& alignment : whole)
        if (alignment.row + 1 == heard.size() && alignment.word > windowEnd)
            ahead.push_back(&alignment);
    if (const Alignment* jump = best(ahead, cursor); jump && convinces(*jump, cursor, whole))
        cursor = jump->word;
}

} // namespace YDVideoCapture
