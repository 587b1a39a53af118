#pragma once
// The failures of an export.

#include "platform/runtime/OutOfSpace.h"

#include <exception>
#include <stdexcept>
#include <string>

namespace mediaexport {

class ExportError : public std::runtime_error {
public:
    enum class Code {
        // The output file or its folder cannot be written.
        cannotWrite,
        // A source cannot be opened or decoded.
        cannotRead,
        // The encoder or the muxer refused the settings or the data.
        cannotEncode,
        // The compositor finished a frame with an error (the error is its message).
        compositorFailed,
        // The overlay pass threw.
        overlayFailed,
        // Settings the session cannot export: no video to write, an empty time range,
        // a render size of zero or odd pixels that cannot be encoded, a second export.
        invalidSettings,
    };

    ExportError(Code code, const std::string& message, int systemError = 0)
        : std::runtime_error(message), code_(code), systemError_(systemError)
    {
    }
    Code code() const { return code_; }
    // The errno behind a failed file operation (ENOSPC for a full disk); 0 when none.
    int systemError() const { return systemError_; }
    // A file write that found no room (runtime::isOutOfSpaceErrno).
    bool isOutOfSpace() const { return code_ == Code::cannotWrite && runtime::isOutOfSpaceErrno(systemError_); }

private:
    Code code_;
    int systemError_ = 0;
};

// An export's or a file's failure for want of room: an ExportError that says so, or a
// std::system_error of the file system; false for anything else and for none.
bool isOutOfSpace(const std::exception_ptr& error);

} // namespace mediaexport
