// A draft survives the process being killed in the middle of saving newer drafts: the
// next launch finds one whole draft, never a part of one.

#include "YDAutoEdits/EditDrafts.h"

#include "platform/runtime/testing/CrashChild.h"
#include "platform/runtime/testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace runtime::test;

TEST(EditDraftsCrash, AKillWhileSavingLeavesAWholeDraft)
{
    const QString folder = scratchPath(QStringLiteral("EditDrafts"));
    for (int run = 0; run < 3; ++run) {
        QDir(folder).removeRecursively();
        ASSERT_TRUE(killAtPoint(EDIT_DRAFTS_CRASH_HELPER, folder, "saving")) << run;

        YDAutoEdits::EditDraftStore reopened(folder);
        const auto draft = reopened.draft(QStringLiteral("5f0c3a52-8d0e-4c43-9f4e-6a1d2b3c4d5e"));
        ASSERT_TRUE(draft) << run;
        EXPECT_EQ(draft->editId, QStringLiteral("5F0C3A52-8D0E-4C43-9F4E-6A1D2B3C4D5E"));
        EXPECT_GE(draft->baseVersion, 1);
        EXPECT_EQ(draft->project.aspect, YDVideoEditModel::EditAspect::ratio1x1);
        EXPECT_EQ(draft->project.jlCuts, draft->baseVersion == 1 || draft->baseVersion % 2 == 0) << run;
    }
}
