// Saves an edit's draft over and over and is killed while it does:
// `helper <folder> <point> <fd>`.
//   "saving": saves version 1 and waits for it to be on disk, says "reached", then keeps
//             saving newer versions until it is killed.
//   "editing": opens an edit (version 4) in an editor host, reports a changed project as
//              the editor does, waits for the draft to be on disk, says "reached" and
//              waits to be killed.

#include "YDAutoEdits/host/EditorHostOpening.h"
#include "YDAutoEdits/models/EditDrafts.h"
#include "YDAutoEdits/tests/EditorHostFakes.h"

#include "platform/runtime/testing/CrashChild.h"
#include "platform/runtime/testing/EventLoop.h"

#include <QCoreApplication>

#include <cstdlib>
#include <string>

using namespace YDAutoEdits;

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    QCoreApplication application(argc, argv);
    runtime::test::setParentFd(std::atoi(argv[3]));
    if (std::string(argv[2]) == "editing") {
        auto drafts = std::make_shared<EditDraftStore>(QString::fromLocal8Bit(argv[1]));
        auto documents = std::make_shared<test::ScriptedDocuments>();
        documents->readEdit.id = QStringLiteral("5f0c3a52-8d0e-4c43-9f4e-6a1d2b3c4d5e");
        documents->readEdit.state = EditState::ready;
        documents->readEdit.version = 4;
        documents->readEdit.document = EditDocument{YDVideoEditModel::EditProject()};
        EditorHostViewModel::Dependencies deps;
        deps.edits = documents;
        deps.drafts = drafts;
        deps.now = [] { return QDateTime::fromSecsSinceEpoch(1'740'000'000, Qt::UTC); };
        auto model = std::make_shared<EditorHostViewModel>(documents->readEdit.id, deps,
                                                           std::make_shared<test::RecordingRouter>());
        model->load = editorHostOpening(model);
        model->start();
        if (!runtime::test::runUntil(
                [&] { return model->state.value().phase.kind == EditorHostViewModel::Phase::Kind::ready; }))
            return 3;
        YDVideoEditModel::EditProject changed;
        changed.aspect = YDVideoEditModel::EditAspect::ratio4x5;
        model->draftChanged(changed);
        drafts->waitForWrites();
        runtime::test::tellParent("reached");
        for (;;)
            runtime::test::drainEvents();
    }
    if (std::string(argv[2]) != "saving")
        return 2;

    EditDraftStore store(QString::fromLocal8Bit(argv[1]));
    const QString id = QStringLiteral("5F0C3A52-8D0E-4C43-9F4E-6A1D2B3C4D5E");
    const QDateTime changedAt = QDateTime::fromSecsSinceEpoch(1'740'000'000, Qt::UTC);
    YDVideoEditModel::EditProject project;
    project.aspect = YDVideoEditModel::EditAspect::ratio1x1;
    store.save(EditDraft{id, 1, changedAt, project});
    store.waitForWrites();
    runtime::test::tellParent("reached");
    for (std::int64_t version = 2;; ++version) {
        project.jlCuts = version % 2 == 0;
        store.save(EditDraft{id, version, changedAt, project});
        if (version % 8 == 0)
            store.waitForWrites();
    }
}
