#include "platform/runtime/testing/OwnerPermissions.h"

#include <cerrno>
#include <cstring>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace runtime::test {

namespace {

constexpr std::uint32_t bypassingModes = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

// The raw calls act on the calling thread alone (the C library's wrappers, where there
// are any, may act on the whole process).
bool readCapabilities(__user_cap_data_struct (&data)[_LINUX_CAPABILITY_U32S_3])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
}

bool writeCapabilities(__user_cap_data_struct (&data)[_LINUX_CAPABILITY_U32S_3])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace

OwnerPermissions::OwnerPermissions()
{
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (!readCapabilities(data)) {
        reason_ = QStringLiteral("the thread's capabilities cannot be read (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    // Both capabilities sit in the first word.
    dropped_ = data[0].effective & bypassingModes;
    if (dropped_ == 0)
        return;
    data[0].effective &= ~dropped_;
    if (!writeCapabilities(data)) {
        reason_ = QStringLiteral("the thread cannot give up passing over file modes (%1)")
                      .arg(QString::fromLocal8Bit(std::strerror(errno)));
        dropped_ = 0;
    }
}

OwnerPermissions::~OwnerPermissions()
{
    if (dropped_ == 0)
        return;
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    // Still permitted, so they can be taken back.
    if (readCapabilities(data)) {
        data[0].effective |= dropped_;
        writeCapabilities(data);
    }
}

} // namespace runtime::test
