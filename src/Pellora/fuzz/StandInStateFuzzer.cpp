// Feeds arbitrary bytes to the stand-in service's reader of the state it keeps between
// runs, as "state.json": it either restores the service or throws and leaves it as it
// was. Bytes named by the state come from a reader that knows one name (the SHA-256 of
// "part"), as a folder holding one file would. Anything else (a crash, a sanitizer
// report, a hang) is a finding.

#include "Pellora/testing/AppStandIn.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <exception>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Pellora::testing::AppStandIn service;
    const QByteArray state(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        service.restoreState(state, [](const std::string& name) -> std::optional<std::string> {
            if (name == "37a680133bd09342f934afb8dd2c7d9e1b624da5f35e3a38adb103e37c055ed1")
                return std::string("part");
            return std::nullopt;
        });
    } catch (const std::exception&) {
    }
    return 0;
}
