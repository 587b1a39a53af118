#pragma once
// A camera's or the sound server's refusal, with the system's error number: EACCES
// (denied), EBUSY (another program has it), ENODEV or EIO (it went away).
//
//   try { camera->start(mode, 30, onFrame, onError); }
//   catch (const capture::DeviceError& error) { if (error.isBusy()) retryLater(); }
//
// A plain exception value; any thread.

#include <QString>

#include <stdexcept>

namespace capture {

class DeviceError : public std::runtime_error {
public:
    DeviceError(int error, const QString& text);

    // The errno value; 0 for a failure without one.
    int error() const { return error_; }
    const QString& text() const { return text_; }

    bool isDenied() const;
    bool isBusy() const;
    bool isGone() const;

private:
    int error_;
    QString text_;
};

} // namespace capture
