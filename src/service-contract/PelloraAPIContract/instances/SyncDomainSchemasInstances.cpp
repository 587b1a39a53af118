// The coding of every schema in SyncDomainSchemas.h, instantiated once for every file that uses it.

#include "service-contract/PelloraAPIContract/SyncDomainSchemas.h"

SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ProjectSyncChangeFields);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ProjectSyncRowFields);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::VideoFolderSyncChangeFields);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::VideoFolderSyncRowFields);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ClipSyncChangeFields);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ClipSyncRowFields);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::TagSyncChangeFields);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::TagSyncRowFields);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ClipTagSyncRowFields);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ClipTagSyncUpsert);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::EditSyncChangeFields);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::EditSyncRowFields);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::EditProjectSyncSave);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::EditCopySyncChange);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::OverlaySyncChangeFields);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::OverlaySyncRowFields);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ScriptSyncChangeFields);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ScriptSyncRowFields);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ScriptSetSyncRowFields);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::AccountSettingsSyncChangeFields);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::AccountSettingsSyncRowFields);
