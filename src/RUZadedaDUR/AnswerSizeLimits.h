#pragma once
// How many bytes each operation's answer may have, decided by its operationId. The
// ceilings sit far above any answer the service gives; they only stop a runaway or
// hostile answer before it fills memory. An answer past its ceiling fails the call
// with the URL error dataLengthExceedsMaximum as soon as the transport sees it.

#include <cstdint>

#include <QHash>
#include <QString>

namespace RUZadedaDUR {

struct AnswerSizeLimits {
    // Every operation that `largeAnswers` does not name.
    std::int64_t json = 0;
    QHash<QString, std::int64_t> largeAnswers;

    std::int64_t limit(const QString& operationID) const
    {
        if (const auto it = largeAnswers.constFind(operationID); it != largeAnswers.constEnd())
            return *it;
        return json;
    }

    // 64 MiB for the JSON answers (the largest, sync pages and edit documents, are a few
    // megabytes); 2 GiB for "getClipFile", whose answer is a clip's bytes.
    static const AnswerSizeLimits& standard()
    {
        static const AnswerSizeLimits limits{
            64LL * 1024 * 1024,
            {{QStringLiteral("getClipFile"), 2LL * 1024 * 1024 * 1024}},
        };
        return limits;
    }

    bool operator==(const AnswerSizeLimits&) const = default;
};

} // namespace RUZadedaDUR
