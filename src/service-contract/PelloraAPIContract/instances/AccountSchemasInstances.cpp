// The coding of every schema in AccountSchemas.h, instantiated once for every file that uses it.

#include "service-contract/PelloraAPIContract/AccountSchemas.h"

SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::Onboarding);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::AccountTraits);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::SetCaptionLook);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::SetVisualSearch);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::SupportMessage);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::SupportAccepted);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::BetaFeedbackEdit);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::BetaFeedback);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::WebFeedback);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::Feedback);
SCHEMA_CODING_INSTANTIATE(PelloraAPIContract::Components::Schemas::FeedbackAccepted);
