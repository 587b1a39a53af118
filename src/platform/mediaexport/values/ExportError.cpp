/*
 * Tells whether a stored exception means a full disk by rethrowing it and letting the handlers
 * sort it by type.
 */
#include "platform/mediaexport/values/ExportError.h"

namespace mediaexport {

bool isOutOfSpace(const std::exception_ptr& error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const ExportError& failure) {
        return failure.isOutOfSpace();
    } catch (...) {
        return runtime::isOutOfSpace(std::current_exception());
    }
}

} // namespace mediaexport
