// The coding of every schema in Components.h, instantiated once for every file that uses it.

#include "service-contract/PelloraAPIContract/Components.h"

SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::APIError);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::Health);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::OkResult);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::Empty);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::PageCursor);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::Impersonate);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::Session);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::IdRequest);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::Account);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::SignInWithApple);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::AppleTicket);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::SignedIn);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::PushDevice);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::DeleteAccount);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::UpgradePolicy);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::Bootstrap);
