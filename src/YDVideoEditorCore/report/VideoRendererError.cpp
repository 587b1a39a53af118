/*
 * Supplies the sentence shown for each renderer failure, copied into the error when it is built,
 * and turns a captured exception of any type into display text.
 */
#include "YDVideoEditorCore/report/VideoRendererError.h"

namespace YDVideoEditorCore {

namespace {

const char* userTextOf(VideoRendererError::Code code)
{
    using Code = VideoRendererError::Code;
    switch (code) {
    case Code::captionFontUnavailable:
        return "The captions' font didn't load. Try again.";
    case Code::emptyProject:
        return "The edit has no clips.";
    case Code::cannotCreateExportSession:
        return "This video can't be exported on this device.";
    case Code::simulatedCoreAnimationFailure:
        return "The Core Animation pass failed.";
    case Code::exportStalled:
        return "The export stopped moving. Try again.";
    }
    return "";
}

} // namespace

VideoRendererError::VideoRendererError(Code code, QUuid font) : code_(code), font_(font), what_(userTextOf(code)) {}

QString localizedDescription(const std::exception_ptr& error)
{
    // Rethrowing is how the object behind the pointer is reached by type. The pointer must hold an
    // exception, since rethrowing a null one is undefined.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        return QString::fromUtf8(exception.what());
    } catch (...) {
        return QStringLiteral("The operation couldn't be completed.");
    }
}

} // namespace YDVideoEditorCore
