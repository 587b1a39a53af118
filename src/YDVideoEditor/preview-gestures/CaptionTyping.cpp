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
#include "platform/runtime/ThreadSafety.h"

#include <QPushButton>
#include <QStringList>
#include <algorithm>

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
    inlineEdit_ = InlineCaptionEdit{project, line, index, std::nullopt, box, strip};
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
    context_.store->updateInteractiveChange(change, [base, line, text, hasWord](const EditProject&) {
        return hasWord ? YDVideoEditModel::retypingCaptionLine(base, line, text) : base;
    });
    refreshInlineEdit();
}

void CaptionEditing::refreshInlineEdit()
{
    if (!inlineEdit_ || !context_.store)
        return;
    InlineCaptionEdit& edit = *inlineEdit_;
    const auto lines = captionLines();
    std::vector<int> covered;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].start < edit.line.end && lines[i].end > edit.line.start)
            covered.push_back(int(i));
    if (covered.empty())
        return;
    edit.index = covered.front();
    if (!(context_.store->selection() == EditorSelection::caption(edit.index)))
        context_.store->select(EditorSelection::caption(edit.index));

    // The strip lists hidden words too (dimmed), so one hidden by mistake can be shown again.
    const EditProject reduced = context_.store->project().limitedToFeatures(context_.configuration.features);
    const double from = edit.line.start - 0.001, to = edit.line.end + 0.001;
    std::vector<QWidget*> views;
    int lineNumber = 0;
    for (const CaptionLine& line : captionLinesShowingAllWords(reduced)) {
        ++lineNumber;
        for (const auto& word : line.words) {
            if (word.start < from || word.end > to)
                continue;
            const std::weak_ptr<CaptionEditing> weak = weak_from_this();
            // After a change the strip follows the line; a line whose words are all
            // hidden ends the typing.
            auto* chip = static_cast<QPushButton*>(makeWordChip(
                word, int(&word - line.words.data()), line.words, lineNumber - 1, [weak] {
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
                }));
            if (onInlineWordTapped) {
                QObject::disconnect(chip, &QPushButton::clicked, nullptr, nullptr);
                QObject::connect(chip, &QPushButton::clicked, chip, [weak, word] {
                    if (const auto self = weak.lock(); self && self->onInlineWordTapped)
                        self->onInlineWordTapped(word);
                });
            }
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
            const QRect box = edit.textView->geometry();
            const int top = std::min(box.bottom() + 8, context_.preview->height() - CaptionWordStrip::height);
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
