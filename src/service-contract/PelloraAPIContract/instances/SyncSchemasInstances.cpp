// The coding of every schema in SyncSchemas.h, instantiated once for every file that uses it.

#include "service-contract/PelloraAPIContract/SyncSchemas.h"
#include "service-contract/SchemaCoding/DocumentDecoding.h"

SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::SyncChange);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::SyncRowHeader);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::SyncRow);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::SyncAcknowledgement);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::SyncRejection);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::SyncDocument);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::SyncRequest);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::SyncResponse);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::Tag);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::Tags);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::CreateTag);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::Project);
SCHEMA_CODING_DOCUMENT_INSTANTIATE(PelloraAPIContract::Components::Schemas::SyncResponse);
