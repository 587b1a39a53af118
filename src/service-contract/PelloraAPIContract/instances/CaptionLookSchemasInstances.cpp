// The coding of every schema in CaptionLookSchemas.h, instantiated once for every file that uses it.

#include "service-contract/PelloraAPIContract/CaptionLookSchemas.h"

SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::CaptionStroke);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::CaptionShadow);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::CaptionGlow);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::CaptionBox);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::CaptionActive);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::CaptionPacing);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::CaptionPlace);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::CaptionLook);
