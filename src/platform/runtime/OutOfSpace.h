#pragma once
// Whether a failed write found no room: the volume is full (ENOSPC), the user's quota is
// (EDQUOT), or the file outgrew what the process may write (EFBIG). Every writer that
// tells the user "the disk is full" asks here, so they all mean the same failures.
//
//   catch (const std::system_error& error) { if (runtime::isOutOfSpace(error.code())) ... }
//
// Pure; any thread.

#include <cerrno>
#include <exception>
#include <system_error>

namespace runtime {

inline bool isOutOfSpaceErrno(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

inline bool isOutOfSpace(const std::error_code& code)
{
    if (code.category() != std::generic_category() && code.category() != std::system_category())
        return false;
    return isOutOfSpaceErrno(code.value());
}

// A std::system_error (std::filesystem's included) for want of room; false for any other
// error and for none.
inline bool isOutOfSpace(const std::exception_ptr& error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const std::system_error& failure) {
        return isOutOfSpace(failure.code());
    } catch (...) {
        return false;
    }
}

} // namespace runtime
