// The editor host's replace-clip request: a new take recorded over the editor, kept as
// the clip's original, queued for upload, and its words followed until they arrive.
#include "YDAutoEdits/host/EditorHostViewModel.h"

#include "YDAutoEdits/host/ReplaceClipFlow.h"
#include "YDAutoEdits/host/WordsFollower.h"
#include "YDAutoEdits/models/EditProjectLoader.h"
#include "YDVideoEditor/screen/VideoEditorViewController.h"
#include "edit-model/YDVideoEditModel/edits/ClipReplacement.h"

#include <QCoreApplication>
#include <QPointer>

namespace YDAutoEdits {

namespace {

// The open editor as the target of a retake's words.
class EditorWords final : public ReplaceWordsTarget {
public:
    // Stored as a `QPointer`, which becomes null when the editor is destroyed.
    explicit EditorWords(YDVideoEditor::VideoEditorViewController& editor) : editor_(&editor) {}

    YDVideoEditor::VideoEditorViewController* editor() const { return editor_; }

    // The editor's replace tool outlines the takes it placed itself until their words
    // are in its document; it keeps no list the host could change.
    void updatePendingWordSources(const QSet<QUuid>&) override {}
    // Words can arrive long after the take was recorded, so a destroyed editor is an expected case
    // and the words are then dropped.
    void applyWords(const std::vector<YDVideoEditModel::EditWord>& words, const QUuid& source) override
    {
        if (!editor_)
            return;
        // The closure below owns this list and does not depend on the caller's vector.
        const YDVideoEditModel::SharedList<YDVideoEditModel::EditWord> list(words);
        // The change works on the project handed to it, not on a snapshot taken when the retake
        // began, so edits made meanwhile are kept.
        editor_->applyChange([list, source](const YDVideoEditModel::EditProject& project) {
            return YDVideoEditModel::addingTranscript(project, list, source);
        });
    }

private:
    QPointer<YDVideoEditor::VideoEditorViewController> editor_;
};

} // namespace

// Created on first use and then shared by later retakes. It receives `sources` and `wait` as they
// stand at that first call.
WordsFollower& EditorHostViewModel::wordsFollower()
{
    if (!words_)
        words_ = std::make_shared<WordsFollower>(dependencies.sources, dependencies.wait);
    return *words_;
}

// Answers with a clip picked from the library or a newly kept recording. Nothing is returned when
// the host is closed, the flow ends without an outcome, or the take could not be kept.
runtime::Task<std::optional<YDVideoEditor::ClipReplacementPick>> EditorHostViewModel::replaceClip(
    YDVideoEditor::ClipReplacement request, ui::ViewController* over, std::weak_ptr<ReplaceWordsTarget> target,
    YDVideoEditModel::EditProject project)
{
    // Keeps the host alive while the flow is suspended.
    const auto self = shared_from_this();
    if (!dependencies.replace || closed_)
        co_return std::nullopt;
    auto flow = std::make_shared<ReplaceClipFlow>(std::move(request), sourceIdStrings(project), *dependencies.replace,
                                                  router, dependencies.sources);
    replacing_ = flow;
    std::optional<YDVideoEditor::ClipReplacementPick> answer;
    const auto outcome = co_await flow->run(over);
    if (outcome) {
        if (const auto* picked = std::get_if<YDVideoEditor::ClipReplacementPick>(&outcome->value)) {
            flow->closeCamera();
            answer = *picked;
        } else {
            const auto& window = std::get<YDVideoCapture::RecordedWindow>(outcome->value);
            // The number is only claimed once the take is kept: with `retakes_` at 2 this is 3,
            // and after a failure the next attempt is 3 again.
            const int number = retakes_ + 1;
            const QString title = state.value().title;
            // An edit titled "Trip" gives "Trip · Retake 3"; without a title it is just "Retake
            // 3".
            const QString name = title.isEmpty()
                                     ? QCoreApplication::translate("EditorHost", "Retake %1").arg(number)
                                     : title + QCoreApplication::translate("EditorHost", " · Retake %1").arg(number);
            const auto kept = co_await flow->keepRecording(window, name, openedEdit ? openedEdit->groupId : std::nullopt);
            // Unlike the picked case, the camera is closed only after the recording has been
            // handled, and it closes whether or not the take was kept.
            flow->closeCamera();
            if (!kept) {
                sendNotice(QCoreApplication::translate("EditorHost",
                                                       "Couldn't keep that take. Free up some space and try again."),
                           EditorNoticeTone::problem);
            } else {
                retakes_ = number;
                // The target is passed weakly, so waiting for words does not by itself keep it
                // alive.
                wordsFollower().follow(kept->source.id, target);
                answer = kept;
            }
        }
    }
    // Another request may have put its own flow here during the awaits; only this call's flow is
    // cleared.
    if (replacing_ == flow)
        replacing_.reset();
    co_return answer;
}

runtime::Task<std::optional<YDVideoEditor::ClipReplacementPick>> EditorHostViewModel::videoEditorReplace(
    YDVideoEditor::VideoEditorViewController& editor, YDVideoEditor::ClipReplacement replacement)
{
    // The target is reused while the same editor asks, so its retakes share one. A destroyed
    // editor reads as null here and therefore gets replaced too.
    auto* words = dynamic_cast<EditorWords*>(editorWords_.get());
    if (!words || words->editor() != &editor)
        editorWords_ = std::make_shared<EditorWords>(editor);
    // The member holds the strong reference to the target; `replaceClip` receives only a weak one.
    return replaceClip(std::move(replacement), &editor, editorWords_, editor.project());
}

} // namespace YDAutoEdits
