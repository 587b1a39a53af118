#pragma once
// How many bytes each operation's answer may have, decided by its operationId. Each
// ceiling is what the largest real answer of its kind needs: the answers' lists have
// their bounds (AnswerListLimits) and their texts theirs, so no answer a client can use
// comes near its ceiling, and reading one past it would only fill memory and hold the
// reader. An answer past its ceiling fails the call with the URL error
// dataLengthExceedsMaximum as soon as the transport sees it, while it is still arriving.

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

    // 1 MiB for a JSON answer (the contract's limit of a JSON request; account,
    // bootstrap, pages of a few hundred rows are kilobytes), more for the kinds whose
    // largest real answer needs it, and 2 GiB for "getClipFile", whose answer is a clip's
    // bytes.
    static const AnswerSizeLimits& standard();

    bool operator==(const AnswerSizeLimits&) const = default;
};

} // namespace RUZadedaDUR
