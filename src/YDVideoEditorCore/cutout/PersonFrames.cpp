#include "YDVideoEditorCore/cutout/PersonFrames.h"

#include <QFileInfo>

#include <charconv>
#include <string>

namespace YDVideoEditorCore {

namespace {

std::optional<std::int64_t> countIn(QStringView text)
{
    const std::string latin = text.toString().toStdString();
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(latin.data(), latin.data() + latin.size(), value);
    if (latin.empty() || error != std::errc() || end != latin.data() + latin.size())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<PersonFrames> PersonFrames::fromSegment(const CutoutSegment& segment)
{
    // The name without its extension (the text after the last dot).
    const QString name = segment.url.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QStringView stem = dot > 0 ? QStringView(name).left(dot) : QStringView(name);
    const auto parts = stem.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    if (parts.size() != 6)
        return std::nullopt;
    const auto counts = parts[5].split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (counts.size() != 2)
        return std::nullopt;
    const auto seen = countIn(counts[0]);
    const auto total = countIn(counts[1]);
    if (!seen || !total)
        return std::nullopt;
    return PersonFrames{*seen, *total};
}

} // namespace YDVideoEditorCore
