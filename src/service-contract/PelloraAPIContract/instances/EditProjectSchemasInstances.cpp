// The coding of every schema in EditProjectSchemas.h, instantiated once for every file that uses it.

#include "service-contract/PelloraAPIContract/EditProjectSchemas.h"

SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ClipKeyframe);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ProjectClip);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::VideoCrop);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ProjectAudio);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::AudioCleanup);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ProjectCaptions);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::LinePiece);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::LineSpokenOverlay);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ProjectLine);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ProjectWord);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::TextKeyframe);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ProjectText);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::PictureKeyframe);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ProjectImage);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ProjectVideo);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::EditProject);
