#pragma once
// The editor's one caption controller. On the preview it moves and resizes the captions
// (all of them, or the line under the playhead) as one interactive change per gesture,
// with a centre snap, a push out of the chosen platform's safe zone in 9:16 edits and a
// hud text; while the captions panel is open it loops playback over the caption being
// styled, or over a sample caption it adds to the overlay tree when the edit has none.
// On the timeline it retimes a caption line by its edges, again one interactive change
// per drag, never past the neighbouring words.
//
//     auto captions = std::make_shared<CaptionEditing>(context, host);
//     seams.decorateOverlayTree = [weak](auto& root, auto& project, QSizeF size) {
//         if (auto c = weak.lock()) c->addSampleCaption(root, project, size.width(), size.height()); };
//     captions->startPreview(captions->lineAtPlayhead());   // captions panel opened
//
// Main thread only.

#include "YDVideoEditor/host/EditorHostTypes.h"
#include "YDVideoEditor/preview-gestures/InlineCaptionLayout.h"
#include "YDVideoEditor/store/EditorContext.h"
#include "YDVideoEditor/store/EditorStore.h"
#include "YDVideoEditor/timeline/TimelineViewDelegate.h"
#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/edits/CaptionLines.h"
#include "edit-model/YDVideoEditModel/edits/WordEdits.h"
#include "platform/layers/Layer.h"
#include "platform/runtime/Task.h"
#include "platform/ui/ViewController.h"

#include <QMenu>
#include <QPointer>
#include <QSizeF>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace YDVideoEditor {

class SafeZonePreview;
class EditorSheetHost;
class PreviewGestures;
class InlineCaptionTextView;
class CaptionWordStrip;
class CaptionWordsViewController;
class EditorPanelController;
class CaptionLookGalleryRow;
class PanelButtonsRow;
class PanelColorRow;
struct EditorTool;
struct CaptionGalleryEntry;
enum class CaptionTab;

// The gap between the captions panel's rows (and between the Words tab's lines).
inline constexpr double captionsPanelRowSpacing = 12;

// The editor screen as the caption controller's host.
class CaptionEditingHost {
public:
    virtual ~CaptionEditingHost() = default;
    virtual EditorSheetHost* sheets() = 0;
    // Rebuilds the preview's overlay layers from the whole shown project.
    virtual void rebuildOverlays() = 0;
    // Runs a one-shot step through the store; a refusal plays failure and toasts.
    virtual bool applyChange(const EditorStore::Step& step, bool toStored) = 0;
    // Hand a look to the editor's delegate; false when there is no delegate to take it.
    virtual bool saveCaptionLook(const YDVideoEditModel::CaptionLook& look, const QString& name) = 0;
    virtual bool makeDefaultCaptionLook(const YDVideoEditModel::CaptionLook& look) = 0;
    // The preview's gesture router, which recomputes the selection marks.
    virtual PreviewGestures* previewGestures() { return nullptr; }
    // The view controller dialogs are presented from (the one the screen presents, or
    // the screen itself); none: no dialog can show.
    virtual ui::ViewController* dialogPresenter() { return nullptr; }
};

struct CaptionGestureState {
    InteractiveChange change;
    std::optional<YDVideoEditModel::CaptionLine> line; // none: all captions move
    double startX = 0, startY = 0;
    double startSize = 1;
    QSizeF blockSize;
    double x = 0, y = 0;
    double size = 1;
    bool snapped = false;
};

struct CaptionPreviewState {
    double restoreTime = 0;
    std::optional<double> sampleStart; // set while a sample caption stands in for missing lines
};

struct CaptionTimingDrag {
    InteractiveChange change;
    YDVideoEditModel::CaptionLine line;
    std::optional<YDVideoEditModel::CaptionLine> next;
    YDVideoEditModel::EditProject base;
    double edge = 0;
    double delta = 0;
    bool isLimited = false;
};

// One caption line being retyped in place.
struct InlineCaptionEdit {
    YDVideoEditModel::EditProject base;
    YDVideoEditModel::CaptionLine line;
    int index = 0;
    std::optional<InteractiveChange> typing;
    QPointer<InlineCaptionTextView> textView;
    QPointer<CaptionWordStrip> strip;
    // The base's lines, laid out once; the last keystroke's retyped project (as the store
    // shows it) and its lines, laid out again about the typed words (none when they were
    // laid out anew).
    std::shared_ptr<const InlineCaptionLayout> layout;
    std::optional<YDVideoEditModel::EditProject> typed;
    std::shared_ptr<const InlineCaptionLayout::Typed> typedLines;
    // The field's text as the edit last kept it, and where a refused key puts it back.
    QString keptText;
};

class CaptionEditing : public std::enable_shared_from_this<CaptionEditing> {
public:
    // The sample text shown when the edit has no caption line, and its word pace.
    static const QString& sampleText();
    static constexpr double sampleWordPace = 0.45;
    // The preview's badge while the look preview loops over a caption line of the edit.
    static QString loopingBadge();

    CaptionEditing(EditorContext context, std::weak_ptr<CaptionEditingHost> host,
                   std::shared_ptr<SafeZonePreview> safeZones = nullptr);

    // The timeline's playhead, the built edit's length and the loop; the timeline and
    // playback of the context unless replaced.
    std::function<double()> playheadTime;
    std::function<void(double)> setPlayheadTime;
    std::function<double()> compositionDuration;
    std::function<void(double from, double to)> playLoop;
    // The host's font pick; the context's host asks unless replaced.
    std::function<runtime::Task<std::optional<QUuid>>()> askForFont;
    // The host's keyword and emoji marks for words (none: not answered).
    using MarksAsk = std::function<runtime::Task<std::optional<std::vector<YDVideoEditModel::EmphasisMark>>>(
        std::vector<YDVideoEditModel::EmphasisWord>, std::function<void(EmphasisProgress)>)>;
    MarksAsk askForMarks;

    // The caption lines of the shown project reduced to the configured features.
    std::vector<YDVideoEditModel::CaptionLine> captionLines() const;
    std::optional<YDVideoEditModel::CaptionLine> lineAtPlayhead() const;

    // Moving and resizing on the preview (dx, dy in canvas fractions since the pan began).
    void beginGesture();
    void beginPan();
    void beginPinch();
    void moveGesture(double dx, double dy);
    void resizeGesture(double scale);
    void endGesture();
    const std::optional<CaptionGestureState>& gesture() const { return gesture_; }

    bool movesOneCaption() const { return movesOneCaption_; }
    void setMovesOneCaption(bool one) { movesOneCaption_ = one; }

    // The look preview of the open captions panel.
    void startPreview(const std::optional<YDVideoEditModel::CaptionLine>& line);
    void endPreview();
    const std::optional<CaptionPreviewState>& previewState() const { return previewState_; }
    // The preview's accessory buttons while the look preview runs: moving one caption or
    // all of them, and the platform captions keep clear of in 9:16 edits.
    void refreshAccessories();
    // Adds the sample caption to a freshly built overlay tree while one is due.
    void addSampleCaption(const layers::LayerPtr& root, const YDVideoEditModel::EditProject& project,
                          double renderWidth, double renderHeight) const;

    // Timing drags on the timeline.
    void dragTiming(int index, TimelineHandle edge, TimelineGesturePhase phase, double delta);
    void updateTimingDrag(int index, TimelineHandle edge, double delta);
    void cancelTimingDrag();
    const std::optional<CaptionTimingDrag>& timingDrag() const { return timingDrag_; }

    // Imported caption fonts: this editor's list (first the configuration's), the import
    // (asks the host, loads the file, makes it the captions' font in one undo step; the
    // completion is skipped on failure), and loading one font file by its id, which
    // refuses a file that is not plainly a font before the font engine sees it.
    const std::vector<ImportedCaptionFont>& importedFonts();
    runtime::Task<void> importFont(std::function<void(const YDVideoEditModel::EditCaptions&)> completion);
    runtime::Task<QString> loadImportedFont(QUuid font);

    // Typing a caption line in place: the whole edit is one undo step; an emptied field
    // ends with "Type at least one word" and changes nothing.
    void beginInlineEdit(int index);
    void inlineTextChanged(const QString& text);
    void refreshInlineEdit();
    void finishInlineEdit();
    const std::optional<InlineCaptionEdit>& inlineEdit() const { return inlineEdit_; }
    // A word of the strip was tapped (its size, colour, emoji and timing tools open).
    std::function<void(const YDVideoEditModel::TimelineWord&)> onInlineWordTapped;

    // AI marks: the edit's words sent to the host, its keyword and emoji marks applied
    // as one step.
    void findMarks();
    runtime::Task<void> markWords(std::vector<YDVideoEditModel::EmphasisWord> words);

    // Find and replace in every transcript word; true when a word changed (the caller
    // then rebuilds the tab).
    bool replaceAll(const QString& find, const QString& replacement);

    // The word menu's "Hide word" and "Show word" (one step through the host).
    void setWordHidden(const YDVideoEditModel::TimelineWord& word, bool hidden);

    // The per-word menu of caption word chips, rebuilt each time it opens so its titles
    // follow the word's state. Every action is one step through the host, then the look
    // preview's loop restarts and `afterChange` runs.
    QMenu* wordMenu(const YDVideoEditModel::TimelineWord& word, bool isFirst,
                    std::vector<YDVideoEditModel::TimelineWord> lineWords, std::function<void()> afterChange,
                    QWidget* parent = nullptr);
    // Fills `menu` afresh for the word as the shown project holds it now.
    void fillWordMenu(QMenu* menu, const YDVideoEditModel::TimelineWord& word, bool isFirst,
                      const std::vector<YDVideoEditModel::TimelineWord>& lineWords,
                      const std::function<void()>& afterChange);
    void applyWordChange(const EditorStore::Step& step, const std::function<void()>& afterChange);
    void replayPreviewLoop();

    // Saved looks: the shown look handed to the host under the typed name (its first 60
    // user-perceived characters), or as the brand's default. The done feel and the
    // toast follow only a hand-over the host's delegate took.
    void saveLook(const QString& typedName);
    void makeDefaultLook();

    // MARK: the captions panel (opened from the toolbar's captions tool, or from a
    // caption's Style tool with opensFromCaption set).
    bool opensFromCaption = false;
    void openCaptionsPanel();
    EditorPanelController* makeCaptionsPanel(const QString& sampleText);
    std::vector<QWidget*> captionTabRows(CaptionTab tab, EditorPanelController* panel, const QString& sampleText);
    void showCaptionTab(CaptionTab tab, EditorPanelController* panel, const QString& sampleText);
    void selectCaptionTab(int index);
    void closeCaptionsPanel(EditorPanelController* panel);
    // The open captions panel and its selected tab (none once it is gone).
    EditorPanelController* captionsPanel() const;
    std::optional<CaptionTab> selectedCaptionTab() const;

    using Rebuild = std::function<void()>;
    std::vector<QWidget*> looksTabRows(const QString& sampleText);
    std::vector<QWidget*> fontTabRows(const Rebuild& rebuild);
    std::vector<QWidget*> styleTabRows(const Rebuild& rebuild);
    std::vector<QWidget*> highlightTabRows(const Rebuild& rebuild);
    std::vector<QWidget*> motionTabRows(const Rebuild& rebuild);
    std::vector<QWidget*> wordsTabRows(const Rebuild& rebuild);
    QWidget* captionLineRow(const std::vector<YDVideoEditModel::TimelineWord>& words, int index, const Rebuild& rebuild,
                            double start, double end);
    QWidget* findAndReplaceRows(const Rebuild& rebuild);
    PanelColorRow* colorRow(const QString& title, const QString& current, std::function<void(const QString&)> handler);
    std::vector<QWidget*> spokenWordRows(const YDVideoEditModel::CaptionLook& look, const Rebuild& rebuild);
    void setSpokenWordMode(YDVideoEditModel::CaptionActiveMode mode);
    // Where a word chip's press goes: always to the word menu, or to `onInlineWordTapped`
    // while one is set (the typing strip's chips).
    enum class WordChipTaps { toMenu, toOwner };
    // A chip of one caption word: its text (and emoji), dimmed while hidden, opening the
    // word menu; `afterChange` runs after each of the menu's changes. `reuse`, a chip made
    // here before, is given this word in place of a new chip: a press reads the word it
    // was last given, so a chip kept through a key is never connected again.
    QWidget* makeWordChip(const YDVideoEditModel::TimelineWord& word, int indexInLine,
                          std::shared_ptr<const std::vector<YDVideoEditModel::TimelineWord>> lineWords, int lineIndex,
                          std::function<void()> afterChange, QWidget* reuse = nullptr,
                          WordChipTaps taps = WordChipTaps::toMenu);
    // Whether `word` shows hidden: as the shown project's transcript has it now.
    bool wordIsHidden(const YDVideoEditModel::TimelineWord& word) const;
    // One store change of the shown captions (one undo step when something changed).
    bool changeCaptions(const std::function<void(YDVideoEditModel::EditCaptions&)>& change);

    // The look gallery.
    std::vector<CaptionGalleryEntry> galleryEntries() const;
    void chooseGalleryCard(int index, const std::vector<CaptionGalleryEntry>& entries);
    void applyGalleryEntry(const std::optional<CaptionGalleryEntry>& entry);
    void fillGalleryCards(CaptionLookGalleryRow* row, const std::vector<CaptionGalleryEntry>& entries,
                          const QString& sampleText);
    void scrollGalleryToSelection(CaptionLookGalleryRow* row);
    // The source and source time of the still behind the cards; none without a clip.
    std::optional<std::pair<QUuid, double>> galleryStillFrame() const;
    PanelButtonsRow* lookActionsRow();
    void askToSaveLook();

    // MARK: caption tools, deleting a line, the words sheet and the edit's fonts.
    std::vector<EditorTool> captionTools(int line, const QString& editTitle);
    void deleteCaption(int line);
    void openWordsSheet();
    void refreshWordsSheet();
    ui::ViewController* wordsSheetController() const;
    CaptionWordsViewController* wordsSheet() const;
    void loadProjectFonts();

private:
    void stopPlayback();
    bool editorIsGone() const;
    void play(YDVideoEditorCore::VideoFeel feel) const;
    bool isVisible(YDVideoEditModel::VideoEditorFeatures feature) const;
    std::vector<YDVideoEditModel::CaptionLine> linesOf(const YDVideoEditModel::EditProject& shown) const;
    // The lines of the store's project over (from, to), with their indices, while a line
    // is typed in place (or, with `everyWord`, those that show hidden words too).
    std::vector<std::pair<int, YDVideoEditModel::CaptionLine>> inlineLinesOver(double from, double to,
                                                                             bool everyWord) const;

    EditorContext context_;
    std::weak_ptr<CaptionEditingHost> host_;
    std::shared_ptr<SafeZonePreview> safeZones_;
    std::optional<CaptionGestureState> gesture_;
    std::optional<CaptionPreviewState> previewState_;
    std::optional<CaptionTimingDrag> timingDrag_;
    bool movesOneCaption_ = false;
    std::optional<std::vector<ImportedCaptionFont>> importedFonts_;
    std::optional<InlineCaptionEdit> inlineEdit_;
    struct PanelState;
    std::shared_ptr<PanelState> panelState_;
    QPointer<CaptionWordsViewController> wordsSheet_;
};

} // namespace YDVideoEditor
