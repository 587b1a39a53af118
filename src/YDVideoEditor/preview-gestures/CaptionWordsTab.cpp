// The caption controller's words tab: each caption line as a strip of word chips with the
// word menu, and the find and replace rows.

#include "YDVideoEditor/preview-gestures/CaptionEditing.h"

#include "YDVideoEditor/captions/CaptionLineList.h"
#include "YDVideoEditor/captions/CaptionPanelViews.h"
#include "YDVideoEditor/captions/CaptionTabs.h"
#include "YDVideoEditor/captions/CaptionWordsViewController.h"
#include "YDVideoEditor/host/EditorFormatting.h"
#include "YDVideoEditor/captions/InlineCaptionViews.h"
#include "YDVideoEditor/panels/PanelInputs.h"
#include "YDVideoEditor/panels/PanelRows.h"
#include "YDVideoEditor/preview-gestures/PreviewGestures.h"
#include "YDVideoEditorCore/drawing/CaptionFonts.h"
#include "YDPresentationUI/YDAlert.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "edit-model/YDVideoEditModel/edits/TimelineWords.h"

#include <QPushButton>
#include <cmath>

namespace YDVideoEditor {

using YDVideoEditModel::EditCaptions;
using YDVideoEditModel::EditProject;
using YDVideoEditModel::TimelineWord;
using YDVideoEditModel::VideoEditorFeatures;

namespace {

// Rows stacked top to bottom at a fixed spacing (the caption line rows and the find and
// replace block).
class CaptionColumn : public ui::View {
public:
    // The order of the views is their order from top to bottom. They become subviews of the column
    // here, so a caller hands over widgets without a parent.
    CaptionColumn(std::vector<QWidget*> views, double spacing) : views_(std::move(views)), spacing_(spacing)
    {
        for (QWidget* view : views_)
            ui::addSubview(this, view);
        setHeightFollowsWidth();
    }
    const std::vector<QWidget*>& views() const { return views_; }
    // Spacing is added after each view and the last one is taken off again: heights 20 and 34 with
    // spacing 6 add up to 66 and give 60. An empty column is 0 high, where the subtraction alone
    // would give minus the spacing.
    QSizeF sizeThatFits(const QSizeF& size) const override
    {
        double height = 0;
        for (QWidget* view : views_)
            height += heightOf(view, size.width()) + spacing_;
        return QSizeF(size.width(), views_.empty() ? 0 : height - spacing_);
    }

protected:
    // Heights come from the same heightOf as in sizeThatFits, at the column's real width. The two
    // must stay in step, or the last row would be cut off or leave a gap.
    void layoutSubviews() override
    {
        double y = 0;
        for (QWidget* view : views_) {
            const double h = heightOf(view, width());
            ui::setFrame(view, QRectF(0, y, width(), h));
            y += h + spacing_;
        }
    }

private:
    // A ui::View is measured at the given width with a height limit so large that it doesn't
    // constrain the answer, then rounded up so that a fraction is not clipped. A plain widget
    // answers with its size hint, which takes no account of the width.
    static double heightOf(QWidget* view, double width)
    {
        if (auto* v = dynamic_cast<ui::View*>(view))
            return std::ceil(v->sizeThatFits(QSizeF(width, 1e6)).height());
        return view->sizeHint().height();
    }
    std::vector<QWidget*> views_;
    double spacing_;
};

// A sideways strip of word chips, 34 pt high.
class WordChipStrip : public ui::View {
public:
    // The chips go into the scroll view's content, not into the strip, so a line wider than the
    // panel can be scrolled sideways.
    explicit WordChipStrip(std::vector<QWidget*> chips) : chips_(std::move(chips))
    {
        scroll_ = new ui::ScrollView(this);
        scroll_->setShowsHorizontalScrollIndicator(false);
        for (QWidget* chip : chips_)
            ui::addSubview(scroll_->contentView(), chip);
        setHeightFollowsWidth();
    }
    const std::vector<QWidget*>& chips() const { return chips_; }
    QSizeF sizeThatFits(const QSizeF& size) const override { return QSizeF(size.width(), 34); }

protected:
    // Chips keep their own hinted width and sit 6 apart. Widths 40 and 50 put the second chip at
    // 46 and leave x at 102; taking off the last gap gives a content width of 96, so the strip
    // doesn't scroll past its last chip.
    void layoutSubviews() override
    {
        ui::setFrame(scroll_, bounds());
        double x = 0;
        for (QWidget* chip : chips_) {
            const double w = chip->sizeHint().width();
            ui::setFrame(chip, QRectF(x, 0, w, height()));
            x += w + 6;
        }
        scroll_->setContentSize(QSizeF(chips_.empty() ? 0 : x - 6, height()));
    }

private:
    ui::ScrollView* scroll_;
    std::vector<QWidget*> chips_;
};

} // namespace

// The project's transcript is asked first, because a word from a list made to show all words can
// have its own hidden flag cleared. That flag is the answer when there is no store, no transcript
// for the word's source, or an index outside the transcript.
bool CaptionEditing::wordIsHidden(const TimelineWord& word) const
{
    if (context_.store)
        if (const auto* transcript = context_.store->project().transcripts.find(word.source);
            transcript && word.wordIndex >= 0 && std::size_t(word.wordIndex) < transcript->size())
            return (*transcript)[std::size_t(word.wordIndex)].hidden;
    return word.word.hidden;
}

namespace {

// What a word chip was last given: its press reads it then.
struct WordChipWord {
    TimelineWord word;
    // Counted from 0; the press tells the menu whether this is the line's first word.
    int indexInLine = 0;
    // One list shared by the chips of a line, so a long line isn't copied for each of its words.
    // It must not be null, as the press dereferences it for the menu.
    std::shared_ptr<const std::vector<TimelineWord>> lineWords;
    std::function<void()> afterChange;
    // With toOwner the press goes to onInlineWordTapped, but when no such handler is set it opens
    // the menu as toMenu does.
    CaptionEditing::WordChipTaps taps = CaptionEditing::WordChipTaps::toMenu;
    // Whether the chip shows the word hidden (its "hiddenWord" property).
    bool hidden = false;
};

} // namespace

// Gives back `reuse` restyled when it is a CaptionWordChip, otherwise a new chip without a parent,
// which the caller has to place. A null `reuse` or another kind of widget leads to a new chip.
// `lineIndex` counts from 0 and serves the accessible name alone.
QWidget* CaptionEditing::makeWordChip(const TimelineWord& word, int indexInLine,
                                      std::shared_ptr<const std::vector<TimelineWord>> lineWords, int lineIndex,
                                      std::function<void()> afterChange, QWidget* reuse, WordChipTaps taps)
{
    const auto& colors = context_.theme.appearance.colors;
    const bool hidden = wordIsHidden(word);
    QString title = word.text;
    if (word.word.emoji)
        title += QLatin1Char(' ') + *word.word.emoji;
    const bool isSuper = word.word.emphasis == YDVideoEditModel::WordEmphasis::super;
    // A hidden word stays listed, dimmed, so it can be shown again.
    const QColor text = hidden ? colors.textPrimary.withAlphaComponent(0.4).qColor() : colors.textPrimary.qColor();
    // Emphasis changes the fill and hiding changes the text colour, so a word that is both hidden
    // and super shows both.
    const QColor fill = isSuper ? colors.accent.withAlphaComponent(0.35).qColor() : colors.raised.qColor();
    const QString name = word.text + QStringLiteral(", caption ") + QString::number(lineIndex + 1);
    auto* chip = dynamic_cast<CaptionWordChip*>(reuse);
    // Null when the chip holds no WordChipWord yet, even if it is a reused one. That decides below
    // whether the press still has to be connected.
    WordChipWord* made = chip ? std::any_cast<WordChipWord>(&chip->madeFor) : nullptr;
    if (chip) {
        // Kept in its place (a key retypes the word it shows): only its look and the word
        // its press acts on are this word's now.
        chip->restyle(title, text, fill);
        if (chip->accessibleName() != name)
            chip->setAccessibleName(name);
        // The state kept from the last call saves looking up the property. A chip not yet given a
        // word here has just the property to compare with.
        if (made ? made->hidden != hidden : chip->property("hiddenWord").toBool() != hidden)
            chip->setProperty("hiddenWord", hidden);
    } else {
        chip = new CaptionWordChip(title, text, fill);
        chip->setFont(context_.theme.uiFont(14, QFont::Medium));
        chip->setAccessibleName(name);
        chip->setProperty("hiddenWord", hidden);
    }
    // `lineWords` and `afterChange` are moved from here on and must not be read below.
    WordChipWord given{word, indexInLine, std::move(lineWords), std::move(afterChange), taps, hidden};
    // In place where the chip was made here before: a strip's chips are all given their
    // words again at each key.
    if (made) {
        *made = std::move(given);
        // The connection from the first call stays. It reads madeFor at the press, so it acts on
        // the new word; connecting again would handle one press twice.
        return chip;
    }
    chip->madeFor = std::move(given);
    // The menu is built when the chip is pressed: a tab lists hundreds of words.
    QObject::disconnect(chip, &QPushButton::clicked, nullptr, nullptr);
    // Held weakly, so a chip neither keeps the controller alive nor calls into it once it is gone.
    const std::weak_ptr<CaptionEditing> weak = weak_from_this();
    // The chip is also the context object, so the connection ends with it and the captured pointer
    // can't outlive it.
    QObject::connect(chip, &QPushButton::clicked, chip, [weak, chip] {
        const auto self = weak.lock();
        const auto* given = std::any_cast<WordChipWord>(&chip->madeFor);
        if (!self || !given)
            return;
        // A copy: what the press does may give the chip another word.
        const WordChipWord pressed = *given;
        if (pressed.taps == WordChipTaps::toOwner && self->onInlineWordTapped) {
            self->onInlineWordTapped(pressed.word);
            return;
        }
        QMenu* menu = self->wordMenu(pressed.word, pressed.indexInLine == 0, *pressed.lineWords,
                                     pressed.afterChange, chip);
        // popup() returns at once, so the menu has to delete itself. deleteLater waits for the
        // event loop, which lets the chosen action finish first.
        QObject::connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
        menu->popup(chip->mapToGlobal(QPoint(0, chip->height())));
    });
    return chip;
}

// Without a store there are no rows. `rebuild` is captured by value in the callbacks, since they
// run long after this call has returned.
std::vector<QWidget*> CaptionEditing::wordsTabRows(const Rebuild& rebuild)
{
    std::vector<QWidget*> rows;
    if (!context_.store)
        return rows;
    const std::weak_ptr<CaptionEditing> weak = weak_from_this();
    const EditProject& project = context_.store->project();
    if (isVisible(VideoEditorFeatures::hideFillers)) {
        auto* toggle =
            new PanelToggleRow(QStringLiteral("Hide ums and uhs"), context_.theme, project.captions.look.hideFillers);
        toggle->onChange = [weak, rebuild](bool on) {
            const auto self = weak.lock();
            if (!self)
                return;
            // The edit comes before the rebuild, so the new rows are made from the changed
            // project.
            self->changeCaptions([on](EditCaptions& c) { c.look.hideFillers = on; });
            rebuild();
        };
        rows.push_back(toggle);
    }
    if (isVisible(VideoEditorFeatures::wordStyles)) {
        rows.push_back(findAndReplaceRows(rebuild));
        rows.push_back(new PanelButtonsRow({{QStringLiteral("Edit wording\u2026"), EditorIcon::editWords,
                                             PanelButtonsRow::Style::secondary,
                                             [weak] {
                                                 if (const auto self = weak.lock())
                                                     self->openWordsSheet();
                                             }}},
                                           context_.theme));
    }
    rows.push_back(new PanelNoteRow(QStringLiteral("Tap a word to hide it, supersize it, colour it, give it an emoji, "
                                                   "start a new caption there or nudge its timing."),
                                    context_.theme));
    // One row for all the lines: a line's chips are made as it scrolls near the screen.
    const auto lines = std::make_shared<const std::vector<YDVideoEditModel::CaptionLine>>(
        captionLinesShowingAllWords(project.limitedToFeatures(context_.configuration.features)));
    if (!lines->empty()) {
        // The maker shares ownership of `lines`, because rows are asked for after this function
        // returns. It hands back an empty widget if the controller is gone by then.
        rows.push_back(new CaptionLineList(lines->size(), captionsPanelRowSpacing,
                                           [weak, lines, rebuild](std::size_t i) -> QWidget* {
                                               const auto self = weak.lock();
                                               const auto& line = (*lines)[i];
                                               return self ? self->captionLineRow(line.words, int(i), rebuild,
                                                                                  line.start, line.end)
                                                           : new QWidget;
                                           }));
    }
    return rows;
}

// The last parameter, the line's end, is not used: the label shows the start time and the caption
// number counted from 1.
QWidget* CaptionEditing::captionLineRow(const std::vector<TimelineWord>& words, int index, const Rebuild& rebuild,
                                        double start, double)
{
    auto* label = new ui::Label(tenthsClockText(start) + QStringLiteral("  \u00B7  Caption ") + QString::number(index + 1));
    label->setFont(context_.theme.uiFont(12, QFont::DemiBold));
    label->setTextColor(context_.theme.colors().textTertiary);
    std::vector<QWidget*> chips;
    // Copied once for the whole line, as the chips need the words after the caller's reference has
    // ended.
    const auto lineWords = std::make_shared<const std::vector<TimelineWord>>(words);
    for (std::size_t i = 0; i < words.size(); ++i)
        chips.push_back(makeWordChip(words[i], int(i), lineWords, index, rebuild));
    return new CaptionColumn({label, new WordChipStrip(std::move(chips))}, 6);
}

QWidget* CaptionEditing::findAndReplaceRows(const Rebuild& rebuild)
{
    // The two strings are shared by the text rows, which write them, and the button, which reads
    // them at the press. Each call starts with both empty.
    auto findText = std::make_shared<QString>();
    auto replacement = std::make_shared<QString>();
    auto* find = new PanelTextRow(QString(), QStringLiteral("Find"), QStringLiteral("Find"), false, context_.theme);
    find->onChange = [findText](const QString& text) { *findText = text; };
    auto* replace = new PanelTextRow(QString(), QStringLiteral("Replace with"), QStringLiteral("Replace with"), false,
                                     context_.theme);
    replace->onChange = [replacement](const QString& text) { *replacement = text; };
    const std::weak_ptr<CaptionEditing> weak = weak_from_this();
    auto* button = new PanelButtonsRow(
        {{QStringLiteral("Replace all"), EditorIcon::replaceWords, PanelButtonsRow::Style::secondary,
          [weak, findText, replacement, rebuild, find, replace] {
              const auto self = weak.lock();
              if (!self)
                  return;
              // The text boxes give up the keyboard first.
              if (!self->host_.expired()) {
                  // The strings are read after this, so text that a box reports while losing focus
                  // still counts.
                  find->textView()->clearFocus();
                  replace->textView()->clearFocus();
              }
              // The rows are rebuilt only when replaceAll returns true; otherwise they stay, with
              // the typed text in them.
              if (self->replaceAll(*findText, *replacement))
                  rebuild();
          }}},
        context_.theme);
    return new CaptionColumn({new PanelNoteRow(QStringLiteral("Find and replace"), context_.theme),
                              new PanelPairRow(find, replace), button},
                             8);
}

} // namespace YDVideoEditor
