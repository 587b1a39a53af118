/*
 * Answers unit lookups from one fixed table, built on first use. Both public calls go through
 * findEntry, which takes the first entry that fits, so table order decides between two matches.
 */
#include "platform/audio/AudioUnitRegistry.h"

#include "platform/audio/NoiseSuppressorUnit.h"

#include <functional>

namespace audio {

namespace {

struct Entry {
    UnitDescription description;
    std::function<std::unique_ptr<AudioUnit>()> make;
};

const std::vector<Entry>& entries()
{
    static const std::vector<Entry> table{
        {{fourCharCode("aufx"), fourCharCode("vois"), fourCharCode("appl"), 0, 0},
         [] { return std::make_unique<NoiseSuppressorUnit>(); }},
    };
    return table;
}

bool matches(const UnitDescription& wanted, const UnitDescription& offered)
{
    // Zero is a wildcard on the wanted side only; a zero in an offered entry matches just a wanted
    // zero.
    const auto same = [](std::uint32_t a, std::uint32_t b) { return a == 0 || a == b; };
    // Flag bits outside the mask are ignored: a wanted 1 under mask 1 accepts offered flags of 3,
    // and a mask of 0 accepts all.
    return same(wanted.type, offered.type) && same(wanted.subType, offered.subType)
        && same(wanted.manufacturer, offered.manufacturer)
        && (offered.flags & wanted.flagsMask) == (wanted.flags & wanted.flagsMask);
}

const Entry* findEntry(const UnitDescription& description)
{
    for (const Entry& entry : entries()) {
        if (matches(description, entry.description))
            return &entry;
    }
    return nullptr;
}

} // namespace

bool AudioUnitRegistry::contains(const UnitDescription& description) { return findEntry(description) != nullptr; }

std::unique_ptr<AudioUnit> AudioUnitRegistry::instantiate(const UnitDescription& description)
{
    const Entry* entry = findEntry(description);
    return entry ? entry->make() : nullptr;
}

} // namespace audio
