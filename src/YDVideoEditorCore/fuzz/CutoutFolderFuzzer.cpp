// Feeds arbitrary file names to the cutout folder: each line of the input is one name.
// Every name is parsed on its own (a parsed name must name a segment whose start is
// below its end and whose counts, if any, read back); then the names are made as files
// in a scratch folder, listed, covered and pruned there. A crash, a sanitizer report or
// an exception is a finding.

#include "YDVideoEditorCore/cutout/CutoutMaker.h"
#include "YDVideoEditorCore/cutout/PersonFrames.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace YDVideoEditorCore;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir scratch;
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QUrl folder = QUrl::fromLocalFile(scratch.path());
    std::vector<CutoutSegment> parsed;
    QStringList made;
    for (const QByteArray& line : input.split('\n')) {
        const QString name = QString::fromUtf8(line);
        if (const auto segment = CutoutMaker::parseSegment(QUrl::fromLocalFile(QStringLiteral("/c/") + name))) {
            if (!(segment->start < segment->end)) {
                std::fprintf(stderr, "a segment that does not run forward\n");
                std::abort();
            }
            PersonFrames::fromSegment(*segment);
            parsed.push_back(*segment);
        }
        // Names a file system takes: one component, not too long.
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QChar(0)) || name == QLatin1String(".") ||
            name == QLatin1String("..") || line.size() > 200 || made.size() >= 32)
            continue;
        QFile file(QDir(scratch.path()).filePath(name));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(line.left(16));
            made.push_back(file.fileName());
        }
    }
    for (const CutoutSegment& segment : parsed) {
        const CutoutRequest request(segment.source, {segment.start, segment.end}, segment.method);
        const auto listed = CutoutMaker::segments(folder, request, segment.fingerprint);
        const auto missing = CutoutMaker::missingRanges(listed, segment.start, segment.end);
        for (std::size_t i = 0; i < missing.size(); ++i) {
            if (!(missing[i].first < missing[i].second) || (i > 0 && missing[i].first < missing[i - 1].second)) {
                std::fprintf(stderr, "missing stretches out of order\n");
                std::abort();
            }
        }
        CutoutMaker::checkPersonFrames({});
        CutoutMaker::prune(folder, request, 8);
    }
    CutoutMaker::removePartials(folder);
    for (const QString& path : made)
        QFile::remove(path);
    return 0;
}
