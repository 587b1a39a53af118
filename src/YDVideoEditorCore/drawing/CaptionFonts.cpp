#include "YDVideoEditorCore/drawing/CaptionFonts.h"

#include "YDVideoEditorCore/drawing/FontNameTable.h"
#include "YDVideoEditorCore/drawing/TextRasterizer.h"

#include "edit-model/YDVideoEditModel/CaptionLook.h"
#include "platform/runtime/RegularFile.h"
#include "platform/runtime/ThreadSafety.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QRawFont>
#include <QResource>

#include <map>
#include <system_error>

namespace YDVideoEditorCore::CaptionFonts {

namespace {

constexpr qint64 kMaximumFontFileSize = 64 * 1024 * 1024;

struct SystemStyle {
    QString id;
    QString displayName;
    QString shortName;
    QFont::Weight weight;
    FontDesign design;
};

const std::vector<SystemStyle>& systemStyles()
{
    static const std::vector<SystemStyle> styles{
        {"sf-pro-regular", "System Regular", "Regular", QFont::Normal, FontDesign::standard},
        {"sf-pro-medium", "System Medium", "Medium", QFont::Medium, FontDesign::standard},
        {"sf-pro-semibold", "System Semibold", "Semibold", QFont::DemiBold, FontDesign::standard},
        {"sf-pro-bold", "System Bold", "Bold", QFont::Bold, FontDesign::standard},
        {"sf-pro-heavy", "System Heavy", "Heavy", QFont::ExtraBold, FontDesign::standard},
        {"sf-pro-black", "System Black", "Black", QFont::Black, FontDesign::standard},
        {"sf-rounded-bold", "SF Rounded Bold", "Rounded", QFont::Bold, FontDesign::rounded},
        {"new-york-bold", "New York Bold", "New York", QFont::Bold, FontDesign::serif},
    };
    return styles;
}

// How a registered face is asked for again.
struct Face {
    QString family;
    QString styleName;
    int weight = QFont::Normal;
    bool italic = false;

    QFont font(double size) const
    {
        QFont made(family);
        made.setStyleName(styleName);
        made.setWeight(QFont::Weight(weight));
        made.setItalic(italic);
        made.setPointSizeF(size > 0 ? size : 1);
        return made;
    }
};

// Registers font file data; the face it holds, or none when the data holds no font.
std::optional<Face> registerData(const QByteArray& data)
{
    const QRawFont raw(data, 12);
    if (!raw.isValid())
        return std::nullopt;
    const int id = QFontDatabase::addApplicationFontFromData(data);
    if (id < 0)
        return std::nullopt;
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    const QString family = families.isEmpty() ? raw.familyName() : families.front();
    return Face{family, raw.styleName(), raw.weight(), raw.style() != QFont::StyleNormal};
}

struct Registry {
    runtime::Mutex mutex;
    std::map<QUuid, QString> customNames TOVO_GUARDED_BY(mutex);
    std::map<QString, Face> facesByPostScriptName TOVO_GUARDED_BY(mutex);
    // The shipped faces by id, each once it is first asked for (none: the file holds no
    // font), under a lock of their own, held while one is registered.
    runtime::Mutex shippedMutex;
    std::map<QString, std::optional<Face>> builtInFaces TOVO_GUARDED_BY(shippedMutex);
};

Registry& registry()
{
    static Registry shared;
    return shared;
}

QFont fallback(double size)
{
    return TextRasterizer::systemFont(FontDesign::standard, size, QFont::ExtraBold);
}

// A shipped file's bytes: the compiled-in copy itself where it is stored as it is, so that
// a registered face is not held a second time on the heap.
QByteArray shippedData(const QString& path)
{
    const QResource resource(path);
    if (!resource.isValid() || !resource.data())
        return {};
    if (resource.compressionAlgorithm() == QResource::NoCompression)
        return QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), qsizetype(resource.size()));
    return resource.uncompressedData();
}

} // namespace

QString fontsFolder()
{
    return QStringLiteral(":/YDVideoEditor_YDVideoEditorCore.bundle/Fonts");
}

const std::vector<CaptionFont>& builtIn()
{
    static const std::vector<CaptionFont> fonts = [] {
        const std::vector<std::array<const char*, 3>> table{
            {"montserrat-extrabold", "Montserrat ExtraBold", "Montserrat-ExtraBold"},
            {"montserrat-black", "Montserrat Black", "Montserrat-Black"},
            {"poppins-extrabold", "Poppins ExtraBold", "Poppins-ExtraBold"},
            {"anton", "Anton", "Anton-Regular"},
            {"bebas-neue", "Bebas Neue", "BebasNeue-Regular"},
            {"archivo-black", "Archivo Black", "ArchivoBlack-Regular"},
            {"lilita-one", "Lilita One", "LilitaOne"},
            {"tovoers", "Tovoers", "Tovoers-Regular"},
            {"luckiest-guy", "Luckiest Guy", "LuckiestGuy-Regular"},
            {"permanent-marker", "Permanent Marker", "PermanentMarker-Regular"},
            {"caveat-bold", "Caveat Bold", "Caveat-Bold"},
            {"dm-serif-display", "DM Serif Display", "DMSerifDisplay-Regular"},
            {"dm-serif-display-italic", "DM Serif Display Italic", "DMSerifDisplay-Italic"},
            {"dm-mono-medium", "DM Mono Medium", "DMMono-Medium"},
            {"inter-bold", "Inter Bold", "Inter-Bold"},
            {"oswald-bold", "Oswald Bold", "Oswald-Bold"},
        };
        std::vector<CaptionFont> list;
        for (const auto& [id, name, postScript] : table)
            list.push_back({QString::fromLatin1(id), QString::fromLatin1(name), QString::fromLatin1(name),
                            QString::fromLatin1(postScript), QString::fromLatin1(id)});
        return list;
    }();
    return fonts;
}

const std::vector<CaptionFont>& system()
{
    static const std::vector<CaptionFont> fonts = [] {
        std::vector<CaptionFont> list;
        for (const SystemStyle& style : systemStyles())
            list.push_back({style.id, style.displayName, style.shortName, QString(), std::nullopt});
        return list;
    }();
    return fonts;
}

const std::vector<CaptionFont>& all()
{
    static const std::vector<CaptionFont> fonts = [] {
        std::vector<CaptionFont> list = builtIn();
        list.insert(list.end(), system().begin(), system().end());
        return list;
    }();
    return fonts;
}

namespace {

// A shipped font's face, registered when it is first asked for: a session draws one or
// two of the sixteen, and registering a face reads its whole file.
std::optional<Face> builtInFace(const CaptionFont& font)
{
    Registry& shared = registry();
    runtime::MutexLock lock(shared.shippedMutex);
    if (const auto found = shared.builtInFaces.find(font.id); found != shared.builtInFaces.end())
        return found->second;
    const QByteArray data = shippedData(fontsFolder() + QLatin1Char('/') + *font.file + QStringLiteral(".ttf"));
    // A missing file leaves its id to the fallback.
    std::optional<Face> face = data.isEmpty() ? std::nullopt : registerData(data);
    shared.builtInFaces.emplace(font.id, face);
    return face;
}

} // namespace

void registerBuiltIn()
{
    for (const CaptionFont& font : builtIn())
        (void)builtInFace(font);
}

bool contains(const QString& id)
{
    if (const auto uuid = YDVideoEditModel::CaptionFontID::customUUID(id)) {
        Registry& shared = registry();
        runtime::MutexLock lock(shared.mutex);
        return shared.customNames.count(*uuid) > 0;
    }
    for (const CaptionFont& font : all())
        if (font.id == id)
            return true;
    return false;
}

QFont font(const QString& id, double size)
{
    Registry& shared = registry();
    if (const auto uuid = YDVideoEditModel::CaptionFontID::customUUID(id)) {
        std::optional<Face> face;
        {
            runtime::MutexLock lock(shared.mutex);
            if (const auto name = shared.customNames.find(*uuid); name != shared.customNames.end())
                if (const auto found = shared.facesByPostScriptName.find(name->second);
                    found != shared.facesByPostScriptName.end())
                    face = found->second;
        }
        return face ? face->font(size) : fallback(size);
    }
    for (const CaptionFont& builtInFont : builtIn()) {
        if (builtInFont.id != id)
            continue;
        const std::optional<Face> face = builtInFace(builtInFont);
        return face ? face->font(size) : fallback(size);
    }
    for (const SystemStyle& style : systemStyles())
        if (style.id == id)
            return TextRasterizer::systemFont(style.design, size, style.weight);
    return fallback(size);
}

QString loadCustomFont(const QString& path, const QUuid& uuid)
{
    const auto corrupt = [] {
        return CaptionFontError(CaptionFontError::Code::fileReadCorruptFile, "The font file is not readable.");
    };
    if (QFileInfo(path).isSymLink())
        throw corrupt();
    // The check is made on the opened descriptor: a FIFO put at the path never blocks us.
    QByteArray data;
    try {
        runtime::RegularFile file = runtime::RegularFile::open(path);
        if (file.size() > kMaximumFontFileSize)
            throw corrupt();
        data = file.read(kMaximumFontFileSize + 1);
    } catch (const std::system_error&) {
        throw corrupt();
    }
    if (data.size() > kMaximumFontFileSize)
        throw corrupt();
    const QRawFont raw(data, 12);
    if (!raw.isValid())
        throw corrupt();
    const auto postScriptName = postScriptNameFromNameTable(raw.fontTable("name"));
    if (!postScriptName)
        throw corrupt();

    Registry& shared = registry();
    std::optional<Face> face = registerData(data);
    if (!face) {
        runtime::MutexLock lock(shared.mutex);
        if (shared.facesByPostScriptName.count(*postScriptName) == 0)
            throw CaptionFontError(CaptionFontError::Code::fontManager, "The font could not be registered.");
    }
    runtime::MutexLock lock(shared.mutex);
    if (face)
        shared.facesByPostScriptName[*postScriptName] = *face;
    shared.customNames[uuid] = *postScriptName;
    return *postScriptName;
}

} // namespace YDVideoEditorCore::CaptionFonts
