// Feeds arbitrary bytes to the library's readers of service rows: the bytes are read as
// one row of the sync feed and handed to every library domain inside a write that is
// then rolled back. A row either fails to read, is remembered as unreadable, or is
// stored under a lower-case id; anything else (a crash, a sanitizer report, a database
// error, another exception) is a finding. So is a row's fields read from their tree
// differing from the same fields read from the tree's JSON, for any domain's fields.

#include "app-sync/LibraryDatabase.h"
#include "app-sync/PelloraLibraryDomains.h"
#include "platform/json/Json.h"
#include "platform/sql/DatabasePool.h"
#include "service-contract/PelloraAPIContract/SyncDomainSchemas.h"
#include "service-contract/SchemaCoding/TreeDecoding.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <typeinfo>

namespace {

struct RolledBack {};

struct Library {
    QTemporaryDir folder;
    std::shared_ptr<sql::DatabasePool> pool;
    YDSync::SyncDomains domains = AppSync::libraryDomains(std::make_shared<AppSync::PelloraSyncAnswers>());

    Library()
    {
        pool = sql::DatabasePool::open(folder.filePath(QStringLiteral("library.sqlite")));
        AppSync::libraryMigrator().migrate(*pool);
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

// Reads `fields` as `Fields` from the tree (as the domains do) and through the tree's
// JSON; a different value or error is a finding. (The fuzzer links the library only, so
// the tests' helper for this is not at hand.)
template <class Fields>
void compareReadings(const YDSync::SyncJSON& fields)
{
    std::optional<Fields> throughJson, fromTree;
    std::string jsonError, treeError;
    try {
        throughJson = SchemaCoding::decode<Fields>(fields.toJson());
    } catch (const std::exception& error) {
        jsonError = typeid(error).name() + std::string(": ") + error.what();
    }
    try {
        fromTree = SchemaCoding::decodeTree<Fields>(fields, json::Numbers::integers);
    } catch (const std::exception& error) {
        treeError = typeid(error).name() + std::string(": ") + error.what();
    }
    if (treeError == jsonError && (!fromTree || !throughJson || SchemaCoding::equal(*fromTree, *throughJson)))
        return;
    std::fprintf(stderr, "from the tree: %s\nthrough JSON: %s\n", treeError.c_str(), jsonError.c_str());
    finding("fields read differently from their tree");
}

void compareEveryDomainsReading(const YDSync::SyncJSON& fields)
{
    namespace Schemas = PelloraAPIContract::Components::Schemas;
    compareReadings<Schemas::ProjectSyncRowFields>(fields);
    compareReadings<Schemas::VideoFolderSyncRowFields>(fields);
    compareReadings<Schemas::TagSyncRowFields>(fields);
    compareReadings<Schemas::ClipTagSyncRowFields>(fields);
    compareReadings<Schemas::ClipSyncRowFields>(fields);
    compareReadings<Schemas::EditSyncRowFields>(fields);
    compareReadings<Schemas::OverlaySyncRowFields>(fields);
    compareReadings<Schemas::AccountSettingsSyncRowFields>(fields);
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
                if (domain->name() == row.domain)
                    domain->apply(YDSync::SyncDomainResult{.rows = {row}}, db);
            throw RolledBack();
        });
    } catch (const RolledBack&) {
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        finding("a readable row failed to apply");
    }
    return 0;
}
