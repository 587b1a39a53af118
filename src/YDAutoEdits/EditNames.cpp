#include "YDAutoEdits/EditNames.h"

#include "platform/json/Graphemes.h"
#include "service-contract/PelloraAPIContract/ContractText.h"

#include <QRegularExpression>

namespace YDAutoEdits {

namespace {

// `base` cut to leave room for `suffix` within the limit, trimmed, then the suffix.
QString withSuffix(const QString& base, const QString& suffix)
{
    const qsizetype room = editNameLimit - json::graphemeCount(suffix);
    return PelloraAPIContract::graphemePrefix(base, std::max<qsizetype>(room, 0)).trimmed() + suffix;
}

} // namespace

QString cleanedEditName(const QString& name)
{
    return PelloraAPIContract::graphemePrefix(name.trimmed(), editNameLimit).trimmed();
}

QString numberedName(const QString& name, long long number)
{
    return withSuffix(cleanedEditName(name), QStringLiteral(" ") + QString::number(number));
}

QString copyName(const QString& name, const QSet<QString>& namesInUse)
{
    const QString cleaned = cleanedEditName(name);
    QSet<QString> taken;
    taken.reserve(namesInUse.size() + 1);
    for (const QString& used : namesInUse)
        taken.insert(used.normalized(QString::NormalizationForm_C));
    taken.insert(cleaned.normalized(QString::NormalizationForm_C));

    static const QRegularExpression copyEnding(QStringLiteral(" copy( [0-9]+)?$"));
    QString base = cleaned;
    if (const auto match = copyEnding.match(base); match.hasMatch())
        base.remove(match.capturedStart(), match.capturedLength());

    for (long long number = 1;; ++number) {
        const QString suffix =
            number == 1 ? QStringLiteral(" copy") : QStringLiteral(" copy ") + QString::number(number);
        const QString candidate = withSuffix(base, suffix);
        if (!taken.contains(candidate.normalized(QString::NormalizationForm_C)))
            return candidate;
    }
}

QString hookCopyName(const QString& name, const QString& letter)
{
    static const QRegularExpression hookEnding(QStringLiteral(" \u00B7 Hook [A-Z]+$"));
    QString base = cleanedEditName(name);
    if (const auto match = hookEnding.match(base); match.hasMatch())
        base.remove(match.capturedStart(), match.capturedLength());
    return withSuffix(base, QStringLiteral(" \u00B7 Hook ") + letter);
}

} // namespace YDAutoEdits
