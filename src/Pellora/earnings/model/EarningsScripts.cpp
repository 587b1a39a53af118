/*
 * Turns script templates into texts to show, and decides which scripts are offered, how they are
 * grouped and which count as new. fill puts the values into a template and marks where each one
 * landed, as UTF-8 byte ranges with an exclusive end. quoted and opening take such a result and
 * return another whose marks still fit its text. markRanges comes last on that path, turning bytes
 * into the UTF-16 units QString counts in. No function changes its arguments.
 */
#include "Pellora/earnings/model/EarningsScripts.h"

#include "Pellora/earnings/model/EarningsFormats.h"
#include "Pellora/earnings/model/EarningsWording.h"
#include "platform/json/Graphemes.h"

#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>

namespace Pellora::EarningsScripts {

namespace {

constexpr char16_t openingQuote = u'\u201C';
constexpr char16_t closingQuote = u'\u201D';
// "“" is three bytes of UTF-8.
constexpr int openingQuoteBytes = 3;
const QString cityPlaceholder = QStringLiteral("{city}");

bool isLineSpace(char byte) { return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r'; }

bool insideMark(int position, const std::vector<ByteRange>& marks)
{
    // The end is exclusive: a mark from 5 to 14 holds byte 13 but not 14, so a full stop right
    // after a value can still end a sentence.
    for (const auto& mark : marks)
        if (position >= mark.start && position < mark.end)
            return true;
    return false;
}

// How many UTF-16 units the UTF-8 bytes [from, to) of `bytes` make.
int utf16Units(const QByteArray& bytes, int from, int to)
{
    int units = 0;
    for (int at = from; at < to; ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte
        // A lead byte of 0xF0 or more starts a four-byte character, which UTF-16 writes as a
        // surrogate pair. So "é" (two bytes) counts 1 and a four-byte emoji counts 2.
        units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

} // namespace

Filled Filled::quoted() const
{
    Filled result;
    result.text.reserve(text.size() + 2);
    result.text.append(openingQuote).append(text).append(closingQuote);
    result.marks.reserve(marks.size());
    // The opening quote moves every mark by three bytes, so 5 to 14 becomes 8 to 17. The closing
    // quote stands behind them all and moves none.
    for (const auto& mark : marks)
        result.marks.push_back({mark.start + openingQuoteBytes, mark.end + openingQuoteBytes});
    return result;
}

std::vector<PelloraUI::TextRange> Filled::markRanges() const
{
    std::vector<PelloraUI::TextRange> ranges;
    if (marks.empty())
        return ranges;
    const QByteArray bytes = text.toUtf8();
    ranges.reserve(marks.size());
    for (const auto& mark : marks) {
        // Clamping keeps the reads inside the text, and a mark that lies beyond it becomes an
        // empty range.
        const int start = std::clamp(mark.start, 0, int(bytes.size()));
        const int end = std::clamp(mark.end, start, int(bytes.size()));
        const int from = utf16Units(bytes, 0, start);
        // The second number is a length, not an end. In "Café Oslo" a mark on bytes 6 to 10
        // becomes start 5, length 4, because "é" takes two bytes but one unit.
        ranges.push_back({from, utf16Units(bytes, start, end)});
    }
    return ranges;
}

std::optional<QString> cleanCity(const QString& typed)
{
    const QString trimmed = typed.trimmed();
    // The first trim keeps leading spaces from using up the limit; the second removes a space the
    // cut may have left at the end. Cutting by graphemes never splits a letter from its accent.
    const QString kept = trimmed.left(json::graphemePrefixLength(trimmed, cityLimit)).trimmed();
    if (kept.isEmpty())
        return std::nullopt;
    return kept;
}

std::vector<Script> usableScripts(const std::vector<Script>& scripts, std::int64_t bonusPercent)
{
    // Below 1 percent there is no bonus to name, so scripts that mention it are left out.
    if (bonusPercent >= 1)
        return scripts;
    std::vector<Script> usable;
    for (const auto& script : scripts)
        if (!script.script.contains(QLatin1String("{bonus}")))
            usable.push_back(script);
    return usable;
}

Filled fill(const QString& templateText, const std::optional<QString>& city, const QString& code,
            std::int64_t bonusPercent)
{
    // What each placeholder's match (without its braces) is replaced with.
    struct Placeholder {
        QLatin1String name;
        QByteArray value;
    };
    const Placeholder placeholders[] = {
        {QLatin1String("city"), (city ? *city : EarningsWording::yourCityFallback()).toUtf8()},
        {QLatin1String("code"), code.toUtf8()},
        {QLatin1String("bonus"), QByteArray::number(static_cast<qlonglong>(bonusPercent)) + '%'},
    };

    Filled filled;
    QByteArray out;
    out.reserve(templateText.size() * 3 / 2 + 16);
    const QStringView source(templateText);
    qsizetype copiedUpTo = 0;
    for (qsizetype at = source.indexOf(u'{'); at >= 0; at = source.indexOf(u'{', at)) {
        const Placeholder* matched = nullptr;
        for (const auto& placeholder : placeholders) {
            const qsizetype length = placeholder.name.size();
            // The closing brace is read at at + 1 + length, so that index must exist: a template
            // ending in "{city" matches nothing.
            if (at + 1 + length < source.size() && source.sliced(at + 1, length) == placeholder.name
                && source[at + 1 + length] == u'}') {
                matched = &placeholder;
                break;
            }
        }
        if (!matched) {
            // The brace stays as ordinary text: copiedUpTo does not move, so it is copied with the
            // next literal stretch.
            ++at;
            continue;
        }
        out.append(source.sliced(copiedUpTo, at - copiedUpTo).toUtf8());
        const int start = int(out.size());
        out.append(matched->value);
        // With "Hi {city}!" and "Oslo", three bytes are out already, so the mark is 3 to 7, and at
        // moves from 3 to 9, the "!". The search goes on in the template, so braces inside a value
        // are never filled.
        filled.marks.push_back({start, int(out.size())});
        at += matched->name.size() + 2;
        copiedUpTo = at;
    }
    if (filled.marks.empty()) {
        filled.text = templateText;
        return filled;
    }
    out.append(source.sliced(copiedUpTo).toUtf8());
    filled.text = QString::fromUtf8(out);
    return filled;
}

Filled cityLine(const QString& templateText, const std::optional<QString>& city, const QString& code,
                std::int64_t bonusPercent)
{
    // Sentences are split before filling, so a full stop in the city's name cannot break the line.
    // The first sentence with the placeholder wins, else the first sentence, else the whole
    // template.
    const auto spans = EarningsFormats::sentences(templateText);
    QString line = templateText;
    if (!spans.empty()) {
        const auto* pick = &spans.front();
        for (const auto& span : spans)
            if (QStringView(templateText).sliced(span.start, span.length).contains(cityPlaceholder)) {
                pick = &span;
                break;
            }
        line = templateText.mid(pick->start, pick->length);
    }
    return fill(line.trimmed(), city, code, bonusPercent);
}

Filled opening(const Filled& filled, int sentences)
{
    int wanted = std::max(sentences, 1);
    const QByteArray bytes = filled.text.toUtf8();
    const int size = int(bytes.size());
    // Bytes are enough here, since every byte of a multi-byte UTF-8 character is 0x80 or higher
    // and cannot look like one of these marks.
    for (int at = 0; at < size; ++at) {
        const char byte = bytes[at];
        if (byte != '.' && byte != '!' && byte != '?')
            continue;
        if (at + 1 < size && !isLineSpace(bytes[at + 1]))
            continue; // a decimal point, or the first of two marks in a row
        if (insideMark(at, filled.marks))
            continue; // a full stop inside a filled value ("St. Louis")
        int rest = at + 1;
        while (rest < size && isLineSpace(bytes[rest]))
            ++rest;
        if (rest == size)
            return filled; // only white space follows: nothing to cut
        if (wanted > 1) {
            --wanted;
            continue;
        }
        // The ellipsis replaces a full stop but follows the other marks: "Come in. Sit." gives
        // "Come in…", and "Ready? Go." gives "Ready?…".
        const int kept = byte == '.' ? at : at + 1;
        Filled cut;
        cut.text = QString::fromUtf8(bytes.constData(), kept) + u'\u2026';
        // No mark is cut in two, because stops inside a mark were passed over above.
        for (const auto& mark : filled.marks)
            if (mark.end <= kept)
                cut.marks.push_back(mark);
        return cut;
    }
    return filled;
}

std::vector<Category> categories(const std::vector<Script>& scripts)
{
    std::vector<Category> result{Category::all()};
    // The set only answers whether a category was seen; the vector keeps the order of first
    // appearance, so scripts in B, A, B give all, B, A.
    QSet<QString> seen;
    for (const auto& script : scripts)
        if (!seen.contains(script.category)) {
            seen.insert(script.category);
            result.push_back(Category::named(script.category));
        }
    return result;
}

std::vector<Script> scripts(const std::vector<Script>& all, const Category& category)
{
    // Returning here first means name is dereferenced only for a category that is not "all".
    if (category.isAll())
        return all;
    std::vector<Script> chosen;
    for (const auto& script : all)
        if (script.category == *category.name)
            chosen.push_back(script);
    return chosen;
}

bool isNew(const QString& createdAt, const QDateTime& now)
{
    // Date, "T", time with colons, optional fraction, and "Z" or an offset (written
    // without a colon, or with one).
    static const QRegularExpression shape(QStringLiteral(
        "^([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})(?:\\.([0-9]{1,9}))?(Z|[+-][0-9]{2}:?[0-9]{2})$"));
    const auto match = shape.match(createdAt);
    if (!match.hasMatch())
        return false;
    const QDate day(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    // Brings the fraction to exactly three digits, as milliseconds: "5" becomes 500, "123456"
    // becomes 123, and none becomes 0.
    QString fraction = match.captured(7).left(3);
    while (fraction.size() < 3)
        fraction.append(u'0');
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(), fraction.toInt());
    // The pattern checks digits only, so a month 13 or an hour 25 is turned away here.
    if (!day.isValid() || !time.isValid())
        return false;
    int offsetSeconds = 0;
    if (const QString zone = match.captured(8); zone != QLatin1String("Z")) {
        // With the colon removed both spellings read alike: "+05:30" gives "0530", so (5 * 60 +
        // 30) * 60 = 19800 seconds.
        const QString numbers = QString(zone.mid(1)).remove(u':');
        offsetSeconds = (numbers.left(2).toInt() * 60 + numbers.mid(2).toInt()) * 60;
        if (zone.startsWith(u'-'))
            offsetSeconds = -offsetSeconds;
    }
    const QDateTime created(day, time, QTimeZone(offsetSeconds));
    if (!created.isValid())
        return false;
    // The limit is seven days in milliseconds. Exactly seven days is no longer new, and a creation
    // time after now gives a negative difference and counts as new.
    return created.msecsTo(now) < 604'800'000;
}

} // namespace Pellora::EarningsScripts
