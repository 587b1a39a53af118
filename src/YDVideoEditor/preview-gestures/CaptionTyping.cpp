// The caption controller's typing in place: the editor over the caption on the preview, the
// text as it is typed, and the one store change when typing ends.

#include "YDVideoEditor/preview-gestures/CaptionEditing.h"

#include "YDVideoEditor/preview-gestures/CaptionEditingInternal.h"
#include "YDVideoEditor/captions/CaptionTabs.h"
#include "YDVideoEditor/panels/EditorSheetHost.h"
#include "YDVideoEditor/captions/InlineCaptionViews.h"
#include "YDVideoEditor/preview-gestures/PreviewGestures.h"
#include "YDVideoEditor/panels/PanelTransport.h"
#include "YDVideoEditor/playback/EditorPlayback.h"
#include "YDVideoEditor/preview/EditorPreviewView.h"
#include "YDVideoEditorCore/safezone/SafeZoneOverlay.h"
#include "YDVideoEditorCore/drawing/CaptionFonts.h"
#include "edit-model/YDVideoEditModel/edits/CaptionEdits.h"
#include "edit-model/YDVideoEditModel/ExportSettings.h"
#include "edit-model/YDVideoEditModel/edits/TimelineWords.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/ThreadSafety.h"

#include <QPushButton>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <utility>

namespace YDVideoEditor {

using YDVideoEditModel::CaptionLine;
using YDVideoEditModel::EditProject;
using YDVideoEditorCore::VideoFeel;

void CaptionEditing::beginInlineEdit(int index)
{
    runtime::assertMainThread("CaptionEditing::beginInlineEdit");
    if (inlineEdit_ || !context_.store || !context_.preview)
        return;
    const auto lines = captionLines();
    if (index < 0 || std::size_t(index) >= lines.size())
        return;
    stopPlayback();
    context_.store->commitInteractiveChange();
    const CaptionLine line = lines[std::size_t(index)];
    const double t = playheadTime();
    if (t < line.start || t >= line.end) {
        const double time = std::min(line.start + 0.05, line.end);
        if (context_.playback)
            context_.playback->seek(time, true);
        setPlayheadTime(time);
    }
    const EditProject& project = context_.store->project();
    const double renderWidth = previewRenderSize(project.aspect).width();
    const double fontSize =
        renderWidth * 0.065 * project.captions.size * (line.isSuperWord() ? YDVideoEditModel::CaptionLayout::superScale : 1);
    QStringList texts;
    for (const auto& word : line.words)
        texts.push_back(word.text);

    const std::weak_ptr<CaptionEditing> weak = weak_from_this();
    auto* box = new InlineCaptionTextView(context_.theme, project.captions.look, fontSize);
    box->setUp(texts.join(QLatin1Char(' ')));
    box->onChange = [weak](const QString& text) {
        if (const auto self = weak.lock())
            self->inlineTextChanged(text);
    };
    box->onEnd = [weak] {
        if (const auto self = weak.lock())
            self->finishInlineEdit();
    };
    auto* strip = new CaptionWordStrip(context_.theme, context_.preview);
    strip->setUp();
    strip->onDone = [weak] {
        if (const auto self = weak.lock())
            self->finishInlineEdit();
    };
    // The base's words in chunks, so that each keystroke's retype copies the chunks of the
    // words it changes and shares the rest; its lines laid out once for every keystroke.
    EditProject base = project;
    for (const auto& [source, words] : project.transcripts)
        if (words.chunkCount() == 1 && words.size() > YDVideoEditModel::TranscriptWords::chunkCapacity)
            *base.transcripts.mutableWords(source) = YDVideoEditModel::TranscriptWords::inChunks(words.vector());
    auto layout = std::make_shared<const InlineCaptionLayout>(base.limitedToFeatures(context_.configuration.features),
                                                              index);
    inlineEdit_ = InlineCaptionEdit{std::move(base), line, index, std::nullopt, box, strip, std::move(layout),
                                    std::nullopt, nullptr, box->toPlainText()};
    refreshInlineEdit();
    strip->show();
    box->setFocus(Qt::OtherFocusReason);
    if (const auto host = host_.lock()) {
        if (EditorSheetHost* sheets = host->sheets())
            sheets->panelsChanged();
        if (PreviewGestures* gestures = host->previewGestures())
            gestures->refreshSelection();
    }
}

void CaptionEditing::inlineTextChanged(const QString& text)
{
    if (!inlineEdit_ || !context_.store)
        return;
    const InteractiveChange change = context_.store->resumeInteractiveChange(inlineEdit_->typing);
    inlineEdit_->typing = change;
    const bool hasWord = !text.trimmed().isEmpty();
    const EditProject base = inlineEdit_->base;
    const CaptionLine line = inlineEdit_->line;
    // Retyped here, before the store shows it, so that its lines (laid out again about the
    // typed words) are handed to every view first; a retype that fails goes to the store
    // as it would, which keeps what it showed.
    std::optional<YDVideoEditModel::RetypedLine> retyped;
    if (hasWord) {
        try {
            retyped = YDVideoEditModel::retypedCaptionLine(base, line, text);
        } catch (const YDVideoEditModel::EditError&) {
        }
    }
    std::optional<EditProject> lastTyped = std::exchange(inlineEdit_->typed, std::nullopt);
    std::shared_ptr<const InlineCaptionLayout::Typed> lastLines = std::exchange(inlineEdit_->typedLines, nullptr);
    if (retyped && inlineEdit_->layout) {
        inlineEdit_->typedLines = inlineEdit_->layout->typed(*retyped, context_.configuration.features);
        inlineEdit_->typed = retyped->project;
    }
    context_.store->updateInteractiveChange(change, [base, line, text, hasWord, retyped](const EditProject&) {
        if (retyped)
            return retyped->project;
        return hasWord ? YDVideoEditModel::retypingCaptionLine(base, line, text) : base;
    });
    // The store refuses a project it cannot hold (one word past a transcript's limit): it
    // keeps the last one, whose lines are the last key's, and the field goes back to the
    // text that made it, so that it never shows words the edit does not keep.
    if (!inlineEdit_)
        return;
    const EditProject* wanted = retyped ? &retyped->project : hasWord ? nullptr : &base;
    const bool kept = wanted && context_.store->project() == *wanted;
    if (!kept) {
        std::swap(inlineEdit_->typed, lastTyped);
        std::swap(inlineEdit_->typedLines, lastLines);
    }
    // The state let go is freed on a worker: where a key moved the breaks of the lines
    // after it, its own lines are hundreds.
    runtime::threadPoolExecutor()->enqueue([typed = std::move(lastTyped), lines = std::move(lastLines)]() mutable {
        typed.reset();
        lines.reset();
    });
    if (kept) {
        inlineEdit_->keptText = text;
    } else if (InlineCaptionTextView* field = inlineEdit_->textView) {
        const int caret = field->textCursor().position() - int(text.size() - inlineEdit_->keptText.size());
        field->restoreText(inlineEdit_->keptText, caret);
    }
    refreshInlineEdit();
}

std::vector<std::pair<int, CaptionLine>> CaptionEditing::inlineLinesOver(double from, double to, bool everyWord) const
{
    const InlineCaptionEdit& edit = *inlineEdit_;
    const EditProject& shown = context_.store->project();
    // The kept lines answer for the base and for the last keystroke's project; anything
    // else (a word changed through the strip's menu) is laid out anew.
    if (edit.layout && (shown == edit.base || (edit.typed && edit.typedLines && shown == *edit.typed)))
        return edit.layout->linesOver(shown == edit.base ? nullptr : edit.typedLines.get(), from, to, everyWord);
    const EditProject reduced = shown.limitedToFeatures(context_.configuration.features);
    const auto lines = everyWord ? captionLinesShowingAllWords(reduced) : linesOf(shown);
    std::vector<std::pair<int, CaptionLine>> found;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].start < to && lines[i].end > from)
            found.emplace_back(int(i), lines[i]);
    return found;
}

void CaptionEditing::refreshInlineEdit()
{
    if (!inlineEdit_ || !context_.store)
        return;
    InlineCaptionEdit& edit = *inlineEdit_;
    std::vector<int> covered;
    for (const auto& [index, line] : inlineLinesOver(edit.line.start, edit.line.end, false))
        covered.push_back(index);
    if (covered.empty())
        return;
    // The typed line keeps its place while it still holds some of the typed words: a split
    // word's first half may join the line before, which is no reason to select that line
    // (selecting ends the open change, and the next key would begin another).
    if (std::find(covered.begin(), covered.end(), edit.index) == covered.end())
        edit.index = covered.front();
    if (!(context_.store->selection() == EditorSelection::caption(edit.index)))
        context_.store->select(EditorSelection::caption(edit.index));

    // The strip lists hidden words too (dimmed), so one hidden by mistake can be shown again.
    const double from = edit.line.start - 0.001, to = edit.line.end + 0.001;
    std::vector<QWidget*> views;
    // Lines a little wider than the words asked for, so that none holding them is left out.
    const auto stripLines = inlineLinesOver(from - 0.001, to + 0.001, true);
    const auto listed = [&](const TimelineWord& word) { return word.start >= from && word.end <= to; };
    // A key changes a word or two: the chips of the others, found at their place from the
    // front or from the back, stay as they are.
    const std::vector<QWidget*> shown = edit.strip ? edit.strip->words() : std::vector<QWidget*>{};
    std::vector<bool> taken(shown.size(), false);
    std::size_t count = 0;
    for (const auto& [lineIndex, line] : stripLines)
        count += std::size_t(std::count_if(line.words.begin(), line.words.end(), listed));
    // The place in `shown` of the chip that may show the word at `at`: the same place from
    // the front when that chip reads the word, else from the back; none past either end.
    const auto placeFor = [&](std::size_t at, const TimelineWord& word) -> std::optional<std::size_t> {
        const auto free = [&](std::size_t place) { return place < shown.size() && !taken[place]; };
        if (free(at))
            if (const auto* chip = qobject_cast<QPushButton*>(shown[at]); chip && chip->text().startsWith(word.text))
                return at;
        if (shown.size() + at >= count && free(shown.size() + at - count))
            return shown.size() + at - count;
        return std::nullopt;
    };
    // After a change the strip follows the line; a line whose words are all hidden ends
    // the typing.
    const std::weak_ptr<CaptionEditing> weak = weak_from_this();
    const std::function<void()> afterChange = [weak] {
        const auto self = weak.lock();
        if (!self || !self->inlineEdit_)
            return;
        const auto lines = self->captionLines();
        const auto& typed = self->inlineEdit_->line;
        const bool any = std::any_of(lines.begin(), lines.end(), [&](const CaptionLine& l) {
            return l.start < typed.end && l.end > typed.start;
        });
        if (any)
            self->refreshInlineEdit();
        else
            self->finishInlineEdit();
    };
    for (const auto& [lineIndex, line] : stripLines) {
        std::shared_ptr<const std::vector<TimelineWord>> lineWords;
        for (const auto& word : line.words) {
            if (!listed(word))
                continue;
            if (!lineWords)
                lineWords = std::make_shared<const std::vector<TimelineWord>>(line.words);
            const auto place = placeFor(views.size(), word);
            QWidget* reusable = place ? shown[*place] : nullptr;
            QWidget* chip = makeWordChip(word, int(&word - line.words.data()), lineWords, lineIndex, afterChange,
                                         reusable, WordChipTaps::toOwner);
            if (place && chip == reusable)
                taken[*place] = true;
            views.push_back(chip);
        }
    }
    if (edit.strip)
        edit.strip->setWords(views);
    else
        qDeleteAll(views);

    if (edit.textView && context_.preview) {
        const QSizeF render = context_.preview->renderSize();
        edit.textView->pointsPerPixel =
            render.width() > 0 ? context_.preview->canvasFrame().width() / render.width() : 0;
        edit.textView->applyLook();
        context_.preview->showInlineCaption(edit.textView, covered);
        context_.preview->layoutInlineCaption();
        if (edit.strip) {
            // Under the field, or over it where the preview has no room under it: never
            // over the words being typed unless the preview has room for neither.
            const QRect box = edit.textView->geometry();
            constexpr int gap = 8;
            const int height = context_.preview->height();
            int top = box.bottom() + gap;
            if (top + CaptionWordStrip::height > height)
                top = box.top() - gap - CaptionWordStrip::height >= 0 ? box.top() - gap - CaptionWordStrip::height
                                                                       : height - CaptionWordStrip::height;
            edit.strip->setGeometry(0, std::max(top, 0), context_.preview->width(), CaptionWordStrip::height);
            edit.strip->raise();
        }
    }
}

void CaptionEditing::finishInlineEdit()
{
    if (!inlineEdit_)
        return;
    InlineCaptionEdit edit = *inlineEdit_;
    inlineEdit_.reset();
    const bool noWord = !edit.textView || edit.textView->toPlainText().trimmed().isEmpty();
    if (edit.textView) {
        edit.textView->onEnd = nullptr;
        edit.textView->onChange = nullptr;
        edit.textView->clearFocus();
    }
    if (edit.typing && context_.store && context_.store->isOpen(*edit.typing))
        context_.store->commitInteractiveChange();
    if (context_.preview)
        context_.preview->hideInlineCaption();
    if (edit.textView)
        edit.textView->deleteLater();
    if (edit.strip)
        edit.strip->deleteLater();
    if (const auto host = host_.lock()) {
        if (EditorSheetHost* sheets = host->sheets())
            sheets->panelsChanged();
        if (PreviewGestures* gestures = host->previewGestures())
            gestures->refreshSelection();
    }
    if (noWord) {
        play(VideoFeel::failure);
        showToast(context_, QStringLiteral("Type at least one word"), EditorIcon::notice,
                  QStringLiteral("exclamationmark.circle"));
    }
}

} // namespace YDVideoEditor
