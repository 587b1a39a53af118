// The coding of every schema in OverlaySchemas.h, instantiated once for every file that uses it.

#include "service-contract/PelloraAPIContract/OverlaySchemas.h"

SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::StartOverlay);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::OverlayStart);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::Overlay);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::Overlays);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::RenameOverlay);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::OverlayIds);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::DeletedOverlays);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::OverlayLinksRequest);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::OverlayLinks);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::SearchOverlays);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::OverlayModels);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::CreateOverlayDraft);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::OverlayDraftId);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::OverlayDraft);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::OverlayDrafts);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::CreateOverlayDraftBatch);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::OverlayDraftBatchId);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::OverlayDraftBatch);
