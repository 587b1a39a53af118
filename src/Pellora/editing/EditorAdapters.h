#pragma once
// What the application hands the editor and the export renderer: feedback haptics on the
// UI kit's player, a font provider that imports nothing, the feature set every editor
// and render gets, and the access value that hides features from the editor.
//
//   config.features = PelloraEditor::allFeatures();
//   config.haptics = std::make_shared<PelloraVideoHaptics>();
//   PelloraEditor::Access access = PelloraEditor::access(replaceClipsOn, takesSourceFilms);
//
// Main thread (the haptics player and the callers live there). `NoImportedFonts` always
// fails with FileError::fileNoSuchFile: the application imports no caption fonts.

#include "YDVideoEditorCore/host/EditorFontProviding.h"
#include "YDVideoEditorCore/host/VideoHaptics.h"
#include "edit-model/YDVideoEditModel/values/VideoEditorFeatures.h"

#include <stdexcept>

namespace Pellora {

class PelloraVideoHaptics final : public YDVideoEditorCore::VideoHaptics {
public:
    void play(YDVideoEditorCore::VideoFeel feel) override;
    void prepare(const std::vector<YDVideoEditorCore::VideoFeel>& feels) override;
};

// A file the application was asked for and does not have, or cannot read.
class FileError : public std::runtime_error {
public:
    enum class Code { fileNoSuchFile, fileReadCorruptFile };
    explicit FileError(Code code);
    Code code;
};

class NoImportedFonts final : public YDVideoEditorCore::EditorFontProviding {
public:
    runtime::Task<QUrl> fontFile(QUuid font) override;
};

namespace PelloraEditor {

// The editor features the editor must not offer.
struct Access {
    YDVideoEditModel::VideoEditorFeatures hidden;
    bool operator==(const Access&) const = default;
};

// Every feature of bits 0 to 39 but custom caption fonts, look saving (bit 8) and
// background removal: the set the editor and the export renderer get. Built once.
const YDVideoEditModel::VideoEditorFeatures& allFeatures();

// Nothing hidden only when the takes source films and the replace-clips setting is on;
// otherwise the replace-clip tool is hidden. The camera screen films takes here (and says
// "No camera" on a computer without one).
Access access(bool replaceClipsOn, bool takesSourceFilms);

} // namespace PelloraEditor

} // namespace Pellora
