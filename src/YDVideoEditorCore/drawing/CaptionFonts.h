#pragma once
// The caption font catalogue: sixteen display fonts shipped in the engine's resources
// (":/YDVideoEditor_YDVideoEditorCore.bundle/Fonts/<id>.ttf"), eight styles of the
// system font, and the fonts the user imported ("custom:<uuid>"). It registers the
// shipped and imported files for this process, answers whether an id is usable and
// turns an id and a size into a font. Unknown ids and fonts that cannot be made fall
// back to the heavy system style; nothing here fails but `loadCustomFont`.
//
// Thread-safe: the tables are made once; each shipped file is registered when a font of
// it is first asked for (straight from the compiled-in bytes), under a lock of its own;
// the imported-font registry is under a lock that is never held while a font is made.
// Needs a QGuiApplication.
//
//     const QFont font = CaptionFonts::font(look.font, 70.2);
//     const QString name = CaptionFonts::loadCustomFont(path, uuid); // throws CaptionFontError

#include <QFont>
#include <QString>
#include <QUuid>

#include <optional>
#include <stdexcept>
#include <vector>

namespace YDVideoEditorCore {

struct CaptionFont {
    QString id;
    QString displayName;
    QString shortName;
    QString postScriptName; // empty for system styles
    std::optional<QString> file; // base name in the resources' "Fonts" folder; none for system styles
    bool operator==(const CaptionFont&) const = default;
};

// Why an imported font file could not be loaded.
class CaptionFontError : public std::runtime_error {
public:
    enum class Code { fileReadCorruptFile, fontManager };
    CaptionFontError(Code code, const std::string& message)
        : std::runtime_error(message)
        , code_(code)
    {
    }
    Code code() const { return code_; }

private:
    Code code_;
};

namespace CaptionFonts {

const std::vector<CaptionFont>& builtIn();
const std::vector<CaptionFont>& system();
// builtIn() then system().
const std::vector<CaptionFont>& all();

bool contains(const QString& id);
QFont font(const QString& id, double size);
// Registers the font file at `path` for this process under `uuid` and returns its
// PostScript name. Only regular files of at most 64 MB are read.
QString loadCustomFont(const QString& path, const QUuid& uuid);
// Registers every shipped file not registered yet.
void registerBuiltIn();

// The resource folder of the shipped fonts.
QString fontsFolder();

} // namespace CaptionFonts

} // namespace YDVideoEditorCore
