// The coding of every schema in ScriptSchemas.h, instantiated once for every file that uses it.

#include "service-contract/PelloraAPIContract/ScriptSchemas.h"

SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ScriptPartBeat);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ScriptPart);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ScriptCheck);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ScriptPick);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::Script);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ScriptSummary);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ScriptConflict);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ScriptSet);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ScriptSetSummary);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ScriptSetPage);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ScriptSetId);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ListScriptSets);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::WriteScripts);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::RewriteScript);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::RemixScript);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::EditScript);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::UseScript);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ScriptsContextRequest);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ScriptsContext);
