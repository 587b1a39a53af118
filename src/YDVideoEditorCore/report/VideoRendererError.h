#pragma once
// The renderer's own failures, each with the text the user is shown as its
// description (`what()` and `userText()` are the same words).
//
//   throw VideoRendererError::exportStalled();
//   catch (const VideoRendererError& error) { show(error.userText()); }

#include <QString>
#include <QUuid>

#include <exception>
#include <string>

namespace YDVideoEditorCore {

class VideoRendererError : public std::exception {
public:
    enum class Code {
        captionFontUnavailable,
        emptyProject,
        cannotCreateExportSession,
        simulatedCoreAnimationFailure,
        exportStalled,
    };

    static VideoRendererError captionFontUnavailable(const QUuid& font) { return {Code::captionFontUnavailable, font}; }
    static VideoRendererError emptyProject() { return {Code::emptyProject, {}}; }
    static VideoRendererError cannotCreateExportSession() { return {Code::cannotCreateExportSession, {}}; }
    static VideoRendererError simulatedCoreAnimationFailure() { return {Code::simulatedCoreAnimationFailure, {}}; }
    static VideoRendererError exportStalled() { return {Code::exportStalled, {}}; }

    Code code() const { return code_; }
    // The font of `captionFontUnavailable`; null for the other cases.
    const QUuid& font() const { return font_; }
    QString userText() const { return QString::fromStdString(what_); }
    const char* what() const noexcept override { return what_.c_str(); }

    // Same case, and for `captionFontUnavailable` the same font.
    bool operator==(const VideoRendererError& other) const
    {
        return code_ == other.code_ && (code_ != Code::captionFontUnavailable || font_ == other.font_);
    }

private:
    VideoRendererError(Code code, QUuid font);

    Code code_;
    QUuid font_;
    std::string what_;
};

// The text an error shows the user: the user text of our own errors, the message of
// any other exception, a general phrase for anything else.
QString localizedDescription(const std::exception_ptr& error);

} // namespace YDVideoEditorCore
