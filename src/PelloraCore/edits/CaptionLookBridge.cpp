/*
 * Converts through serialised JSON bytes, so no field-by-field mapping has to be kept up when
 * either type changes.
 */
#include "PelloraCore/edits/CaptionLookBridge.h"

#include "platform/json/Json.h"

namespace PelloraCore::CaptionLookBridge {

PelloraAPIContract::Components::Schemas::CaptionLook schema(const YDVideoEditModel::CaptionLook& look)
{
    return SchemaCoding::decodeBody<PelloraAPIContract::Components::Schemas::CaptionLook>(
        json::dumpBytes(look.toJson()));
}

} // namespace PelloraCore::CaptionLookBridge
