#pragma once
// A caption look chosen in the editor as the service's caption-look schema, so that it
// can be sent: the look's own JSON read back as the schema. What both JSON forms share
// by key is carried; keys the schema does not know are dropped; schema fields the look
// does not write stay absent. A shared key whose value the schema cannot read throws the
// decoder's error (json::DecodingError), and the caller sends nothing. Pure; any thread.
//
//   const auto sent = CaptionLookBridge::schema(project.captionLook);

#include "edit-model/YDVideoEditModel/CaptionLook.h"
#include "service-contract/PelloraAPIContract/CaptionLookSchemas.h"

namespace PelloraCore::CaptionLookBridge {

PelloraAPIContract::Components::Schemas::CaptionLook schema(const YDVideoEditModel::CaptionLook& look);

} // namespace PelloraCore::CaptionLookBridge
