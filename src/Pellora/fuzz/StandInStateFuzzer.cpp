// Feeds arbitrary bytes to the stand-in service's reader of the state it keeps between
// runs, as "state.json": it either restores the service or throws and leaves it as it
// was. Bytes named by the state come from a reader that knows one name (the SHA-256 of
// "part"), as a folder holding one file would. Findings: a crash, a sanitizer report, a
// hang; a refused state after which the service keeps another state than before; and a
// restored one whose kept state, restored again, is not kept the same (what was taken is
// what the service then holds).

#include "Pellora/testing/AppStandIn.h"
#include "platform/runtime/testing/ScratchFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

[[noreturn]] void finding(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// What the service keeps now, as the text of its "state.json" (the bytes it names are
// named by their digests, so equal texts hold equal bytes).
QByteArray kept(const Pellora::testing::AppStandIn& service)
{
    static const QString folder = runtime::test::scratchPath(QStringLiteral("kept"));
    service.saveState(folder);
    QFile file(QDir(folder).filePath(QStringLiteral("state.json")));
    if (!file.open(QIODevice::ReadOnly))
        finding("the kept state cannot be read back");
    return file.readAll();
}

std::optional<std::string> onePart(const std::string& name)
{
    if (name == "37a680133bd09342f934afb8dd2c7d9e1b624da5f35e3a38adb103e37c055ed1")
        return std::string("part");
    return std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Pellora::testing::AppStandIn service;
    // Each input meets the service as it starts, so that whatever a state changes shows.
    static const QString fresh = [] {
        const QString folder = runtime::test::scratchPath(QStringLiteral("fresh"));
        service.saveState(folder);
        return folder;
    }();
    if (!service.restoreState(fresh))
        finding("the service's own first state is gone");
    const QByteArray state(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray before = kept(service);
    try {
        service.restoreState(state, onePart);
    } catch (const std::exception&) {
        if (kept(service) != before)
            finding("a refused state changed the service");
        return 0;
    }
    const QByteArray restored = kept(service);
    try {
        service.restoreState(restored, onePart);
    } catch (const std::exception&) {
        finding("the state a restored service keeps is refused");
    }
    if (kept(service) != restored)
        finding("the state a restored service keeps restores to another");
    return 0;
}
