// The coding of every schema in EditSchemas.h, instantiated once for every file that uses it.

#include "service-contract/PelloraAPIContract/EditSchemas.h"

SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::EditProgress);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::EditEngine);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::EditSummary);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::EditOptions);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::StoredEditOptions);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ReferenceOverlayOutcome);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::Edit);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::NewEdit);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::CreateEdits);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::Edits);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::EditCursor);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ListEdits);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::EditPage);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::EditId);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::SaveEdit);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::EditResult);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::EditConflict);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::RenameEdit);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::DeleteEdits);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::DeletedEdits);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::DuplicateEdit);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::RedoEdit);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::EmphasisWord);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::EmphasisRequest);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::EmphasisMark);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::Emphasis);
