// A draft survives the process being killed in the middle of saving newer drafts: the
// next launch finds one whole draft, never a part of one.

#include "YDAutoEdits/host/EditorHostOpening.h"
#include "YDAutoEdits/models/EditDrafts.h"
#include "YDAutoEdits/tests/EditorHostFakes.h"

#include "platform/runtime/testing/CrashChild.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace runtime::test;

// The helper's "saving" mode puts version 1 on disk before it says "reached", then saves without
// end, so the kill can land inside a write. Three runs give it three chances to land at a
// different moment.
TEST(EditDraftsCrash, AKillWhileSavingLeavesAWholeDraft)
{
    const QString folder = scratchPath(QStringLiteral("EditDrafts"));
    for (int run = 0; run < 3; ++run) {
        // Each run starts without a folder, so a draft left by the run before cannot make this one
        // pass.
        QDir(folder).removeRecursively();
        ASSERT_TRUE(killAtPoint(EDIT_DRAFTS_CRASH_HELPER, folder, "saving")) << run;

        YDAutoEdits::EditDraftStore reopened(folder);
        // The helper saved under an id in capitals and this asks in small letters: the lookup
        // ignores case, while editId comes back as it was saved.
        const auto draft = reopened.draft(QStringLiteral("5f0c3a52-8d0e-4c43-9f4e-6a1d2b3c4d5e"));
        ASSERT_TRUE(draft) << run;
        EXPECT_EQ(draft->editId, QStringLiteral("5F0C3A52-8D0E-4C43-9F4E-6A1D2B3C4D5E"));
        EXPECT_GE(draft->baseVersion, 1);
        EXPECT_EQ(draft->project.aspect, YDVideoEditModel::EditAspect::ratio1x1);
        // The helper ties jlCuts to the version from 2 on: version 6 has it on, version 7 off.
        // Version 1 keeps the project's default, which is on. A draft mixing two saves could break
        // this pairing.
        EXPECT_EQ(draft->project.jlCuts, draft->baseVersion == 1 || draft->baseVersion % 2 == 0) << run;
    }
}

namespace {

using YDAutoEdits::EditorHostViewModel;

// Opens the edit the helper had open, now at `version` with `document` on the service.
struct Reopening {
    std::shared_ptr<YDAutoEdits::EditDraftStore> drafts;
    std::shared_ptr<YDAutoEdits::test::RecordingRouter> router = std::make_shared<YDAutoEdits::test::RecordingRouter>();
    std::shared_ptr<EditorHostViewModel> model;

    // Returns once the model is ready, so a test can look at the router and the model's state
    // straight away.
    Reopening(const QString& folder, std::int64_t version, const YDVideoEditModel::EditProject& document)
        : drafts(std::make_shared<YDAutoEdits::EditDraftStore>(folder))
    {
        auto documents = std::make_shared<YDAutoEdits::test::ScriptedDocuments>();
        documents->readEdit.id = QStringLiteral("5f0c3a52-8d0e-4c43-9f4e-6a1d2b3c4d5e");
        documents->readEdit.state = YDAutoEdits::EditState::ready;
        documents->readEdit.version = version;
        documents->readEdit.document = YDAutoEdits::EditDocument{document};
        EditorHostViewModel::Dependencies deps;
        deps.edits = documents;
        deps.drafts = drafts;
        model = std::make_shared<EditorHostViewModel>(documents->readEdit.id, deps, router);
        model->load = YDAutoEdits::editorHostOpening(model);
        model->start();
        // gtest's fatal assertions do not work in a constructor, so a model that never gets ready
        // is recorded as a failure and the test goes on.
        EXPECT_TRUE(runUntil([&] { return model->state.value().phase.kind == EditorHostViewModel::Phase::Kind::ready; }));
    }
};

} // namespace

TEST(EditDraftsCrash, AnEditorKilledWithUnsavedChangesOffersThemAtTheNextOpening)
{
    const QString folder = scratchPath(QStringLiteral("EditDraftsHost"));
    YDVideoEditModel::EditProject changed;
    changed.aspect = YDVideoEditModel::EditAspect::ratio4x5;
    struct Case {
        const char* name;
        std::int64_t version;
        YDVideoEditModel::EditProject document;
        bool asked;
        bool changedSince;
    };
    // The helper's draft is based on version 4 and holds a 4x5 project. Version 5 with another
    // document means someone saved in between, so the question is asked with changedSince true.
    // Version 5 with an equal document leaves nothing to restore.
    const Case cases[] = {
        {"the same version", 4, YDVideoEditModel::EditProject(), true, false},
        {"saved elsewhere since", 5, YDVideoEditModel::EditProject(), true, true},
        {"the document already holds the changes", 5, changed, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder).removeRecursively();
        ASSERT_TRUE(killAtPoint(EDIT_DRAFTS_CRASH_HELPER, folder, "editing"));

        Reopening reopening(folder, c.version, c.document);
        const auto& asked = reopening.router->restoreAsked;
        if (!c.asked) {
            EXPECT_TRUE(asked.empty());
            EXPECT_FALSE(reopening.drafts->draft(QStringLiteral("5f0c3a52-8d0e-4c43-9f4e-6a1d2b3c4d5e")))
                << "a draft equal to the document goes without asking";
            continue;
        }
        ASSERT_EQ(asked.size(), 1u);
        // This is the helper's fixed clock, so the time offered is that of the change, not of the
        // reopening.
        EXPECT_EQ(asked[0].first, QDateTime::fromSecsSinceEpoch(1'740'000'000, Qt::UTC));
        EXPECT_EQ(asked[0].second, c.changedSince);
        const auto setup = reopening.model->state.value().phase.setup;
        ASSERT_TRUE(setup);
        EXPECT_EQ(setup->project.aspect, YDVideoEditModel::EditAspect::ratio4x5) << "restored";
        // The restored project goes into `project` only; savedProject stays what the service
        // holds, so the two differ and the change can still be told from what is saved.
        EXPECT_EQ(setup->savedProject, c.document);
    }
}
