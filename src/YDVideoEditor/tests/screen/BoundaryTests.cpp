#include "EditorFixture.h"
#include "YDVideoEditor/screen/VideoEditorViewController.h"
#include "YDVideoEditor/testing/FakeDialogs.h"
#include "YDVideoEditor/testing/RecordingVideoEditorDelegate.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

namespace YDVideoEditor {
namespace {

// The constructor takes its arguments by position, and many are bare nulls or empty braces, so a
// new parameter must be matched here in the same place.
VideoEditorConfiguration makeConfiguration(std::shared_ptr<YDPresentationUI::YDDialogs> dialogs = nullptr)
{
    return VideoEditorConfiguration(QStringLiteral("Edit"), YDVideoEditModel::EditProject{}, {}, nullptr, nullptr,
                                    VideoEditorAppearance::standard(test::testAccent()),
                                    YDVideoEditModel::VideoEditorFeatures{}, {}, std::nullopt, {}, nullptr, nullptr,
                                    nullptr, nullptr, nullptr, std::nullopt, std::move(dialogs), nullptr);
}

TEST(VideoEditorConfigurationTest, TheConstructorLeavesTheOtherNineAtTheirDefaults)
{
    const auto configuration = makeConfiguration();
    EXPECT_FALSE(configuration.overlayLibraryIsEmpty);
    EXPECT_TRUE(configuration.unmatchedImages.empty());
    EXPECT_FALSE(configuration.cloudCopies);
    EXPECT_FALSE(configuration.exportDestination);
    // The cast yields null for a missing object as well as for another type, so this checks both
    // that haptics are set and which kind they are.
    EXPECT_TRUE(std::dynamic_pointer_cast<YDVideoEditorCore::SystemVideoHaptics>(configuration.haptics));
    EXPECT_EQ(configuration.deviceWords, YDPlatformInterface::DeviceWords::iPhone);
    EXPECT_EQ(configuration.topBarLeadingInset, 0);
    EXPECT_TRUE(configuration.keyCommands.empty());
    EXPECT_TRUE(configuration.hiddenFeatures.isEmpty());
}

TEST(VideoEditorConfigurationTest, EffectiveFeaturesLeaveOutTheHiddenOnes)
{
    auto configuration = makeConfiguration();
    // Two features on and one of them hidden must leave just captions; the features field itself
    // keeps both.
    configuration.features = YDVideoEditModel::VideoEditorFeatures::captions | YDVideoEditModel::VideoEditorFeatures::captionStyles;
    configuration.hiddenFeatures = YDVideoEditModel::VideoEditorFeatures::captionStyles;
    EXPECT_EQ(configuration.effectiveFeatures(), YDVideoEditModel::VideoEditorFeatures::captions);
}

TEST(VideoEditorDelegateTest, FontImportAnswersNoneByDefaultAndTheRecorderAnswersWhatItIsGiven)
{
    // Deriving from the recorder supplies the rest of the delegate's methods, while the qualified
    // call below skips virtual dispatch and reaches the base class's own answer.
    struct Minimal : testing::RecordingVideoEditorDelegate {
        runtime::Task<std::optional<QUuid>> videoEditorWantsFontImport(VideoEditorViewController& editor) override
        {
            return VideoEditorDelegate::videoEditorWantsFontImport(editor);
        }
    };
    VideoEditorViewController editor(makeConfiguration());
    Minimal host;
    EXPECT_EQ(runtime::test::runTask([&] { return host.videoEditorWantsFontImport(editor); }), std::nullopt);

    testing::RecordingVideoEditorDelegate recorder;
    // The answers must be in place before the calls that return them.
    recorder.overlay = QUuid::createUuid();
    recorder.emphasisProgress = {EmphasisProgress::asking, EmphasisProgress::finding};
    std::vector<EmphasisProgress> progress;
    EXPECT_EQ(runtime::test::runTask([&] { return recorder.videoEditorWantsOverlay(editor, QStringLiteral("a dog")); }),
              recorder.overlay);
    runtime::test::runTask([&] {
        return recorder.videoEditorWantsEmphasis(editor, {}, [&](EmphasisProgress step) { progress.push_back(step); });
    });
    // The save is the last call because it throws. The names checked below still include it, so a
    // call is recorded even when it fails.
    recorder.saveError = std::make_exception_ptr(EditorSaveStopped());
    EXPECT_THROW(runtime::test::runTask([&] { return recorder.videoEditorSave(editor, YDVideoEditModel::EditProject{}); }),
                 EditorSaveStopped);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments. The names come in call order, and the font import is absent because it went to
    // the separate host object.
    EXPECT_EQ(recorder.names(), (QStringList{"videoEditorWantsOverlay", "videoEditorWantsEmphasis", "videoEditorSave"}));
    EXPECT_EQ(recorder.calls().front().text, QStringLiteral("a dog"));
    EXPECT_EQ(progress, recorder.emphasisProgress);
}

TEST(FakeDialogsTest, RecordsAlertsAndAnswersByIdentifier)
{
    auto dialogs = std::make_shared<testing::FakeDialogs>();
    QStringList chosen;
    YDPresentationUI::YDAlert alert;
    alert.accessibilityIdentifier = QStringLiteral("editor.close");
    alert.actions.push_back({QStringLiteral("Discard changes"), YDPresentationUI::YDAlert::Role::destructive,
                             QStringLiteral("editor.close.discard"),
                             YDPresentationUI::YDAlert::Action::Run{[&] { chosen << "discard"; }}});
    // The caller owns the returned controller, hence the unique_ptr. The alert's identifier
    // becomes its object name.
    std::unique_ptr<ui::ViewController> controller(dialogs->controller(alert));
    EXPECT_EQ(controller->objectName(), QStringLiteral("editor.close"));
    EXPECT_TRUE(dialogs->answer(QStringLiteral("editor.close.discard")));
    // An identifier that no action carries returns false and runs nothing, so chosen still holds
    // one entry.
    EXPECT_FALSE(dialogs->answer(QStringLiteral("editor.close.save")));
    EXPECT_EQ(chosen, QStringList{"discard"});
}

TEST(EditorKeyCommandTest, CommandsRoundTripTheirTexts)
{
    // Relies on closePanel having the highest value and on the values running from 0 without gaps;
    // a command added after it would not be visited.
    for (int i = 0; i <= int(EditorCommand::closePanel); ++i)
        EXPECT_EQ(editorCommandFromRawValue(rawValue(EditorCommand(i))), EditorCommand(i));
    // The trailing underscore only avoids the C++ keyword and is not part of the text. Matching is
    // case-sensitive, so "Delete" finds no command.
    EXPECT_EQ(rawValue(EditorCommand::delete_), QStringLiteral("delete"));
    EXPECT_EQ(rawValue(EditorCommand::export_), QStringLiteral("export"));
    EXPECT_FALSE(editorCommandFromRawValue(QStringLiteral("Delete")));
}

} // namespace
} // namespace YDVideoEditor
