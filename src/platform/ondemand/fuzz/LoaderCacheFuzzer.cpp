// Reads any bytes as the loader's cache (/etc/ld.so.cache), as the check at start does:
// every entry it gives is a soname and an absolute path within the bytes.

#include "platform/ondemand/LibrarySearch.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const auto& [soname, path] : ondemand::readLoaderCache(bytes))
        if (soname.empty() || path.empty() || path.front() != '/' || path.size() > size)
            std::abort();
    return 0;
}
