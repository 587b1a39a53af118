/*
 * Turns a project and its take choices into row contents, keeps the panel's list in step with them
 * and tracks which line is at the playhead. update() compares fresh contents with the stored ones
 * and reloads the list when they differ; setCurrent() then restyles the rows whose current state
 * changed. Both depend on contents_, currentID_ and currentIndex_ agreeing, since the list's
 * height and row callbacks read them whenever the list asks. Taps and swipes come back from the
 * rows and are passed on as ids, and the project itself is not changed here.
 */
#include "YDVideoEditor/script-panels/ScriptPanelContent.h"
#include "YDVideoEditor/panels/EditorPanelController.h"

#include <QHash>
#include <QSet>

namespace YDVideoEditor {

using YDVideoEditModel::EditProject;
using YDVideoEditModel::LineCutReason;
using YDVideoEditModel::ScriptRow;
using YDVideoEditModel::TakeChoice;

// One look is made here and shared by the rows and the height measuring, so both use the same
// fonts and widths.
ScriptPanelContent::ScriptPanelContent(EditorTheme theme, OverlayName overlayName)
    : theme_(std::move(theme)), look_(ScriptRowLook::make(theme_)), overlayName_(std::move(overlayName))
{
}

std::vector<ScriptLineContent> ScriptPanelContent::makeContents(const EditProject& project,
                                                                const OverlayName& overlayName,
                                                                const std::vector<TakeChoice>& choices)
{
    return makeContents(project, YDVideoEditModel::lineReadings(project), overlayName, choices);
}

// Builds one content per visible line, in the order of scriptRows(). Taking the readings as an
// argument lets update() use a single set for the rows and the subtitle.
std::vector<ScriptLineContent>
ScriptPanelContent::makeContents(const EditProject& project, const std::vector<YDVideoEditModel::LineReading>& readings,
                                 const OverlayName& overlayName, const std::vector<TakeChoice>& choices)
{
    // Lines of takes that do not play are hidden, and the choice's own line offers them through
    // its dots. With takes A, B and C where B plays, the lines of A and C get no row.
    QHash<QUuid, TakeChoice> choiceByLine;
    QSet<QUuid> hidden;
    for (const auto& choice : choices) {
        choiceByLine.insert(choice.line, choice);
        for (const auto& take : choice.takes)
            if (!take.plays)
                for (const auto& line : take.lines)
                    hidden.insert(line.id);
    }
    // Position of each line in the project, used to tell earlier takes from later ones. If an id
    // occurs twice, the first position counts.
    QHash<QUuid, int> order;
    for (int i = 0; i < int(project.lines.size()); ++i)
        if (!order.contains(project.lines[std::size_t(i)].id))
            order.insert(project.lines[std::size_t(i)].id, i);

    std::vector<ScriptLineContent> contents;
    std::vector<ScriptRow> rows = YDVideoEditModel::scriptRows(readings);
    contents.reserve(rows.size());
    for (ScriptRow& row : rows) {
        if (hidden.contains(row.id()))
            continue;
        ScriptLineContent content;
        content.id = row.id();
        // The words are moved out of the local row, so row.words must not be read after this. The
        // id, state and line stay usable.
        content.words = std::move(row.words);
        if (choiceByLine.contains(row.id()))
            content.takes = choiceByLine.value(row.id());
        if (row.state.isKept()) {
            content.playing = row.state.playing;
            content.action = ScriptRowAction::cut;
        } else {
            content.action = ScriptRowAction::restore;
            // Relies on a row that is not kept having a removal; likewise, a removal not made by
            // the user must have a reason below.
            const auto& removal = *row.state.removal;
            if (removal.isByYou()) {
                content.chip = QStringLiteral("You cut this");
            } else {
                switch (*removal.reason) {
                case LineCutReason::offScript:
                    content.chip = QStringLiteral("Off script");
                    break;
                case LineCutReason::retake:
                    // Names the direction when both lines have a known position. A row at 3 whose
                    // kept take is at 7 says a later take is kept; if either position is unknown,
                    // the plain wording is used.
                    if (removal.keptTake && order.contains(removal.keptTake->id) && order.contains(row.id()))
                        content.chip = order.value(row.id()) < order.value(removal.keptTake->id)
                                           ? QStringLiteral("Retake · a later take is kept")
                                           : QStringLiteral("Retake · an earlier take is kept");
                    else
                        content.chip = QStringLiteral("Retake");
                    break;
                case LineCutReason::unclear:
                    content.chip = QStringLiteral("Unclear");
                    break;
                case LineCutReason::filler:
                    content.chip = QStringLiteral("Warm-up");
                    break;
                case LineCutReason::spokenOverlay: {
                    // Three cases: no details, details without a match, and a matched overlay. The
                    // unmatched one offers to add an overlay, and the other two replace the
                    // default restore action with none.
                    const auto& spoken = row.line.spokenOverlay;
                    if (!spoken) {
                        content.chip = QStringLiteral("Spoken overlay");
                        content.action = ScriptRowAction::noAction;
                    } else if (!spoken->overlay) {
                        content.chip = QStringLiteral("No overlay matched “") + spoken->asked + QStringLiteral("”");
                        content.chipStyle = ScriptChipStyle::noOverlay;
                        content.action = ScriptRowAction::addOverlay;
                    } else {
                        // The lookup function may be empty or find no name; the words the speaker
                        // asked with then stand in.
                        const auto name = overlayName ? overlayName(*spoken->overlay) : std::nullopt;
                        content.chip = QStringLiteral("Spoken overlay · ") + name.value_or(spoken->asked);
                        content.chipStyle = ScriptChipStyle::overlay;
                        content.action = ScriptRowAction::noAction;
                    }
                    break;
                }
                }
            }
        }
        contents.push_back(std::move(content));
    }
    return contents;
}

QString ScriptPanelContent::subtitle(const EditProject& project) { return subtitle(YDVideoEditModel::lineReadings(project)); }

// The hint is always there. A summary, when there is one, goes on its own line above it.
QString ScriptPanelContent::subtitle(const std::vector<YDVideoEditModel::LineReading>& readings)
{
    const QString hint = QStringLiteral("Tap a line to cut it or bring it back.");
    if (const auto summary = YDVideoEditModel::cutSummary(readings))
        return *summary + QStringLiteral(".\n") + hint;
    return hint;
}

// Prefers a line whose span contains t, then the last listed line that has started, then the first
// that plays. With spans 0 to 2 and 5 to 8, t = 6 gives the second, while t = 3 falls in the gap
// and stays on the first. Lines that do not play are skipped, and the result is none if no line
// plays.
std::optional<int> ScriptPanelContent::currentIndex(const std::vector<ScriptLineContent>& contents, double t)
{
    std::optional<int> first;
    std::optional<int> lastStarted;
    std::optional<int> containing;
    for (int i = 0; i < int(contents.size()); ++i) {
        const auto& playing = contents[std::size_t(i)].playing;
        if (!playing)
            continue;
        if (!first)
            first = i;
        if (playing->lowerBound <= t) {
            lastStarted = i;
            if (t <= playing->upperBound)
                containing = i; // later started spans win, as walking backwards would
        }
    }
    if (containing)
        return containing;
    if (lastStarted)
        return lastStarted;
    return first;
}

// Returns a reference, so the empty case needs a vector that outlives the call.
const std::vector<QPointer<ScriptLineRow>>& ScriptPanelContent::rows() const
{
    static const std::vector<QPointer<ScriptLineRow>> none;
    return list_ ? list_->rows() : none;
}

// Returns true when the contents were replaced, false when just the current line was brought up to
// date.
bool ScriptPanelContent::update(const EditProject& project, const std::vector<TakeChoice>& choices, double time)
{
    // One reading of the transcript serves both the rows and the summary.
    const std::vector<YDVideoEditModel::LineReading> readings = YDVideoEditModel::lineReadings(project);
    std::vector<ScriptLineContent> fresh = makeContents(project, readings, overlayName_, choices);
    const QString newSubtitle = subtitle(readings);
    // With no panel there is no subtitle to compare, so this shortcut is not taken.
    if (fresh == contents_ && panel && panel->subtitle() == std::optional(newSubtitle)) {
        setCurrent(time);
        return false;
    }
    // The new contents must be stored before the reload, whose callbacks read them. The old
    // current line is forgotten so that setCurrent() below cannot mistake it for an unchanged one
    // and skip the new rows.
    contents_ = std::move(fresh);
    currentID_.reset();
    currentIndex_.reset();
    if (panel) {
        // list_ is a guarded pointer that turns null if the view is destroyed, in which case a new
        // one is made.
        if (!list_)
            list_ = new ScriptRowsView();
        // The list may outlive this object, so its callbacks check this watch before touching any
        // member.
        const ui::OwnerWatch alive = life_.watch();
        list_->reload({int(contents_.size()),
                       [this, alive](int index, double width) {
                           // The index is checked as well, since a request may not match the
                           // present contents. The fallback of 44 is the smallest height a row can
                           // have.
                           if (!alive || std::size_t(index) >= contents_.size())
                               return 44.0;
                           return ScriptLineRow::heightFor(contents_[std::size_t(index)], *look_,
                                                           currentIndex_ == index, width);
                       },
                       [this, alive](int index) -> ScriptLineRow* {
                           if (!alive || std::size_t(index) >= contents_.size())
                               return nullptr;
                           return makeRow(index, contents_[std::size_t(index)]);
                       }});
        panel->setRows({list_.data()});
        panel->setSubtitle(newSubtitle);
    } else if (list_) {
        list_->reload({});
    }
    setCurrent(time);
    return true;
}

// Returns a row just when the current line has changed, so a caller can scroll on a non-null
// result without fighting the user on each playhead tick.
ScriptLineRow* ScriptPanelContent::setCurrent(double time)
{
    const auto index = currentIndex(contents_, time);
    const std::optional<QUuid> id = index ? std::optional(contents_[std::size_t(*index)].id) : std::nullopt;
    // Compared by id, so repeated calls within one line stop here and cost no restyling or
    // measuring.
    if (id == currentID_)
        return nullptr;
    const std::optional<int> before = currentIndex_;
    // Both are set before any remeasuring, because the height callback looks at currentIndex_ to
    // choose the font.
    currentID_ = id;
    currentIndex_ = index;
    if (!list_)
        return nullptr;
    // Touches just the rows whose state is wrong. Rows not made yet are null and get their state
    // in makeRow().
    for (const auto& row : list_->rows())
        if (row && (row->content().id == id) != row->isCurrent())
            row->setCurrent(row->content().id == id);
    // The current line is set in a bolder font, which may wrap it onto another line.
    bool resized = false;
    // Both the line left and the line entered can change height. remeasure() stands first in the
    // expression so that it runs for the second line even when the first has already changed.
    for (const auto& changed : {before, index})
        if (changed)
            resized = list_->remeasure(*changed) || resized;
    if (resized) {
        // A new row height also moves the rows below it, so the list and the panel's loaded view
        // are both laid out again.
        list_->setNeedsLayout();
        if (panel && panel->isViewLoaded())
            static_cast<ui::View*>(panel->view())->setNeedsLayout();
    }
    if (!index)
        return nullptr;
    return list_->row(*index);
}

// Does nothing without a current line, a panel or a row to reveal.
void ScriptPanelContent::scrollToCurrent()
{
    if (!currentID_ || !panel)
        return;
    if (ScriptLineRow* row = rowFor(*currentID_))
        panel->scrollToReveal(row);
}

// A search through the contents by id, which works because the list uses the same indexes as
// contents_.
ScriptLineRow* ScriptPanelContent::rowFor(const QUuid& lineID) const
{
    if (!list_)
        return nullptr;
    for (std::size_t i = 0; i < contents_.size(); ++i)
        if (contents_[i].id == lineID)
            return list_->row(int(i));
    return nullptr;
}

// The order matters: configure() ends by clearing the current state, so a row made while its line
// is at the playhead is marked afterwards.
ScriptLineRow* ScriptPanelContent::makeRow(int position, const ScriptLineContent& content)
{
    auto* row = new ScriptLineRow(content, theme_, nullptr, look_);
    row->configure(position > 0);
    if (currentID_ == content.id)
        row->setCurrent(true);
    const ui::OwnerWatch alive = life_.watch();
    // The content is captured by value, so a tap acts on the line the row was showing even if
    // contents_ has since been replaced.
    row->onTap = [this, alive, content] {
        if (alive)
            rowTapped(content);
    };
    if (content.takes) {
        const QUuid choice = content.takes->id;
        // onSwipe is looked up when the swipe happens, so a handler set after the rows were made
        // still works.
        row->onSwipe = [this, alive, choice](const QUuid& take) {
            if (alive && onSwipe)
                onSwipe(choice, take);
        };
    }
    return row;
}

// Cutting and restoring send the same toggle with the line's id, leaving the receiver to work out
// the direction. Unset handlers are skipped.
void ScriptPanelContent::rowTapped(const ScriptLineContent& content)
{
    switch (content.action) {
    case ScriptRowAction::cut:
    case ScriptRowAction::restore:
        if (onToggle)
            onToggle(content.id);
        break;
    case ScriptRowAction::addOverlay:
        if (onAddOverlay)
            onAddOverlay(content.id);
        break;
    case ScriptRowAction::noAction:
        break;
    }
}

} // namespace YDVideoEditor
