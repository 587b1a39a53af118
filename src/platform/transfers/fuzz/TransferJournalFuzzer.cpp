// Feeds arbitrary bytes to the journal's readers: the bytes are split at 0x1F into the
// columns of one row, which is written into a journal file as another program could
// have, and then read back as an unfinished task; the whole input is also read as the
// header list. A row is either dropped or read into an entry whose kind and channel are
// known, whose URL is valid and whose header fields cannot break a request's framing;
// anything else (a crash, a sanitizer report, an exception) is a finding.

#include "platform/sql/Connection.h"
#include "platform/transfers/TransferJournal.h"

#include <QByteArray>
#include <QList>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

struct Journal {
    QTemporaryDir folder;
    std::unique_ptr<transfers::TransferJournal> journal;
    std::unique_ptr<sql::Connection> raw;

    Journal()
    {
        const QString path = folder.filePath(QStringLiteral("transfers.sqlite"));
        journal = transfers::TransferJournal::open(path);
        raw = sql::Connection::open(path);
    }
};

Journal& shared()
{
    static Journal instance;
    return instance;
}

bool framed(const QByteArray& text) { return !text.contains('\r') && !text.contains('\n') && !text.contains('\0'); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const auto headers = transfers::decodeHeaders(input)) {
        for (const auto& [name, value] : *headers)
            if (name.isEmpty() || !framed(name) || !framed(value))
                std::abort();
    }

    QList<QByteArray> columns = input.split('\x1f');
    while (columns.size() < 8)
        columns.push_back({});
    auto& journal = shared();
    journal.raw->execute(QStringLiteral("DELETE FROM transferTask"));
    journal.raw->execute(
        QStringLiteral("INSERT INTO transferTask (kind, channel, description, url, method, headers, file, highPriority) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {QString::fromUtf8(columns[0]), QString::fromUtf8(columns[1]), QString::fromUtf8(columns[2]),
         QString::fromUtf8(columns[3]), sql::Value::blob(columns[4]), sql::Value::blob(columns[5]),
         QString::fromUtf8(columns[6]), columns[7].size()});
    for (const auto& entry : journal.journal->unfinished()) {
        if (!entry.url.isValid() || !framed(entry.method))
            std::abort();
        if (entry.kind == transfers::TaskKind::upload && (entry.method.isEmpty() || entry.file.isEmpty()))
            std::abort();
        for (const auto& [name, value] : entry.headers)
            if (name.isEmpty() || !framed(name) || !framed(value))
                std::abort();
    }
    return 0;
}
