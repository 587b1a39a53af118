/*
 * Finds a font by a loosely matched name among those Qt knows, and registers the bundled files
 * when the first lookup fails. Registrations are shared by all BundledFonts objects in the
 * process, so a file is added to Qt once.
 */
#include "design-system/YDDesignSystem/BundledFonts.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QStringList>
#include <cmath>
#include <map>

namespace YDDesignSystem {

namespace {

// Files registered in this process, by canonical path: registering one again counts as
// success, as a font manager reports "already registered".
std::map<QString, int>& registered()
{
    static std::map<QString, int> files;
    return files;
}

// Makes spellings comparable: "Open Sans", "open-sans" and "Open_Sans" all become "opensans".
QString squeezed(const QString& name)
{
    QString result;
    for (QChar c : name) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('-') && c != QLatin1Char('_'))
            result += c.toLower();
    }
    return result;
}

std::optional<QFont> systemFontNamed(const QString& name, double size)
{
    const QString wanted = squeezed(name);
    for (const QString& family : QFontDatabase::families()) {
        QFont font;
        if (squeezed(family) == wanted) {
            font = QFont(family);
        } else {
            bool found = false;
            for (const QString& style : QFontDatabase::styles(family)) {
                // Lets a full face name match: family "Inter" with style "Semi Bold" is found by
                // "Inter-SemiBold".
                if (squeezed(family + style) == wanted) {
                    font = QFont(family);
                    font.setStyleName(style);
                    found = true;
                    break;
                }
            }
            if (!found)
                continue;
        }
        // Qt needs a pixel size above zero, so 0.4, which rounds to 0, becomes 1.
        font.setPixelSize(std::max(1, int(std::lround(size))));
        return font;
    }
    return std::nullopt;
}

} // namespace

std::optional<FontAxis> fontAxisFromRaw(std::uint32_t raw)
{
    if (raw == std::uint32_t(FontAxis::weight))
        return FontAxis::weight;
    return std::nullopt;
}

bool BundledFonts::registerFile(const QString& file) const
{
    // Splits at the last dot: "Inter.var.ttf" gives "Inter.var" and "ttf".
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    const QString name = dot < 0 ? file : file.left(dot);
    const QString ext = dot < 0 ? QString() : file.mid(dot + 1);
    const auto url = bundle.url(name, ext);
    if (!url)
        return false;
    // The canonical path is empty when the file does not exist, and the path as given then serves
    // as the key.
    const QString key = QFileInfo(*url).canonicalFilePath().isEmpty() ? *url : QFileInfo(*url).canonicalFilePath();
    if (registered().count(key))
        return true;
    // Read as any file from outside: a bounded regular file, so nothing put at the path
    // is read whole or blocks the reader.
    const auto data = ui::Bundle::read(*url, maximumFontBytes);
    if (!data)
        return false;
    const int id = QFontDatabase::addApplicationFontFromData(*data);
    // A file Qt cannot load is not recorded, so a later call tries it again.
    if (id < 0)
        return false;
    registered()[key] = id;
    return true;
}

std::vector<QString> BundledFonts::registerFonts() const
{
    std::vector<QString> failed;
    for (const QString& file : files) {
        if (!registerFile(file))
            failed.push_back(file);
    }
    return failed;
}

std::optional<QFont> BundledFonts::font(const QString& name, double size) const
{
    if (auto font = systemFontNamed(name, size))
        return font;
    (void)registerFonts();
    return systemFontNamed(name, size);
}

QFont withVariation(const QFont& font, FontAxis axis, double value)
{
    QFont result = font;
    switch (axis) {
    case FontAxis::weight:
        // Rounded and held to 1 to 1000, the weights Qt accepts; 1200 becomes 1000.
        result.setWeight(QFont::Weight(std::clamp(int(std::lround(value)), 1, 1000)));
        break;
    }
    return result;
}

} // namespace YDDesignSystem
