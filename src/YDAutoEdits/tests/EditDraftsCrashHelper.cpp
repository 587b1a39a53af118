// Saves an edit's draft over and over and is killed while it does:
// `helper <folder> <point> <fd>`.
//   "saving": saves version 1 and waits for it to be on disk, says "reached", then keeps
//             saving newer versions until it is killed.

#include "YDAutoEdits/EditDrafts.h"

#include "platform/runtime/testing/CrashChild.h"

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
