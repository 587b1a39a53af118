#include "YDVideoEditor/testing/RecordingVideoEditorDelegate.h"

namespace YDVideoEditor::testing {

RecordingVideoEditorDelegate::Call& RecordingVideoEditorDelegate::record(const char* name)
{
    calls_.push_back(Call{.name = QString::fromLatin1(name)});
    return calls_.back();
}

QStringList RecordingVideoEditorDelegate::names() const
{
    QStringList list;
    for (const Call& call : calls_)
        list << call.name;
    return list;
}

runtime::Task<void> RecordingVideoEditorDelegate::videoEditorSave(VideoEditorViewController&,
                                                                  YDVideoEditModel::EditProject project)
{
    record("videoEditorSave").project = project;
    if (saveError)
        std::rethrow_exception(saveError);
    co_return;
}

void RecordingVideoEditorDelegate::videoEditorDidDiscardChanges(VideoEditorViewController&)
{
    record("videoEditorDidDiscardChanges");
}

void RecordingVideoEditorDelegate::videoEditorDraftChanged(VideoEditorViewController&,
                                                           const std::optional<YDVideoEditModel::EditProject>& draft)
{
    record("videoEditorDraftChanged").project = draft;
}

void RecordingVideoEditorDelegate::videoEditorDidRequestExport(VideoEditorViewController&,
                                                               const YDVideoEditModel::EditProject& project,
                                                               const YDVideoEditModel::ExportSettings& settings)
{
    Call& call = record("videoEditorDidRequestExport");
    call.project = project;
    call.settings = settings;
}

void RecordingVideoEditorDelegate::videoEditorWantsExportCancelled(VideoEditorViewController&)
{
    record("videoEditorWantsExportCancelled");
}

void RecordingVideoEditorDelegate::videoEditorWantsExportShown(VideoEditorViewController&)
{
    record("videoEditorWantsExportShown");
}

void RecordingVideoEditorDelegate::videoEditorDidClose(VideoEditorViewController&) { record("videoEditorDidClose"); }

runtime::Task<std::vector<YDVideoEditModel::EditorSource>> RecordingVideoEditorDelegate::videoEditorWantsSources(
    VideoEditorViewController&)
{
    record("videoEditorWantsSources");
    co_return sources;
}

runtime::Task<std::optional<QUuid>> RecordingVideoEditorDelegate::videoEditorWantsOverlay(
    VideoEditorViewController&, std::optional<QString> suggestion)
{
    record("videoEditorWantsOverlay").text = suggestion;
    co_return overlay;
}

runtime::Task<std::optional<QUuid>> RecordingVideoEditorDelegate::videoEditorWantsDrawnOverlay(
    VideoEditorViewController&, QString suggestion)
{
    record("videoEditorWantsDrawnOverlay").text = suggestion;
    co_return drawnOverlay;
}

runtime::Task<std::optional<YDVideoEditModel::EditorSource>> RecordingVideoEditorDelegate::videoEditorWantsVideo(
    VideoEditorViewController&)
{
    record("videoEditorWantsVideo");
    co_return video;
}

runtime::Task<std::optional<ClipReplacementPick>> RecordingVideoEditorDelegate::videoEditorReplace(
    VideoEditorViewController&, ClipReplacement replacement)
{
    record("videoEditorReplace").replacement = replacement;
    co_return replacementPick;
}

void RecordingVideoEditorDelegate::videoEditorDidTapTitle(VideoEditorViewController&) { record("videoEditorDidTapTitle"); }

void RecordingVideoEditorDelegate::videoEditorWantsFeedback(VideoEditorViewController&, EditorFeedbackMoment moment)
{
    record("videoEditorWantsFeedback").moment = moment;
}

void RecordingVideoEditorDelegate::videoEditorWantsRecut(VideoEditorViewController&) { record("videoEditorWantsRecut"); }

void RecordingVideoEditorDelegate::videoEditorDidOpen(VideoEditorViewController&) { record("videoEditorDidOpen"); }

runtime::Task<std::optional<std::vector<YDVideoEditModel::EmphasisMark>>>
RecordingVideoEditorDelegate::videoEditorWantsEmphasis(VideoEditorViewController&,
                                                       std::vector<YDVideoEditModel::EmphasisWord> words,
                                                       std::function<void(EmphasisProgress)> progress)
{
    record("videoEditorWantsEmphasis").words = words;
    for (EmphasisProgress step : emphasisProgress) {
        if (progress)
            progress(step);
    }
    co_return marks;
}

runtime::Task<std::optional<QUuid>> RecordingVideoEditorDelegate::videoEditorWantsFontImport(VideoEditorViewController&)
{
    record("videoEditorWantsFontImport");
    co_return importedFont;
}

void RecordingVideoEditorDelegate::videoEditorSaveLook(VideoEditorViewController&,
                                                       const YDVideoEditModel::CaptionLook& look, const QString& name)
{
    Call& call = record("videoEditorSaveLook");
    call.look = look;
    call.text = name;
}

void RecordingVideoEditorDelegate::videoEditorMakeLookDefault(VideoEditorViewController&,
                                                              const YDVideoEditModel::CaptionLook& look)
{
    record("videoEditorMakeLookDefault").look = look;
}

runtime::Task<EditorOriginalsAnswer> RecordingVideoEditorDelegate::videoEditorWantsOriginals(
    VideoEditorViewController&, QSet<QUuid> sources, EditorOriginalsMoment moment)
{
    Call& call = record("videoEditorWantsOriginals");
    call.sources = sources;
    call.originalsMoment = moment;
    co_return originalsAnswer;
}

} // namespace YDVideoEditor::testing
