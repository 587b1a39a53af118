// The coding of every schema in ReferenceSchemas.h, instantiated once for every file that uses it.

#include "service-contract/PelloraAPIContract/ReferenceSchemas.h"

SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ReferenceProfile);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::Reference);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::StartReference);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ReferenceStart);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ReferenceId);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ReferenceIds);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::RenameReference);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::DeletedReferences);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ReferencePage);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ReferencePageRequest);
