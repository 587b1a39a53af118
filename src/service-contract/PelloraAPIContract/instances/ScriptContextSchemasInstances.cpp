// The coding of every schema in ScriptContextSchemas.h, instantiated once for every file that uses it.

#include "service-contract/PelloraAPIContract/ScriptContextSchemas.h"

SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::FreeJSONObject);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ScriptFieldOption);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ScriptFieldLimits);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ScriptField);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ProductCardDefinition);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ScriptFrameworkFit);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ScriptBeat);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ScriptFrameworkLessonStep);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ScriptFrameworkLessonLine);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ScriptFrameworkLessonExample);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ScriptFrameworkLesson);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ScriptFrameworkDefinition);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ScriptFrameworkRef);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ScriptFieldTyped);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ScriptFieldFilled);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ScriptFieldFilledFrom);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ScriptFieldOrigin);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ScriptFieldOriginSent);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ScriptProduct);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::SaveScriptProduct);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ScriptProductConflict);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::FillScriptProduct);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ScriptFieldProposal);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ScriptProductFill);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::CreatorProfile);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::SaveCreatorProfile);
