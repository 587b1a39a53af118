// The coding of every schema in FootageSchemas.h, instantiated once for every file that uses it.

#include "service-contract/PelloraAPIContract/FootageSchemas.h"

SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::OriginalFile);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::OriginalFileBody);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::Clip);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ClipResult);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::StartClip);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ReadyClipStart);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::UploadingClipStart);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ClipStart);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::PartResult);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::UploadedPart);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::CompleteClip);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::FramesResult);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::FootagePageRequest);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::FootagePage);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::UpdateClip);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::TagClip);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ClipIds);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::DeletedClips);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ClipLinksRequest);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ClipLinks);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::Word);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ClipWordsRequest);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::ClipWords);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::SearchRequest);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::SearchMoment);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::SearchHit);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::SearchResults);
