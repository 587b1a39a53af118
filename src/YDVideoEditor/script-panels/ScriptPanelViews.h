#pragma once
// What the script panel shows: one row per script line (its start time, its words with
// the cut ones struck, why it was cut, what a tap does, and dots for its takes), the
// contents the rows are made from, and the state of one open panel that rebuilds its rows
// only when the contents change and moves the current row with the playhead. A sideways
// drag of more than 30 % of the row, or a fling over 600 pt/s, swaps to the next or
// previous take. Main thread.
//
//   auto content = std::make_shared<ScriptPanelContent>(theme, overlayName);
//   content->panel = panel;
//   content->update(project, takes.choices(), now);   // true when the rows were rebuilt
//   if (ScriptLineRow* row = content->setCurrent(playhead)) panel->scrollToReveal(row);

#include "YDVideoEditor/screen/EditorTheme.h"
#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/ScriptRows.h"
#include "edit-model/YDVideoEditModel/Takes.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

#include <QHash>
#include <QPointer>
#include <array>
#include <QUuid>
#include <functional>
#include <optional>
#include <vector>

namespace ui {
class PanGestureRecognizer;
class GestureRecognizer;
}

namespace YDVideoEditor {

class EditorPanelController;
class EditorTextView;

enum class ScriptRowAction { cut, restore, addOverlay, noAction };
enum class ScriptChipStyle { reason, overlay, noOverlay };

struct ScriptLineContent {
    QUuid id;
    std::vector<YDVideoEditModel::ScriptWord> words;
    std::optional<YDVideoEditModel::ClosedRange<double>> playing;
    std::optional<QString> chip;
    ScriptChipStyle chipStyle = ScriptChipStyle::reason;
    ScriptRowAction action = ScriptRowAction::noAction;
    std::optional<YDVideoEditModel::TakeChoice> takes;

    std::optional<int> takeIndex() const;
    QString spokenText() const;
    QString accessibilityLabel() const;
    // Each word with whether it is struck; a space is struck only between struck words.
    struct Piece {
        QString text;
        bool struck = false;
    };
    std::vector<Piece> linePieces() const;

    bool operator==(const ScriptLineContent&) const = default;
};

class TakeDotsView : public ui::View {
public:
    TakeDotsView(int count, int current, EditorTheme theme, QWidget* parent = nullptr);
    int count() const { return count_; }
    int current() const { return current_; }
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void draw(QPainter& painter) override;

private:
    int count_;
    int current_;
    EditorTheme theme_;
};

// The fonts and icon every row draws with, made once per panel, with the measures a row's
// height is worked out from without building the row: a long script has thousands of
// lines and only those in view get a row.
struct ScriptRowLook {
    QFont time, line, currentLine, chip, action;
    QImage cutIcon;
    // The height of one line of text in the line fonts and the chip font.
    double lineHeight = 0, currentLineHeight = 0, chipLineHeight = 0;
    // The widths of the trailing views: the cut icon, "Restore" and "Add".
    double cutWidth = 0, restoreWidth = 0, addWidth = 0;
    static std::shared_ptr<const ScriptRowLook> make(const EditorTheme& theme);

    // The height of a line of `words` wrapped at `width`, in the current or the plain
    // line font, as the row's label lays it out.
    double wrappedHeight(const std::vector<YDVideoEditModel::ScriptWord>& words, bool current, double width) const;
    // The sum of the characters' advances in a font, without shaping (no kerning): -1 for
    // text beyond Latin, whose fallback fonts only a real layout knows.
    enum class Font { time, line, currentLine, chip };
    double plainWidth(const QString& text, Font font) const;
    // How close to the edge a width from plainWidth leaves the answer to a real layout.
    static double unsure(double width) { return 2 + 0.03 * width; }

private:
    const QFont& font(Font which) const;
    double linesHeight(int lines, bool current) const;
    // Learnt as they are met: advances of the Latin characters per font (negative until
    // asked) and the height of n lines per line font.
    mutable std::array<std::array<double, 0x250>, 4> advances_{};
    mutable bool advancesReady_ = false;
    mutable std::vector<double> heights_[2];
    // The shaped advance of each word met so far, per line font.
    mutable QHash<QString, double> words_[2];
};

class ScriptLineRow : public ui::Control {
public:
    ScriptLineRow(ScriptLineContent content, EditorTheme theme, QWidget* parent = nullptr,
                  std::shared_ptr<const ScriptRowLook> look = nullptr);

    std::function<void()> onTap;
    std::function<void(const QUuid& take)> onSwipe;

    const ScriptLineContent& content() const { return content_; }
    ui::Label* timeLabel() const { return timeLabel_; }
    EditorTextView* lineLabel() const { return lineLabel_; }
    ui::Label* chipLabel() const { return chipLabel_; }
    TakeDotsView* dots() const { return dots_; }
    bool isCurrent() const { return isCurrent_; }
    bool hasPan() const { return pan_ != nullptr; }
    double bodyOffset() const { return bodyOffset_; }

    void configure(bool showsDivider);
    void setCurrent(bool current);
    std::optional<QString> takeText() const;
    std::optional<QUuid> neighbourTake(int step) const;
    // The take step a swipe commits to (+1 next, −1 previous), none when it does not.
    static std::optional<int> swipeStep(double translation, double velocity, double width);
    void stepTake(int step);

    // The pan's steps, as the recogniser reports them.
    void panChanged(double translation);
    void panEnded(double translation, double velocity);
    void panCancelled();

    QSizeF sizeThatFits(const QSizeF& size) const override;
    // The height a row of `content` takes at `width`, measured without building it.
    static double heightFor(const ScriptLineContent& content, const ScriptRowLook& look, bool current, double width);
    bool accessibilityActivate() override;
    void accessibilityIncrement() override { stepTake(+1); }
    void accessibilityDecrement() override { stepTake(-1); }

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;
    void stateDidChange() override;

private:
    QWidget* makeTrailing();
    void handlePan(ui::GestureRecognizer& recognizer);
    void springBack();
    void setLineFont();

    ScriptLineContent content_;
    EditorTheme theme_;
    std::shared_ptr<const ScriptRowLook> look_;
    ui::Label* timeLabel_;
    EditorTextView* lineLabel_;
    ui::Label* chipLabel_ = nullptr;
    TakeDotsView* dots_ = nullptr;
    QWidget* trailing_ = nullptr;
    ui::PanGestureRecognizer* pan_ = nullptr;
    bool isCurrent_ = false;
    bool divider_ = false;
    double bodyOffset_ = 0;
};

// The panel's rows one under another, each at the height it measures to. Only the rows
// near the visible part of the panel exist as views: they are made as they scroll into
// view and dropped once they are far out of it, so a 2,000-line script costs a few
// screens of rows. A row asked for by index is made at once wherever it lies.
class ScriptRowsView : public ui::View {
public:
    struct Source {
        int count = 0;
        std::function<double(int index, double width)> height;
        // A new row for the index, not yet placed.
        std::function<ScriptLineRow*(int index)> make;
    };

    explicit ScriptRowsView(QWidget* parent = nullptr);
    ~ScriptRowsView() override;

    // New rows: every row made so far goes, and the heights are measured again.
    void reload(Source source);
    // Measures one row again (its look changed); true when its height changed.
    bool remeasure(int index);
    // The row at `index`, made and placed when it does not exist yet.
    ScriptLineRow* row(int index);
    const std::vector<QPointer<ScriptLineRow>>& rows() const { return rows_; }
    int madeCount() const;
    // The row's frame at the current width.
    QRectF rowFrame(int index) const;

    QSizeF sizeThatFits(const QSizeF& size) const override;
    // Places the rows near the visible part and drops those far from it.
    void layoutRows();

protected:
    void layoutSubviews() override { layoutRows(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void measure(double width) const;
    QRectF visibleRect() const;
    void drop(int index);
    void watchScrolling();

    Source source_;
    std::vector<QPointer<ScriptLineRow>> rows_;
    // Per row at measuredWidth_: its height and top; tops_ has one more entry, the total.
    mutable std::vector<double> heights_;
    mutable std::vector<double> tops_;
    mutable double measuredWidth_ = -1;
    QPointer<QWidget> watched_;
    QPointer<QWidget> watchedContent_;
};

class ScriptPanelContent {
public:
    using OverlayName = std::function<std::optional<QString>(const QUuid&)>;

    ScriptPanelContent(EditorTheme theme, OverlayName overlayName);

    std::function<void(const QUuid&)> onToggle;
    std::function<void(const QUuid&)> onAddOverlay;
    std::function<void(const QUuid& choice, const QUuid& take)> onSwipe;
    QPointer<EditorPanelController> panel;

    const std::vector<ScriptLineContent>& contents() const { return contents_; }
    // One entry per content; a row not in view has not been made (null).
    const std::vector<QPointer<ScriptLineRow>>& rows() const;
    // The view the panel shows the rows in.
    ScriptRowsView* rowsView() const { return list_; }
    const std::optional<QUuid>& currentID() const { return currentID_; }

    bool update(const YDVideoEditModel::EditProject& project, const std::vector<YDVideoEditModel::TakeChoice>& choices,
                double time);
    ScriptLineRow* setCurrent(double time);
    void scrollToCurrent();
    ScriptLineRow* rowFor(const QUuid& lineID) const;
    void rowTapped(const ScriptLineContent& content);

    static std::vector<ScriptLineContent> makeContents(const YDVideoEditModel::EditProject& project,
                                                       const OverlayName& overlayName,
                                                       const std::vector<YDVideoEditModel::TakeChoice>& choices);
    static QString subtitle(const YDVideoEditModel::EditProject& project);
    static std::optional<int> currentIndex(const std::vector<ScriptLineContent>& contents, double time);

private:
    static std::vector<ScriptLineContent> makeContents(const YDVideoEditModel::EditProject& project,
                                                       const std::vector<YDVideoEditModel::LineReading>& readings,
                                                       const OverlayName& overlayName,
                                                       const std::vector<YDVideoEditModel::TakeChoice>& choices);
    static QString subtitle(const std::vector<YDVideoEditModel::LineReading>& readings);
    ScriptLineRow* makeRow(int position, const ScriptLineContent& content);

    EditorTheme theme_;
    std::shared_ptr<const ScriptRowLook> look_;
    OverlayName overlayName_;
    std::vector<ScriptLineContent> contents_;
    QPointer<ScriptRowsView> list_;
    std::optional<QUuid> currentID_;
    std::optional<int> currentIndex_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace YDVideoEditor
