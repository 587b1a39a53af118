#pragma once
// How the editor reports to its host and asks it for things only the host can give
// (saving, exporting, closing, footage and pictures, fonts, caption emphasis, original
// files). The host implements it and owns the editor; the editor holds its delegate
// weakly. Every member is called on the main thread with the calling editor first.
// Asking members return a task the editor awaits while it stays usable; the editor asks
// them only while it is open and drops answers that arrive after it closed.
//
//     class Host : public VideoEditorDelegate {
//         runtime::Task<void> videoEditorSave(VideoEditorViewController&, YDVideoEditModel::EditProject p) override
//         { co_await store(p); }
//         ...
//     };

#include "YDVideoEditor/host/EditorHostTypes.h"
#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/EmphasisMarks.h"
#include "platform/runtime/Task.h"

#include <QSet>
#include <vector>

namespace YDVideoEditor {

class VideoEditorViewController;

class VideoEditorDelegate {
public:
    virtual ~VideoEditorDelegate() = default;

    // Saves the project; returning means saved. EditorSaveStopped: the host stopped the
    // save and told the user; any other error is a failed save.
    virtual runtime::Task<void> videoEditorSave(VideoEditorViewController& editor,
                                                YDVideoEditModel::EditProject project) = 0;
    // The user discarded unsaved changes; the editor closes next.
    virtual void videoEditorDidDiscardChanges(VideoEditorViewController& editor) = 0;
    // The unsaved draft to keep, or none when the project equals the saved one.
    virtual void videoEditorDraftChanged(VideoEditorViewController& editor,
                                         const std::optional<YDVideoEditModel::EditProject>& draft) = 0;
    virtual void videoEditorDidRequestExport(VideoEditorViewController& editor,
                                             const YDVideoEditModel::EditProject& project,
                                             const YDVideoEditModel::ExportSettings& settings) = 0;
    virtual void videoEditorWantsExportCancelled(VideoEditorViewController& editor) = 0;
    virtual void videoEditorWantsExportShown(VideoEditorViewController& editor) = 0;
    // The editor is done; it calls nothing afterwards.
    virtual void videoEditorDidClose(VideoEditorViewController& editor) = 0;
    // Footage to add; empty when the user picked nothing.
    virtual runtime::Task<std::vector<YDVideoEditModel::EditorSource>> videoEditorWantsSources(
        VideoEditorViewController& editor) = 0;
    // A picture of the user's overlay library, the words offered as the search.
    virtual runtime::Task<std::optional<QUuid>> videoEditorWantsOverlay(VideoEditorViewController& editor,
                                                                        std::optional<QString> suggestion) = 0;
    // A new picture made for the words.
    virtual runtime::Task<std::optional<QUuid>> videoEditorWantsDrawnOverlay(VideoEditorViewController& editor,
                                                                             QString suggestion) = 0;
    // Footage to lay over the edit.
    virtual runtime::Task<std::optional<YDVideoEditModel::EditorSource>> videoEditorWantsVideo(
        VideoEditorViewController& editor) = 0;
    // The new take or footage for a clip, and where it starts.
    virtual runtime::Task<std::optional<ClipReplacementPick>> videoEditorReplace(VideoEditorViewController& editor,
                                                                                 ClipReplacement replacement) = 0;
    virtual void videoEditorDidTapTitle(VideoEditorViewController& editor) = 0;
    virtual void videoEditorWantsFeedback(VideoEditorViewController& editor, EditorFeedbackMoment moment) = 0;
    virtual void videoEditorWantsRecut(VideoEditorViewController& editor) = 0;
    // Once, when the editor first has its media and shows the edit.
    virtual void videoEditorDidOpen(VideoEditorViewController& editor) = 0;
    // The marks to apply (maybe none found); none when nothing is to be applied.
    virtual runtime::Task<std::optional<std::vector<YDVideoEditModel::EmphasisMark>>> videoEditorWantsEmphasis(
        VideoEditorViewController& editor, std::vector<YDVideoEditModel::EmphasisWord> words,
        std::function<void(EmphasisProgress)> progress) = 0;
    // The id of a newly imported caption font; by default none at once.
    virtual runtime::Task<std::optional<QUuid>> videoEditorWantsFontImport(VideoEditorViewController& editor);
    // The look and its name, cut to 60 characters.
    virtual void videoEditorSaveLook(VideoEditorViewController& editor, const YDVideoEditModel::CaptionLook& look,
                                     const QString& name) = 0;
    virtual void videoEditorMakeLookDefault(VideoEditorViewController& editor,
                                            const YDVideoEditModel::CaptionLook& look) = 0;
    virtual runtime::Task<EditorOriginalsAnswer> videoEditorWantsOriginals(VideoEditorViewController& editor,
                                                                           QSet<QUuid> sources,
                                                                           EditorOriginalsMoment moment) = 0;
};

} // namespace YDVideoEditor
