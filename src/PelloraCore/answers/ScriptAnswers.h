#pragma once
// What the application's script clients require of the service's script answers beyond
// the contract's schemas, since they turn every answer into the scripts model: each
// version id (of the product card, of a stored card, of a framework, of a framework
// reference and of a part's beat) is a UUID in its 8-4-4-4-12 text form, a stored card's
// "updatedAt" reads as an ISO 8601 date-time (the service date reader), and each stored
// card value or fill proposal is a boolean, a number, a string or a list of strings.
// An answer that breaks any of these is invalid as a whole: the check throws
// APIFailure::unreadable and nothing of the answer is used. The checks keep no
// state and may run on any thread.
//
//   const auto output = co_await serviceCall([&] { return api->getScriptsContext({request}); });
//   if (const auto* ok = std::get_if<Operations::GetScriptsContext::Output::Ok>(&output.value())) {
//       checkScriptsContext(ok->body.json());
//       ... take the context into the model ...
//   }

#include "service-contract/PelloraAPIContract/ScriptSchemas.h"

#include "platform/json/Json.h"

#include <QString>

namespace PelloraCore {

// A UUID in its 8-4-4-4-12 hexadecimal text form, in either letter case.
bool isVersionId(const QString& text);
// A boolean, a number, a string or an array of strings.
bool isCardValue(const json::Json& value);

void checkScriptProduct(const PelloraAPIContract::Components::Schemas::ScriptProduct& product);
void checkScriptsContext(const PelloraAPIContract::Components::Schemas::ScriptsContext& context);
void checkScript(const PelloraAPIContract::Components::Schemas::Script& script);
void checkScriptSet(const PelloraAPIContract::Components::Schemas::ScriptSet& set);
// Every proposal carries a value, and of a card value's shape.
void checkScriptProductFill(const PelloraAPIContract::Components::Schemas::ScriptProductFill& fill);
// Each text value of the stored card (a text, or each item of a list) within its field's
// limit (`ScriptField::textLimit`, and never more than a brief: AnswerTexts.h); a value
// of a field the card does not have keeps the brief's limit alone. Refused as
// refuseOverLongText does, for "getScriptsContext".
void checkCardValueTexts(const PelloraAPIContract::Components::Schemas::ScriptsContext& context);

} // namespace PelloraCore
