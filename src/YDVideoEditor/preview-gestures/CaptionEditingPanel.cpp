// The captions panel of the caption controller: its frame (tab strip, tab switching,
// redraws after undo), the store change every row makes, the caption tools, deleting a
// line, the words sheet and the edit's fonts. The tabs' rows are in CaptionLookTabs.cpp
// and CaptionWordsTab.cpp.

#include "YDVideoEditor/preview-gestures/CaptionEditing.h"

#include "YDVideoEditor/captions/CaptionPanelViews.h"
#include "YDVideoEditor/captions/CaptionTabs.h"
#include "YDVideoEditor/captions/CaptionWordsViewController.h"
#include "YDVideoEditor/panels/EditorPanelController.h"
#include "YDVideoEditor/panels/EditorSheetHost.h"
#include "YDVideoEditor/store/look/EditorTool.h"
#include "YDVideoEditor/panels/PanelRows.h"
#include "YDVideoEditor/preview-gestures/PreviewGestures.h"
#include "YDVideoEditorCore/drawing/CaptionFonts.h"
#include "YDPresentationUI/YDAlert.h"
#include "edit-model/YDVideoEditModel/edits/CaptionEdits.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "edit-model/YDVideoEditModel/edits/TimelineWordEdits.h"
#include "edit-model/YDVideoEditModel/edits/TimelineWords.h"
#include "platform/runtime/Task.h"
#include "platform/ui/ViewController.h"

#include <algorithm>

namespace YDVideoEditor {

using YDVideoEditModel::CaptionLine;
using YDVideoEditModel::EditCaptions;
using YDVideoEditModel::EditProject;
using YDVideoEditModel::TimelineWord;
using YDVideoEditModel::VideoEditorFeatures;
using YDVideoEditorCore::VideoFeel;

// The state the panel's callbacks share. The controller owns it through panelState_ and the
// callbacks hold it weakly. It outlives the panel it describes, so both widget pointers are
// guarded and turn null once their widgets are deleted; test panel before trusting the rest.
struct CaptionEditing::PanelState {
    QPointer<EditorPanelController> panel;
    QPointer<PanelTabStrip> strip;
    // The tabs in the strip's order. The strip reports a position in this list, not a CaptionTab
    // value, so the two must be built from the same list.
    std::vector<CaptionTab> shown;
    // Starts at looks because makeCaptionsPanel fills the first rows from that tab.
    CaptionTab selected = CaptionTab::looks;
    QString sampleText;
};

// MARK: the frame

void CaptionEditing::openCaptionsPanel()
{
    if (!isVisible(VideoEditorFeatures::captions) || !context_.store)
        return;
    const auto host = host_.lock();
    EditorSheetHost* sheets = host ? host->sheets() : nullptr;
    // An interactive change still open is committed before the panel reads the project, so it is
    // settled in the store before the rows start making changes of their own.
    if (context_.store->hasInteractiveEdits())
        context_.store->commitInteractiveChange();
    // Read once and used twice: its words become the gallery's sample text, and startPreview gets
    // the same line. With no line under the playhead the stock sample text stays and the preview
    // is started with none.
    const auto line = lineAtPlayhead();
    QString sample = sampleText();
    if (line && !line->words.empty())
        sample = gallerySampleText(line->words);
    EditorPanelController* panel = makeCaptionsPanel(sample);
    if (sheets)
        sheets->show(panel);
    startPreview(line);
}

// Builds the panel without showing it or starting the preview; openCaptionsPanel does both. Each
// call replaces panelState_, so captionsPanel and selectedCaptionTab answer for the panel made
// last.
EditorPanelController* CaptionEditing::makeCaptionsPanel(const QString& sample)
{
    auto* panel = new EditorPanelController(QStringLiteral("Captions"), std::nullopt, context_.theme, {});
    panel->showsHeader = false;
    panel->minimumPreviewShare = 0.45;
    panel->showsTimeline = false;
    panel->setRowSpacing(captionsPanelRowSpacing);

    auto state = std::make_shared<PanelState>();
    state->panel = panel;
    state->sampleText = sample;
    // A tab needs its feature to be configured and not hidden, so the set is reduced before the
    // tabs are chosen.
    const auto visible = context_.configuration.features - context_.configuration.hiddenFeatures;
    state->shown = availableCaptionTabs(visible);
    std::vector<QString> titles;
    for (CaptionTab tab : state->shown)
        titles.push_back(title(tab));
    auto* strip = new PanelTabStrip(titles, context_.theme, 0);
    state->strip = strip;
    panelState_ = state;

    const std::weak_ptr<CaptionEditing> weak = weak_from_this();
    const std::weak_ptr<PanelState> weakState = state;
    strip->onDone = [weak, weakState] {
        const auto self = weak.lock();
        const auto s = weakState.lock();
        if (self && s && s->panel)
            self->closeCaptionsPanel(s->panel);
    };
    strip->onSelect = [weak](int index) {
        if (const auto self = weak.lock())
            self->selectCaptionTab(index);
    };
    // The selected tab is read when the refresh runs, not when the panel is made, so a redraw
    // after undo shows the tab that is open by then.
    panel->refresh = [weak, weakState] {
        const auto self = weak.lock();
        const auto s = weakState.lock();
        if (self && s && s->panel)
            self->showCaptionTab(s->selected, s->panel, s->sampleText);
    };
    panel->onDismiss = [weak] {
        if (const auto self = weak.lock())
            self->endPreview();
    };
    // The strip has to be the first row: showCaptionTab looks for it there and carries it over
    // from tab to tab.
    std::vector<QWidget*> rows{strip};
    for (QWidget* row : captionTabRows(CaptionTab::looks, panel, sample))
        rows.push_back(row);
    panel->setRows(rows);
    return panel;
}

// Makes new row widgets on each call and installs nothing; the caller hands them to the panel. The
// sample text matters to the looks tab only, but the rebuild callback carries it along for
// showCaptionTab.
std::vector<QWidget*> CaptionEditing::captionTabRows(CaptionTab tab, EditorPanelController* panel,
                                                     const QString& sample)
{
    const std::weak_ptr<CaptionEditing> weak = weak_from_this();
    const QPointer<EditorPanelController> weakPanel = panel;
    // A builder's rebuild redraws its own tab, whichever is selected.
    const Rebuild rebuild = [weak, weakPanel, tab, sample] {
        if (const auto self = weak.lock(); self && weakPanel)
            self->showCaptionTab(tab, weakPanel, sample);
    };
    switch (tab) {
    case CaptionTab::looks:
        return looksTabRows(sample);
    case CaptionTab::font:
        return fontTabRows(rebuild);
    case CaptionTab::style:
        return styleTabRows(rebuild);
    case CaptionTab::highlight:
        return highlightTabRows(rebuild);
    case CaptionTab::motion:
        return motionTabRows(rebuild);
    case CaptionTab::words:
        return wordsTabRows(rebuild);
    }
    // Reached only by a value outside the cases above, which gives a tab with no rows.
    return {};
}

// Replaces every row below the strip with newly built ones. It neither reads nor sets the selected
// tab, so a caller that switches tabs must store the new one itself, as selectCaptionTab does.
void CaptionEditing::showCaptionTab(CaptionTab tab, EditorPanelController* panel, const QString& sample)
{
    if (!panel || panel->rows().empty())
        return;
    // Without a strip in front the rows are not in the expected layout, and the panel is left as
    // it was.
    auto* strip = dynamic_cast<PanelTabStrip*>(panel->rows().front());
    if (!strip)
        return;
    // Copied before setRows replaces the panel's list, since these widgets still have to be
    // deleted afterwards. The copy starts at the second row: the strip is used again and must not
    // be deleted.
    const std::vector<QWidget*> old(panel->rows().begin() + 1, panel->rows().end());
    std::vector<QWidget*> rows{strip};
    for (QWidget* row : captionTabRows(tab, panel, sample))
        rows.push_back(row);
    panel->setRows(rows);
    // The old rows may be running the callback that asked for this redraw.
    for (QWidget* row : old)
        row->deleteLater();
}

void CaptionEditing::selectCaptionTab(int index)
{
    // A local share keeps this state alive through the redraw even if panelState_ is replaced
    // meanwhile.
    const auto state = panelState_;
    // A deleted panel or a position outside the list ends here, before the feel plays. With four
    // tabs shown, 0 to 3 pass and 4 is refused.
    if (!state || !state->panel || index < 0 || index >= int(state->shown.size()))
        return;
    play(VideoFeel::step);
    // Stored before the redraw, so a refresh that arrives from now on draws the new tab.
    state->selected = state->shown[std::size_t(index)];
    showCaptionTab(state->selected, state->panel, state->sampleText);
    // The old offset belonged to the previous tab's rows. Only a tab switch resets it; a rebuild
    // or refresh goes straight to showCaptionTab and does not.
    if (auto* scroll = state->panel->scrollView())
        scroll->setContentOffset(QPointF(0, 0), false);
}

void CaptionEditing::closeCaptionsPanel(EditorPanelController* panel)
{
    if (!panel)
        return;
    // An inspector panel is closed by its host's own callback, but only if there is one and the
    // panel is presenting nothing. In the other cases it is dismissed like a presented controller.
    if (panel->hosting.kind == EditorPanelController::Hosting::Kind::inspector && panel->hosting.close
        && !panel->presentedViewController()) {
        panel->hosting.close();
        return;
    }
    panel->dismiss(true);
}

EditorPanelController* CaptionEditing::captionsPanel() const
{
    return panelState_ ? panelState_->panel.data() : nullptr;
}

std::optional<CaptionTab> CaptionEditing::selectedCaptionTab() const
{
    // The panel is checked as well as the state, because the state stays behind after the panel is
    // gone and would still name its last tab.
    if (!panelState_ || !panelState_->panel)
        return std::nullopt;
    return panelState_->selected;
}

// MARK: the row-to-store contract

bool CaptionEditing::changeCaptions(const std::function<void(EditCaptions&)>& change)
{
    if (!context_.store)
        return false;
    // The row's change runs once, here, on a copy. The step then carries the finished captions by
    // value and sets them whole, so it does not depend on the row or its callback still existing.
    EditCaptions captions = context_.store->project().captions;
    change(captions);
    return context_.store->apply(
        [captions](const EditProject& project) { return YDVideoEditModel::setCaptions(project, captions); });
}
// MARK: caption tools

std::vector<EditorTool> CaptionEditing::captionTools(int line, const QString& editTitle)
{
    const std::weak_ptr<CaptionEditing> weak = weak_from_this();
    std::vector<EditorTool> tools;
    // This one feature decides both the first tool and Delete, while Style depends on the captions
    // feature. With only captions visible, the list is Style alone.
    const bool words = isVisible(VideoEditorFeatures::wordStyles);
    if (words)
        tools.push_back({QStringLiteral("edit_caption"), editTitle, EditorIcon::editWords, EditorTool::Look::plain(),
                         [weak, line] {
                             // Checked again at the tap, since the feature may have been hidden
                             // after the tools were built.
                             const auto self = weak.lock();
                             if (self && self->isVisible(VideoEditorFeatures::wordStyles))
                                 self->beginInlineEdit(line);
                         }});
    if (isVisible(VideoEditorFeatures::captions))
        tools.push_back({QStringLiteral("caption_style"), QStringLiteral("Style"), EditorIcon::captions,
                         EditorTool::Look::plain(), [weak] {
                             if (const auto self = weak.lock()) {
                                 // Set before opening, so it already holds while the panel is
                                 // built and shown.
                                 self->opensFromCaption = true;
                                 self->openCaptionsPanel();
                             }
                         }});
    if (words)
        tools.push_back({QStringLiteral("delete"), QStringLiteral("Delete"), EditorIcon::delete_,
                         EditorTool::Look::destructive(), [weak, line] {
                             if (const auto self = weak.lock())
                                 self->deleteCaption(line);
                         }});
    return tools;
}

void CaptionEditing::deleteCaption(int index)
{
    const auto host = host_.lock();
    if (!host || !context_.store)
        return;
    // The panel is closed before the lines are read, so the index is checked against the project
    // as it stands after closing.
    if (EditorSheetHost* sheets = host->sheets(); sheets && sheets->activePanel())
        sheets->closeActivePanel();
    const auto lines = captionLines();
    if (index < 0 || std::size_t(index) >= lines.size())
        return;
    const CaptionLine line = lines[std::size_t(index)];
    std::vector<TimelineWord> next;
    if (std::size_t(index) + 1 < lines.size())
        next = lines[std::size_t(index) + 1].words;
    const auto features = context_.configuration.features;
    const bool changed = host->applyChange(
        [line, next, features](const EditProject& project) {
            return YDVideoEditModel::deleteCaptionLine(project, line.words, next, features);
        },
        false);
    // When nothing was deleted, the selection stays and neither the cut feel nor the announcement
    // is given.
    if (!changed)
        return;
    // The selection is reset because line indices shift after a deletion, and the old one could
    // point at a different line.
    context_.store->select(EditorSelection());
    play(VideoFeel::cut);
    announceForAccessibility(QStringLiteral("Deleted"));
}

// MARK: the words sheet

CaptionWordsViewController* CaptionEditing::wordsSheet() const { return wordsSheet_.data(); }

void CaptionEditing::openWordsSheet()
{
    if (!context_.store)
        return;
    if (context_.store->hasInteractiveEdits())
        context_.store->commitInteractiveChange();
    auto* sheet = new CaptionWordsViewController(context_.theme);
    wordsSheet_ = sheet;
    const std::weak_ptr<CaptionEditing> weak = weak_from_this();
    // Asked of the controller each time rather than copied in, so a reload shows the current
    // project's lines.
    sheet->lines = [weak] {
        const auto self = weak.lock();
        return self ? self->captionLines() : std::vector<CaptionLine>{};
    };
    sheet->onCommit = [weak](const CaptionLine& line, const QString& text) {
        // Unchanged text returns early, so leaving a field without typing makes no change.
        const auto self = weak.lock();
        if (!self || text == TimelineWord::joinedText(line.words))
            return;
        // The sheet's line may be older than the project, so it is looked up by value among the
        // current lines. If it has changed or gone since, nothing is retyped.
        const auto lines = self->captionLines();
        const auto found = std::find(lines.begin(), lines.end(), line);
        const auto host = self->host_.lock();
        if (found == lines.end() || !host)
            return;
        const CaptionLine current = *found;
        host->applyChange(
            [current, text](const EditProject& project) {
                return YDVideoEditModel::retypingCaptionLine(project, current, text);
            },
            false);
    };
    const QPointer<CaptionWordsViewController> weakSheet = sheet;
    // Clears the pointer only while it still refers to this sheet, so a late dismissal of an old
    // sheet cannot forget a newer one.
    sheet->onDismiss = [weak, weakSheet] {
        const auto self = weak.lock();
        if (self && (self->wordsSheet_ == weakSheet || (!self->wordsSheet_ && !weakSheet)))
            self->wordsSheet_.clear();
    };
    const auto host = host_.lock();
    // The host gets a pointer to the sheet's own callback, which is valid only as long as the
    // sheet lives.
    if (EditorSheetHost* sheets = host ? host->sheets() : nullptr)
        sheets->showWordsSheet(sheet, &sheet->onDismiss);
}

void CaptionEditing::refreshWordsSheet()
{
    if (wordsSheet_)
        wordsSheet_->reload();
}

// Gives the controller the host shows for the sheet, not the sheet itself, and none once the sheet
// is gone.
ui::ViewController* CaptionEditing::wordsSheetController() const
{
    if (!wordsSheet_)
        return nullptr;
    const auto host = host_.lock();
    EditorSheetHost* sheets = host ? host->sheets() : nullptr;
    return sheets ? sheets->wordsSheet() : nullptr;
}

// MARK: the edit's fonts

void CaptionEditing::loadProjectFonts()
{
    // Tests the configured features without subtracting the hidden ones, so hiding the feature
    // does not stop captions from getting their font.
    if (!context_.configuration.features.contains(VideoEditorFeatures::customCaptionFonts)
        || !context_.configuration.fontProvider || !context_.store)
        return;
    std::vector<QUuid> ids;
    for (const auto& font : importedFonts())
        ids.push_back(font.id);
    // The font of the edit's own look is added because the imported list need not contain it.
    if (const auto own = YDVideoEditModel::CaptionFontID::customUUID(context_.store->project().captions.look.font))
        ids.push_back(*own);
    // Drops fonts already loaded and repeated ids. With A and B imported, B also the look's font
    // and A loaded, only B remains.
    std::vector<QUuid> missing;
    for (const QUuid& id : ids)
        if (!YDVideoEditorCore::CaptionFonts::contains(YDVideoEditModel::CaptionFontID::custom(id))
            && std::find(missing.begin(), missing.end(), id) == missing.end())
            missing.push_back(id);
    if (missing.empty())
        return;
    const std::weak_ptr<CaptionEditing> weak = weak_from_this();
    runtime::spawnOnMain([weak, missing]() -> runtime::Task<void> {
        for (const QUuid& id : missing) {
            // Declared outside the block so the load can be awaited after the strong reference is
            // released.
            runtime::Task<QString> loading;
            {
                // Held only to start the load: the editor may close while the file comes.
                const auto self = weak.lock();
                if (!self || self->editorIsGone())
                    co_return;
                loading = self->loadImportedFont(id);
            }
            // Caught for each font separately, so one failure does not keep the next from loading.
            try {
                co_await std::move(loading);
            } catch (...) {
                // A font that does not load leaves the captions in whatever font is there.
            }
        }
        // The editor may have closed during the last wait, so it is checked again before the host
        // is used.
        const auto self = weak.lock();
        if (!self || self->editorIsGone())
            co_return;
        // Overlays built earlier were drawn without these fonts. They are rebuilt once after all
        // the loads, not once for each font.
        if (const auto host = self->host_.lock())
            host->rebuildOverlays();
    });
}

} // namespace YDVideoEditor
