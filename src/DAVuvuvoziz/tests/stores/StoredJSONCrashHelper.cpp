// Saves state files until the crash test kills it: `helper <path> <point> <fd>`.
//   "saving": says "reached", then saves two large documents in turn, forever.
//   "complete": saves the small document once, says "done" and exits.

#include "DAVuvuvoziz/testing/StoredDocument.h"
#include "platform/runtime/testing/CrashChild.h"

#include <QCoreApplication>

#include <cstdlib>
#include <string>

using DAVuvuvoziz::StoredJSON;
using DAVuvuvoziz::test::StoredDocument;
using DAVuvuvoziz::test::storedDocument;

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    QCoreApplication application(argc, argv);
    runtime::test::setParentFd(std::atoi(argv[3]));
    const StoredJSON<StoredDocument> file(QString::fromLocal8Bit(argv[1]));
    const std::string point = argv[2];
    if (point == "complete") {
        file.save(storedDocument(1));
        runtime::test::tellParent("done");
        return 0;
    }
    const StoredDocument first = storedDocument(20'000, QStringLiteral("first-"));
    const StoredDocument second = storedDocument(20'000, QStringLiteral("second-"));
    runtime::test::tellParent("reached");
    for (;;) {
        file.save(first);
        file.save(second);
    }
}
