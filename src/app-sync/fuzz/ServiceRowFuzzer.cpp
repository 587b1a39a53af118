// Feeds arbitrary bytes to the library's readers of service rows: the bytes are read as
// one row of the sync feed, screened by its domain (may the engine keep a copy?) and
// handed to it inside a write that is then rolled back. A row either fails to read, is remembered as unreadable, or is
// stored under a lower-case id; anything else (a crash, a sanitizer report, a database
// error, another exception) is a finding. So is a row's fields read from their tree
// differing from the same fields read from the tree's JSON, for any domain's fields.

#include "app-sync/LibraryDatabase.h"
#include "app-sync/PelloraLibraryDomains.h"
#include "app-sync/testing/RowFieldsReadings.h"
#include "platform/json/Json.h"
#include "platform/sql/DatabasePool.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

struct RolledBack {};

struct Library {
    QTemporaryDir folder;
    std::shared_ptr<sql::DatabasePool> pool;
    YDSync::SyncDomains domains = AppSync::libraryDomains(std::make_shared<AppSync::PelloraSyncAnswers>());

    Library()
    {
        pool = sql::DatabasePool::open(folder.filePath(QStringLiteral("library.sqlite")));
        AppSync::openLibraryDatabase(*pool);
    }
};

Library& library()
{
    static Library instance;
    return instance;
}

[[noreturn]] void finding(const char* what)
{
    std::fprintf(stderr, "service row: %s\n", what);
    std::abort();
}

// Every domain's fields read from the row's tree, as the domains read them, and through
// the tree's JSON: a different value or error is a finding.
void compareEveryDomainsReading(const YDSync::SyncJSON& fields)
{
    for (const char* domain :
         {"project", "video_folder", "tag", "clip_tag", "clip", "edit", "overlay", "account_settings"}) {
        const auto reading = AppSync::testing::compareRowFieldsReadings(QString::fromLatin1(domain), fields);
        if (reading && reading->difference) {
            std::fprintf(stderr, "%s: %s\n", domain, reading->difference->c_str());
            finding("fields read differently from their tree");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    library();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    YDSync::SyncRow row;
    try {
        row = YDSync::SyncRow::fromJson(json::parse(bytes));
    } catch (const json::DecodingError&) {
        return 0;
    }
    if (row.fields)
        compareEveryDomainsReading(*row.fields);
    try {
        library().pool->writeSync([&](sql::Connection& db) {
            for (const auto& domain : library().domains)
                if (domain->name() == row.domain) {
                    (void)domain->keepsServerCopy(row);
                    domain->apply(YDSync::SyncDomainResult{.rows = {row}}, db);
                }
            throw RolledBack();
        });
    } catch (const RolledBack&) {
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        finding("a readable row failed to apply");
    }
    return 0;
}
