// Reads any bytes as a shared object's file, as the check before a group is opened does:
// it answers an object or why there is none, and never reads outside the bytes.

#include "platform/ondemand/ElfObject.h"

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
    (void)ondemand::readElfObject(read, size, &wanted);
    (void)ondemand::readElfObject(read, size, nullptr);
    return 0;
}
