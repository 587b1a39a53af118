#pragma once
// A delegate for tests of the editor: records every call in order (the member's name
// and its arguments), and answers the asking members from fields a test sets first.
// A save fails when `saveError` is set (EditorSaveStopped, say). Main thread.
//
//     auto host = std::make_shared<RecordingVideoEditorDelegate>();
//     editor->delegate = host;
//     host->sources = {source};
//     ... the editor asks ...
//     EXPECT_EQ(host->names(), (QStringList{"videoEditorWantsSources"}));

#include "YDVideoEditor/host/VideoEditorDelegate.h"

#include <QStringList>
#include <exception>
#include <vector>

namespace YDVideoEditor::testing {

class RecordingVideoEditorDelegate : public VideoEditorDelegate {
public:
    struct Call {
        QString name;
        std::optional<YDVideoEditModel::EditProject> project;
        std::optional<YDVideoEditModel::ExportSettings> settings;
        std::optional<QString> text;
        std::optional<ClipReplacement> replacement;
        std::optional<EditorFeedbackMoment> moment;
        std::optional<YDVideoEditModel::CaptionLook> look;
        QSet<QUuid> sources;
        std::optional<EditorOriginalsMoment> originalsMoment;
        std::vector<YDVideoEditModel::EmphasisWord> words;
    };

    // Answers.
    std::exception_ptr saveError;
    std::vector<YDVideoEditModel::EditorSource> sources;
    std::optional<QUuid> overlay;
    std::optional<QUuid> drawnOverlay;
    std::optional<YDVideoEditModel::EditorSource> video;
    std::optional<ClipReplacementPick> replacementPick;
    std::optional<std::vector<YDVideoEditModel::EmphasisMark>> marks;
    std::vector<EmphasisProgress> emphasisProgress;
    std::optional<QUuid> importedFont;
    EditorOriginalsAnswer originalsAnswer = EditorOriginalsAnswer::export_;

    const std::vector<Call>& calls() const { return calls_; }
    QStringList names() const;
    void clear() { calls_.clear(); }

    runtime::Task<void> videoEditorSave(VideoEditorViewController& editor, YDVideoEditModel::EditProject project) override;
    void videoEditorDidDiscardChanges(VideoEditorViewController& editor) override;
    void videoEditorDraftChanged(VideoEditorViewController& editor,
                                 const std::optional<YDVideoEditModel::EditProject>& draft) override;
    void videoEditorDidRequestExport(VideoEditorViewController& editor, const YDVideoEditModel::EditProject& project,
                                     const YDVideoEditModel::ExportSettings& settings) override;
    void videoEditorWantsExportCancelled(VideoEditorViewController& editor) override;
    void videoEditorWantsExportShown(VideoEditorViewController& editor) override;
    void videoEditorDidClose(VideoEditorViewController& editor) override;
    runtime::Task<std::vector<YDVideoEditModel::EditorSource>> videoEditorWantsSources(
        VideoEditorViewController& editor) override;
    runtime::Task<std::optional<QUuid>> videoEditorWantsOverlay(VideoEditorViewController& editor,
                                                                std::optional<QString> suggestion) override;
    runtime::Task<std::optional<QUuid>> videoEditorWantsDrawnOverlay(VideoEditorViewController& editor,
                                                                     QString suggestion) override;
    runtime::Task<std::optional<YDVideoEditModel::EditorSource>> videoEditorWantsVideo(
        VideoEditorViewController& editor) override;
    runtime::Task<std::optional<ClipReplacementPick>> videoEditorReplace(VideoEditorViewController& editor,
                                                                         ClipReplacement replacement) override;
    void videoEditorDidTapTitle(VideoEditorViewController& editor) override;
    void videoEditorWantsFeedback(VideoEditorViewController& editor, EditorFeedbackMoment moment) override;
    void videoEditorWantsRecut(VideoEditorViewController& editor) override;
    void videoEditorDidOpen(VideoEditorViewController& editor) override;
    runtime::Task<std::optional<std::vector<YDVideoEditModel::EmphasisMark>>> videoEditorWantsEmphasis(
        VideoEditorViewController& editor, std::vector<YDVideoEditModel::EmphasisWord> words,
        std::function<void(EmphasisProgress)> progress) override;
    runtime::Task<std::optional<QUuid>> videoEditorWantsFontImport(VideoEditorViewController& editor) override;
    void videoEditorSaveLook(VideoEditorViewController& editor, const YDVideoEditModel::CaptionLook& look,
                             const QString& name) override;
    void videoEditorMakeLookDefault(VideoEditorViewController& editor,
                                    const YDVideoEditModel::CaptionLook& look) override;
    runtime::Task<EditorOriginalsAnswer> videoEditorWantsOriginals(VideoEditorViewController& editor,
                                                                   QSet<QUuid> sources,
                                                                   EditorOriginalsMoment moment) override;

private:
    Call& record(const char* name);
    std::vector<Call> calls_;
};

} // namespace YDVideoEditor::testing
