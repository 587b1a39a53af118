#pragma once
// The index of the contract: every operation in document order, with its method, path,
// request, documented answers and family. The interface declares its operations in
// this order.

#include <array>
#include <initializer_list>
#include <span>
#include <string_view>

namespace PelloraAPIContract {

enum class OperationFamily {
    sessionAndAccount,
    footage,
    overlays,
    references,
    accountAndSupport,
    affiliate,
    syncAndTags,
    editJobs,
    scriptContext,
    scriptWriting,
};

struct OperationDescriptor {
    std::string_view id;
    std::string_view method;
    std::string_view path;
    // "JSON SignInWithApple", "application/octet-stream", "none", ...
    std::string_view request;
    // The documented answer statuses; every other status is `default`.
    std::array<int, 6> statuses;
    OperationFamily family;

    bool documents(int status) const;
};

// All 86, in document order.
std::span<const OperationDescriptor> operationList();
// The descriptor of an operationId, or null.
const OperationDescriptor* operationDescriptor(std::string_view id);

} // namespace PelloraAPIContract
