#pragma once
// EarningsScriptRequest: what a promo-script action asks its screen to do: present the
// city sheet for a question, or put a text on the clipboard and say "Script copied". A
// screen that already presents something drops a city request.
//
//   if (const auto* copy = std::get_if<EarningsScriptRequest::Copy>(&request.value)) clipboard->setText(copy->text);
//
// A value; any thread.

#include "Pellora/earnings/model/EarningsCityAsking.h"

#include <QString>

#include <variant>

namespace Pellora {

struct EarningsScriptRequest {
    struct AskCity {
        EarningsCityQuestion question;
        bool operator==(const AskCity&) const = default;
    };
    struct Copy {
        QString text;
        bool operator==(const Copy&) const = default;
    };

    std::variant<AskCity, Copy> value;

    static EarningsScriptRequest askCity(EarningsCityQuestion question) { return {AskCity{std::move(question)}}; }
    static EarningsScriptRequest copy(QString text) { return {Copy{std::move(text)}}; }

    bool operator==(const EarningsScriptRequest&) const = default;
};

} // namespace Pellora
