// The caption controller's word edits: the emphasis marks the service finds, find and
// replace, hiding a word, and the word menu.

#include "YDVideoEditor/preview-gestures/CaptionEditing.h"

#include "YDVideoEditor/captions/CaptionTabs.h"
#include "YDVideoEditor/preview-gestures/PreviewGestures.h"
#include "YDVideoEditor/panels/PanelTransport.h"
#include "YDVideoEditor/playback/EditorPlayback.h"
#include "YDVideoEditor/preview/EditorPreviewView.h"
#include "edit-model/YDVideoEditModel/ExportSettings.h"
#include "edit-model/YDVideoEditModel/values/SafeZone.h"
#include "edit-model/YDVideoEditModel/edits/TimelineWordEdits.h"
#include "edit-model/YDVideoEditModel/edits/TimelineWords.h"
#include "edit-model/YDVideoEditModel/edits/WordEdits.h"
#include "platform/runtime/ThreadSafety.h"
#include "platform/ui/parts/SystemSymbols.h"

namespace YDVideoEditor {

using YDVideoEditModel::EditProject;
using YDVideoEditModel::VideoEditorFeatures;
using YDVideoEditorCore::VideoFeel;

// Gathers the words on the spot, but leaves the request to a coroutine on the main thread, so this
// returns before any mark arrives. With no words there is nothing to ask about, and a toast ends
// it here.
void CaptionEditing::findMarks()
{
    if (!context_.store)
        return;
    // The words come from the project cut down to the configured features, not from the raw store
    // project.
    auto words =
        YDVideoEditModel::emphasisWords(context_.store->project().limitedToFeatures(context_.configuration.features));
    if (words.empty()) {
        showToast(context_, QStringLiteral("No words to mark yet"), EditorIcon::aiMarks, symbolName(EditorIcon::aiMarks));
        return;
    }
    // The request is made while the controller is held and awaited once it is let go:
    // a closed editor frees the controller while the host is still answering.
    runtime::spawnOnMain([weak = weak_from_this(), words = std::move(words)]() mutable -> runtime::Task<void> {
        // Declared outside the `if` so that the task outlives `self`, whose strong reference ends
        // with that block. It stays invalid when the controller or the editor is gone, and then
        // nothing is awaited.
        runtime::Task<void> marking;
        if (const auto self = weak.lock(); self && !self->editorIsGone())
            marking = self->markWords(std::move(words));
        if (marking.valid())
            co_await std::move(marking);
    });
}

// Takes `words` by value because the coroutine needs them again after the wait, when the marks are
// applied. Members are reached through `this` only before the `co_await`; after it, everything
// goes through a freshly locked `self`.
runtime::Task<void> CaptionEditing::markWords(std::vector<YDVideoEditModel::EmphasisWord> words)
{
    const std::weak_ptr<CaptionEditing> weak = weak_from_this();
    if (context_.preview)
        context_.preview->showHud(QStringLiteral("Checking\u2026"));
    // A QPointer turns null when the widget is destroyed, so a late progress report can test it
    // where a raw pointer would dangle.
    const QPointer<EditorPreviewView> preview = context_.preview;
    // The host may still report progress after the editor closed: a closed editor's
    // preview shows nothing more.
    auto working = [preview, weak](EmphasisProgress progress) {
        const auto self = weak.lock();
        if (!preview || !self || self->editorIsGone())
            return;
        // Every progress value other than `finding` takes the message down and brings the work
        // pill back.
        if (progress == EmphasisProgress::finding) {
            preview->showHud(QStringLiteral("Finding keywords\u2026"));
        } else {
            preview->hideHudNow();
            preview->restoreWorkPillAlpha();
        }
    };
    const auto marks = co_await askForMarks(words, std::move(working));
    const auto self = weak.lock();
    if (!self)
        co_return;
    // Scheduled ahead of the checks below, so that "Checking…" also goes away when no answer came
    // or the answer was empty.
    if (self->context_.preview)
        self->context_.preview->scheduleHudHide();
    // No result at all ends quietly, while a result with an empty list gets a toast.
    if (!marks || self->editorIsGone())
        co_return;
    if (marks->empty()) {
        showToast(self->context_, QStringLiteral("No marks came back"), EditorIcon::aiMarks,
                  symbolName(EditorIcon::aiMarks));
        co_return;
    }
    // The step works on the project the store hands it, which may have been edited during the
    // wait, and passes on the same word list the marks were asked for.
    self->context_.store->apply([marks = *marks, words](const EditProject& project) {
        return YDVideoEditModel::applyingEmphasis(project, marks, words);
    });
    self->play(VideoFeel::done);
}

// MARK: find and replace

bool CaptionEditing::replaceAll(const QString& find, const QString& replacement)
{
    // Returns true only when at least one word was replaced; a missing store or no match leaves
    // the project untouched.
    if (!context_.store)
        return false;
    // Worked out before the store is involved, since the count decides whether there is a change
    // to make at all.
    auto [replaced, count] = YDVideoEditModel::replacingWords(context_.store->project(), find, replacement);
    if (count < 1) {
        showToast(context_, QStringLiteral("No words match"), EditorIcon::search, QStringLiteral("magnifyingglass"));
        return false;
    }
    // The step ignores its argument and returns the project already computed. That holds because
    // nothing between the two calls changes the store.
    context_.store->apply([replaced = std::move(replaced)](const EditProject&) { return replaced; });
    showToast(context_,
              count == 1 ? QStringLiteral("Replaced 1 word") : QStringLiteral("Replaced %1 words").arg(count),
              EditorIcon::done, QStringLiteral("checkmark"));
    return true;
}

void CaptionEditing::setWordHidden(const YDVideoEditModel::TimelineWord& word, bool hidden)
{
    const auto host = host_.lock();
    if (!host)
        return;
    // A word is addressed by its source and its index in that source's transcript. Both are copied
    // so that the step does not hold on to the caller's `word`.
    const QUuid source = word.source;
    const int index = word.wordIndex;
    host->applyChange(
        [source, index, hidden](const EditProject& project) {
            return YDVideoEditModel::editWord(project, source, index, [hidden](YDVideoEditModel::EditWord& w) {
                w.hidden = hidden;
            });
        },
        false);
}

// MARK: the word menu

QMenu* CaptionEditing::wordMenu(const YDVideoEditModel::TimelineWord& word, bool isFirst,
                                std::vector<YDVideoEditModel::TimelineWord> lineWords,
                                std::function<void()> afterChange, QWidget* parent)
{
    auto* menu = new QMenu(word.text, parent);
    const std::weak_ptr<CaptionEditing> weak = weak_from_this();
    // The menu is filled again each time it opens, because the word may have changed since the
    // menu was built. The menu is also the connection's context, so the handler goes when it does,
    // and `word` is captured as a copy.
    QObject::connect(menu, &QMenu::aboutToShow, menu,
                     [weak, menu, word, isFirst, lineWords = std::move(lineWords), afterChange = std::move(afterChange)] {
                         if (const auto self = weak.lock())
                             self->fillWordMenu(menu, word, isFirst, lineWords, afterChange);
                     });
    // This first fill has no line words and no callback; opening the menu replaces it with one
    // that has both.
    fillWordMenu(menu, word, isFirst, {}, {});
    return menu;
}

// Builds the entries from the word's present state and the visible features. Each entry holds a
// step that runs only when picked, so whatever a step needs is captured by value and outlives this
// call.
void CaptionEditing::fillWordMenu(QMenu* menu, const YDVideoEditModel::TimelineWord& word, bool isFirst,
                                  const std::vector<YDVideoEditModel::TimelineWord>& lineWords,
                                  const std::function<void()>& afterChange)
{
    using YDVideoEditModel::EditWord;
    using YDVideoEditModel::WordEmphasis;
    // Without this, each opening would add a second set of entries under the first.
    menu->clear();
    menu->setTitle(word.text);
    // The passed word is only the fallback, for no store, no transcript for the source or an index
    // out of range. Otherwise the store's copy decides the labels: a word hidden since the menu
    // was built offers "Show word".
    YDVideoEditModel::EditWord current = word.word;
    if (context_.store)
        if (const auto* words = context_.store->project().transcripts.find(word.source);
            words && word.wordIndex >= 0 && std::size_t(word.wordIndex) < words->size())
            current = (*words)[std::size_t(word.wordIndex)];

    const std::weak_ptr<CaptionEditing> weak = weak_from_this();
    const QUuid source = word.source;
    const int index = word.wordIndex;
    const auto icon = [](const char* symbol) {
        const QImage image = ui::systemSymbolImage(QString::fromLatin1(symbol), 14);
        return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
    };
    const auto add = [&](QMenu* into, const QString& title, const QIcon& image, EditorStore::Step step) {
        QAction* action = into->addAction(image, title);
        // The handler holds the controller weakly, so picking an entry after it is gone does
        // nothing.
        QObject::connect(action, &QAction::triggered, action, [weak, step = std::move(step), afterChange] {
            if (const auto self = weak.lock())
                self->applyWordChange(step, afterChange);
        });
        return action;
    };
    const auto change = [source, index](std::function<void(EditWord&)> edit) -> EditorStore::Step {
        return [source, index, edit = std::move(edit)](const EditProject& project) {
            return YDVideoEditModel::editWord(project, source, index, edit);
        };
    };

    if (isVisible(VideoEditorFeatures::wordStyles)) {
        // Read once while filling, so that the entry sets exactly the state its label names.
        const bool hidden = current.hidden;
        add(menu, hidden ? QStringLiteral("Show word") : QStringLiteral("Hide word"),
            icon(hidden ? "eye" : "eye.slash"), change([hidden](EditWord& w) { w.hidden = !hidden; }));
    }
    if (isVisible(VideoEditorFeatures::superEmphasis)) {
        const bool isSuper = current.emphasis == WordEmphasis::super;
        add(menu, isSuper ? QStringLiteral("Normal size") : QStringLiteral("Supersize"),
            icon("textformat.size.larger"), change([](EditWord& w) {
                // Unlike hiding, this looks at the word as it is when the step runs. Going back
                // clears the emphasis altogether, so another emphasis it had before being
                // supersized does not return.
                w.emphasis = w.emphasis == WordEmphasis::super ? std::nullopt
                                                                : std::optional<WordEmphasis>(WordEmphasis::super);
            }));
    }
    if (isVisible(VideoEditorFeatures::wordStyles)) {
        QMenu* colours = menu->addMenu(icon("paintpalette"), QStringLiteral("Colour"));
        add(colours, QStringLiteral("The look's colour"), QIcon(), change([](EditWord& w) { w.color.reset(); }));
        for (const CaptionColor& colour : CaptionColor::swatches()) {
            // Drawn for the menu's own pixel ratio; a colour without an image is still listed by
            // name.
            const auto dot = swatchImage(colour.hex, menu->devicePixelRatioF());
            add(colours, colour.name, dot ? QIcon(QPixmap::fromImage(*dot)) : QIcon(),
                change([hex = colour.hex](EditWord& w) { w.color = hex; }));
        }
    }
    if (isVisible(VideoEditorFeatures::captionEmoji)) {
        QMenu* emoji = menu->addMenu(icon("face.smiling"), QStringLiteral("Emoji"));
        add(emoji, QStringLiteral("No emoji"), QIcon(), change([](EditWord& w) { w.emoji.reset(); }));
        for (const char* choice : {"\U0001F525", "\u2728", "\U0001F60D", "\U0001F440", "\U0001F4AF", "\u2705",
                                   "\U0001F602", "\U0001F64C"}) {
            const QString text = QString::fromUtf8(choice);
            add(emoji, text, QIcon(), change([text](EditWord& w) { w.emoji = text; }));
        }
    }
    if (isVisible(VideoEditorFeatures::wordStyles)) {
        if (isFirst) {
            // The break is set on the line's first word, taken from `lineWords` when there are
            // any. On the first fill that list is empty and the word itself stands in.
            const auto first = lineWords.empty() ? word : lineWords.front();
            add(menu, QStringLiteral("Join with the caption before"), icon("arrow.uturn.left"),
                [first](const EditProject& project) {
                    return YDVideoEditModel::setWordLineBreak(project, first.source, first.wordIndex,
                                                              YDVideoEditModel::WordLineBreak::never);
                });
        } else {
            add(menu, QStringLiteral("New caption from here"), icon("return"), [source, index](const EditProject& project) {
                return YDVideoEditModel::setWordLineBreak(project, source, index, YDVideoEditModel::WordLineBreak::force);
            });
        }
        QMenu* timing = menu->addMenu(icon("clock"), QStringLiteral("Timing"));
        for (const auto& nudge : {std::pair{QStringLiteral("A little earlier"), -0.05},
                                  std::pair{QStringLiteral("A little later"), 0.05}}) {
            // The nudge is relative to the word's timing at that moment: picking "A little later"
            // three times asks for 0.05 each time, 0.15 in all.
            const double delta = nudge.second;
            add(timing, nudge.first, QIcon(), [source, index, delta](const EditProject& project) {
                return YDVideoEditModel::shiftWord(project, source, index, delta);
            });
        }
    }
}

// The order matters: `afterChange` may read the caption lines back from the store, as the typing
// strip's callback does, so the change has to be made first.
void CaptionEditing::applyWordChange(const EditorStore::Step& step, const std::function<void()>& afterChange)
{
    if (const auto host = host_.lock())
        host->applyChange(step, false);
    replayPreviewLoop();
    // The callback may be empty, and calling an empty `std::function` throws.
    if (afterChange)
        afterChange();
}

void CaptionEditing::replayPreviewLoop()
{
    // `loop()` is tested here because its lower bound is read just below; with no loop set,
    // playback is left as it is.
    if (!previewState_ || !context_.playback || !context_.playback->loop())
        return;
    // Back to the loop's start before playing, so that the changed word is seen in a full pass and
    // not from wherever the playhead stood.
    context_.playback->seek(context_.playback->loop()->lowerBound, true);
    context_.playback->play();
}

} // namespace YDVideoEditor
