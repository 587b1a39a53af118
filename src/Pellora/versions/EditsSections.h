#pragma once
// The versions list as rows: one row per waiting, processing, failed and finished edit,
// split into the in-progress, failed and finished groups, each with its status line and,
// while it is being cut, its cut stage; and the landings that keep a version that has just
// finished among the in-progress rows for 2.3 s before it moves.
//
//   auto groups = groupRows(state.edits, waiting, now, calendar);
//   landings.update(drawnLastTime, groups, now);
//   groups = landings.holdLanding(groups, shownInProgressIds, now);
//   if (auto next = landings.nextMoment(now)) scheduleRedraw(*next);
//
// Pure values and functions; the screen uses them on the main thread. Nothing is sorted:
// the orders are the edits store's and the waiting queue's. A row's values and words, which
// other screens show versions with, are in common/EditRowModel.h.

#include "Pellora/edits/pings/EditRowModel.h"
#include "YDAutoEdits/EditsState.h"
#include "YDAutoEdits/models/WaitingEdits.h"
#include "platform/format/Calendar.h"

#include <QDateTime>
#include <QHash>

#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace Pellora {

enum class EditsGroup { inProgress, failed, finished };

// A group's rows. Each row is a shared immutable value, and the list is shared by its
// copies until one of them changes it: the rows kept from the last pass, the landing rows
// moved between groups and the finished rows handed to the video page share their texts
// instead of copying them. Reads as a vector of rows; compares by the rows' values.
// Copies may be read on any thread; one that changes is the caller's alone.
//
//   EditRows rows;
//   rows.push_back(EditRowModel{.id = "a"});
//   EditRows kept = rows;          // shares the list
//   kept.push_back(rows.row(0));   // shares the row; `rows` still holds one
class EditRows {
public:
    using Row = std::shared_ptr<const EditRowModel>;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = EditRowModel;
        using difference_type = std::ptrdiff_t;
        using pointer = const EditRowModel*;
        using reference = const EditRowModel&;

        const_iterator() = default;
        explicit const_iterator(std::vector<Row>::const_iterator at) : at_(at) {}
        reference operator*() const { return **at_; }
        pointer operator->() const { return at_->get(); }
        reference operator[](difference_type offset) const { return *at_[offset]; }
        const_iterator& operator++() { ++at_; return *this; }
        const_iterator operator++(int) { return const_iterator(at_++); }
        const_iterator& operator--() { --at_; return *this; }
        const_iterator operator--(int) { return const_iterator(at_--); }
        const_iterator& operator+=(difference_type offset) { at_ += offset; return *this; }
        const_iterator& operator-=(difference_type offset) { at_ -= offset; return *this; }
        friend const_iterator operator+(const_iterator it, difference_type offset) { return it += offset; }
        friend const_iterator operator+(difference_type offset, const_iterator it) { return it += offset; }
        friend const_iterator operator-(const_iterator it, difference_type offset) { return it -= offset; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) { return a.at_ - b.at_; }
        bool operator==(const const_iterator&) const = default;
        auto operator<=>(const const_iterator&) const = default;

    private:
        std::vector<Row>::const_iterator at_;
    };
    using iterator = const_iterator;
    using value_type = EditRowModel;
    using size_type = std::size_t;

    EditRows() = default;
    EditRows(std::initializer_list<EditRowModel> rows);
    explicit EditRows(std::vector<Row> rows);

    std::size_t size() const { return list().size(); }
    bool empty() const { return list().empty(); }
    const EditRowModel& operator[](std::size_t index) const { return *list()[index]; }
    const EditRowModel& at(std::size_t index) const { return *list().at(index); }
    const EditRowModel& front() const { return *list().front(); }
    const EditRowModel& back() const { return *list().back(); }
    const_iterator begin() const { return const_iterator(list().begin()); }
    const_iterator end() const { return const_iterator(list().end()); }
    // The shared row at `index`, and all of them.
    const Row& row(std::size_t index) const { return list()[index]; }
    const std::vector<Row>& shared() const { return list(); }
    // Whether both hold the very same list (then they read the same).
    bool sharesListWith(const EditRows& other) const { return rows_ == other.rows_; }

    void reserve(std::size_t count);
    void push_back(EditRowModel row);
    void push_back(Row row);
    // The shared rows, moved out (copied while another copy shares them); empty after.
    std::vector<Row> take();

    bool operator==(const EditRows& other) const;

private:
    const std::vector<Row>& list() const;
    std::vector<Row>& edited();

    std::shared_ptr<std::vector<Row>> rows_;
};

// One group and its rows.
struct EditsGroupRows {
    EditsGroup group = EditsGroup::inProgress;
    EditRows rows;

    bool operator==(const EditsGroupRows&) const = default;
};

// The finished rows of the last pass, by edit id, so that a new state rebuilds only the
// rows whose edit changed or whose time text moved on ("5 min ago" each minute,
// "Yesterday" at midnight). A row is kept while its edit's name, length, last change,
// first take and new-hook rule read the same, `now` is within the span its status holds
// for and the calendar is the same; the rows of edits no longer finished are forgotten at
// each pass.
class FinishedRowMemory {
public:
    // The finished rows of `projects`, in their order, against `times`. A kept row is the
    // very row of the last pass, shared; the list is the last pass's own while every row
    // and its place are kept.
    EditRows rows(const std::vector<YDAutoEdits::Edit>& projects, RowTimeTexts& times);

    // After a pass: the first row of `id` and where it stands among the pass's rows, or
    // none when `id` was not among them. Valid until the next pass.
    const EditRows::Row* row(const QString& id, std::size_t* position = nullptr) const;
    // The ids whose first row the pass built anew (new, or changed), and those of the last
    // pass it did not meet again.
    const std::vector<QString>& rebuilt() const { return rebuilt_; }
    const std::vector<QString>& dropped() const { return dropped_; }
    // Whether an id came more than once in the pass.
    bool hasRepeats() const { return repeats_; }
    // After a pass: the first moment (ms since the epoch) at which one of its rows' time
    // texts reads otherwise; none when no row shows one.
    std::optional<qint64> nextChangeMs() const { return nextChangeMs_; }

private:
    // The texts a row was built from (id, name, last change and first take) end to end in
    // one buffer, so that a pass compares an edit with them reading one place, not four.
    class Texts {
    public:
        static Texts of(const YDAutoEdits::Edit& edit);
        QStringView id() const { return QStringView(joined_).first(idEnd_); }
        // Whether `edit` has the same name, last change and first take.
        bool sameAs(const YDAutoEdits::Edit& edit) const;

    private:
        QString joined_;
        qsizetype idEnd_ = 0;
        qsizetype nameEnd_ = 0;
        qsizetype updatedAtEnd_ = 0;
        bool hasClip_ = false;
    };
    // What a row was built from, beside the row: a pass compares the edits with these
    // without going through each row.
    struct Kept {
        Texts texts;
        bool canDuplicateAsHook = false;
        std::optional<double> durationSeconds;
        qint64 heldFromMs = 0;
        qint64 heldUntilMs = 0;
        quint64 pass = 0;
        std::size_t position = 0; // among the pass's rows
        std::size_t order = 0;    // in order_
        EditRows::Row row;
    };
    // Hashes kept with the entries (a hash that may throw is not taken for a cheap one): a
    // look-up compares the texts of the entry whose hash matches only, and walking a
    // bucket hashes no other entry's id again.
    struct IdHash {
        std::size_t operator()(const QString& id) const { return qHash(id); }
    };
    // By id, where each stays put while others come and go; and in the last pass's order.
    std::unordered_map<QString, Kept, IdHash> kept_;
    EditRows lastRows_; // the last pass's rows
    std::vector<Kept*> order_;
    std::optional<format::Calendar> calendar_;
    quint64 pass_ = 0;
    std::vector<QString> rebuilt_;
    std::vector<QString> dropped_;
    bool repeats_ = false;
    std::optional<qint64> nextChangeMs_;
};

// In progress: the waiting edits not yet known to the store, then the ones still being
// cut; failed: the ones the service could not cut, which are not in progress any more;
// finished: the finished ones. In that order; groups without rows are left out.
// A failed edit the check calls soundless says so and offers no Try Again. With a
// `memory`, the finished rows of the last pass that still read the same are reused.
std::vector<EditsGroupRows> groupRows(const YDAutoEdits::EditsState& edits,
                                      const std::vector<YDAutoEdits::WaitingEdit>& waiting, const QDateTime& now,
                                      const format::Calendar& calendar, const SoundlessTakes& soundless = {},
                                      FinishedRowMemory* memory = nullptr);

struct EditsLandings {
    static constexpr qint64 landingMs = 2300;
    static constexpr qint64 redrawMs = 1900;

    std::map<QString, QDateTime> started;

    bool operator==(const EditsLandings&) const = default;

    // Forgets entries that are gone or older than 2.3 s; starts one for every finished
    // row that was drawn last time with a cut stage. Given the memory that made the
    // finished rows of `groups` (and met no id twice), those rows are looked up by id in
    // it rather than walked.
    void update(const EditRows& drawnLastTime, const std::vector<EditsGroupRows>& groups,
                const QDateTime& now, const FinishedRowMemory* finished = nullptr);
    bool isLanding(const EditRowModel& row, const QDateTime& now) const;
    // Keeps landing rows among the in-progress rows where they were shown (at the top
    // when they were not), taking them out of the finished rows; the failed rows stay as
    // they are. A landing row whose id is an in-progress row already is not inserted twice.
    // `finishedIndex` as for update's `finished`, with `groups` as groupRows made them.
    std::vector<EditsGroupRows> holdLanding(std::vector<EditsGroupRows> groups,
                                        const std::vector<QString>& shownInProgress, const QDateTime& now,
                                        const FinishedRowMemory* finishedIndex = nullptr) const;
    // The next redraw: the earliest start + 1.9 s or start + 2.3 s after now.
    std::optional<QDateTime> nextMoment(const QDateTime& now) const;
};

} // namespace Pellora
