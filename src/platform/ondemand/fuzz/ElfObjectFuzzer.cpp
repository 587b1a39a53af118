// Reads any bytes as a shared object's file, as the check before a group is opened does:
// it answers an object or why there is none, and never reads outside the bytes. A reason
// says something; the functions found are among those asked about (none when none are);
// and an object read with its symbols is the same object read without them.

#include "platform/ondemand/ElfObject.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const ondemand::ElfReader read = [data, size](std::uint64_t offset, std::size_t length, char* into) {
        if (offset > size || length > size - offset)
            return false;
        std::memcpy(into, data + offset, length);
        return true;
    };
    static const ondemand::WantedFunctions wanted{"tovo_seed_function", "av_malloc"};
    const auto withSymbols = ondemand::readElfObject(read, size, &wanted);
    const auto without = ondemand::readElfObject(read, size, nullptr);
    for (const auto* answer : {&withSymbols, &without})
        if (const auto* why = std::get_if<std::string>(answer); why && why->empty())
            std::abort();
    if (const auto* object = std::get_if<ondemand::ElfObject>(&withSymbols)) {
        for (const std::string& function : object->functions)
            if (!wanted.contains(function))
                std::abort();
        const auto* plain = std::get_if<ondemand::ElfObject>(&without);
        if (!plain || plain->soname != object->soname || plain->needed != object->needed
            || plain->runPaths != object->runPaths || plain->oldRunPath != object->oldRunPath)
            std::abort();
    }
    if (const auto* plain = std::get_if<ondemand::ElfObject>(&without); plain && !plain->functions.empty())
        std::abort();
    return 0;
}
