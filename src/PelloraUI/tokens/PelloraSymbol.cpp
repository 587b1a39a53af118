#include "PelloraUI/tokens/PelloraSymbol.h"

#include "PelloraUI/tokens/PelloraBundle.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/parts/SystemSymbols.h"

#include <QHash>
#include <QPainter>
#include <array>
#include <cmath>
#include <map>

namespace PelloraUI {

namespace {

// In declaration order of PelloraIcon.
const std::array<const char*, 59> iconRawValues{
    "library", "edits", "search", "search_fill", "person", "person_fill", "film", "layers", "tag", "tag_fill",
    "speech", "back", "chevron", "wand", "sparkles", "trash", "share", "download", "folder", "camera_flip",
    "pause", "photo", "project", "video", "pencil", "retry", "waveform", "eye", "lines", "arrows", "warning",
    "more", "copy", "qrcode", "link", "pin", "info", "folder_open", "folder_add", "folder_move", "bell",
    "speaker", "speaker_off", "earnings", "sidebar", "videos", "flash_off", "flash_fill", "timer", "grid",
    "teleprompter", "delete_back", "play_fill", "camera_off", "mic_off", "close", "check", "minus", "plus",
};

// The one table of kit icons: every kit icon raw value to the icon set's file (system
// symbol names are the UI layer's table, ui::systemSymbolFile). Filled variants have no file of their own in the set: they
// are drawn from the outline with its closed shapes filled ("search_fill" is the search
// glass with a solid lens).
const std::map<QString, QString>& files()
{
    static const std::map<QString, QString> table = {
        // Kit icons.
        {"library", "library"}, {"edits", "square-pen"}, {"search", "search"}, {"search_fill", "search"},
        {"person", "user"}, {"person_fill", "user"}, {"film", "film"}, {"layers", "layers"}, {"tag", "tag"},
        {"tag_fill", "tag"}, {"speech", "message-square-quote"}, {"back", "arrow-left"},
        {"chevron", "chevron-right"}, {"wand", "wand"}, {"sparkles", "sparkles"}, {"trash", "trash-2"},
        {"share", "share"}, {"download", "download"}, {"folder", "folder"}, {"camera_flip", "switch-camera"},
        {"pause", "pause"}, {"photo", "image"}, {"project", "clapperboard"}, {"video", "video"},
        {"pencil", "pencil"}, {"retry", "rotate-ccw"}, {"waveform", "audio-waveform"}, {"eye", "eye"},
        {"lines", "align-left"}, {"arrows", "arrow-up-down"}, {"warning", "triangle-alert"},
        {"more", "ellipsis"}, {"copy", "copy"}, {"qrcode", "qr-code"}, {"link", "link"}, {"pin", "map-pin"},
        {"info", "info"}, {"folder_open", "folder-open"}, {"folder_add", "folder-plus"},
        {"folder_move", "folder-input"}, {"bell", "bell"}, {"speaker", "volume-2"}, {"speaker_off", "volume-x"},
        {"earnings", "circle-dollar-sign"}, {"sidebar", "panel-left"}, {"videos", "list-video"},
        {"flash_off", "zap-off"}, {"flash_fill", "zap"}, {"timer", "timer"}, {"grid", "grid-3x3"},
        {"teleprompter", "scroll-text"}, {"delete_back", "delete"}, {"play_fill", "play"},
        {"camera_off", "camera-off"}, {"mic_off", "mic-off"}, {"close", "x"}, {"check", "check"},
        {"minus", "minus"}, {"plus", "plus"},
    };
    return table;
}

struct SymbolRow {
    PelloraSymbol symbol;
    PelloraGlyph glyph;
};

PelloraGlyph icon(PelloraIcon i) { return {i}; }
PelloraGlyph turned(PelloraIcon i) { return {PelloraGlyph::Turned{i}}; }
PelloraGlyph system(const char* name) { return {QString::fromLatin1(name)}; }

const std::vector<SymbolRow>& symbolRows()
{
    using S = PelloraSymbol;
    using I = PelloraIcon;
    static const std::vector<SymbolRow> rows = {
        {S::account, icon(I::person)},       {S::add, system("plus")},
        {S::allFootage, icon(I::film)},      {S::apple, system("apple.logo")},
        {S::autoEdit, icon(I::wand)},        {S::back, icon(I::back)},
        {S::check, system("checkmark")},     {S::chevron, icon(I::chevron)},
        {S::city, icon(I::pin)},             {S::close, system("xmark")},
        {S::collapse, turned(I::chevron)},   {S::copy, icon(I::copy)},
        {S::create, icon(I::sparkles)},      {S::delete_, icon(I::trash)},
        {S::edits, icon(I::edits)},          {S::earnings, icon(I::earnings)},
        {S::emptyProject, icon(I::film)},    {S::expand, turned(I::chevron)},
        {S::export_, icon(I::share)},        {S::files, icon(I::folder)},
        {S::folder, icon(I::folder)},        {S::folderAdd, icon(I::folderAdd)},
        {S::folderMove, icon(I::folderMove)}, {S::folderOpen, icon(I::folderOpen)},
        {S::flipCamera, icon(I::cameraFlip)}, {S::importVideo, icon(I::download)},
        {S::library, icon(I::library)},      {S::link, icon(I::link)},
        {S::mixed, system("minus")},         {S::more, icon(I::more)},
        {S::notifications, icon(I::bell)},   {S::openInBrowser, system("arrow.up.right")},
        {S::overlays, icon(I::layers)},      {S::pause, icon(I::pause)},
        {S::photos, icon(I::photo)},         {S::play, icon(I::playFill)},
        {S::project, icon(I::project)},      {S::qrcode, icon(I::qrcode)},
        {S::recut, icon(I::retry)},          {S::rename, icon(I::pencil)},
        {S::record, icon(I::video)},         {S::retry, icon(I::retry)},
        {S::said, icon(I::waveform)},        {S::scrollDown, system("arrow.down")},
        {S::search, icon(I::search)},        {S::seen, icon(I::eye)},
        {S::sidebar, icon(I::sidebar)},      {S::sound, icon(I::speaker)},
        {S::muted, icon(I::speakerOff)},     {S::sort, icon(I::arrows)},
        {S::spokenOverlay, icon(I::speech)}, {S::tag, icon(I::tag)},
        {S::teleprompter, icon(I::lines)},   {S::tip, icon(I::info)},
        {S::transfers, icon(I::arrows)},     {S::videos, icon(I::videos)},
        {S::warning, icon(I::warning)},
    };
    return rows;
}

// Draws a kit icon's file square at `pixels` as an alpha mask; null when it cannot. The
// set draws outlines only: a "_fill" variant fills the outline's closed shapes.
QImage drawFile(const QString& name, int pixels, double devicePixelRatio)
{
    const auto table = files().find(name);
    if (table == files().end() || pixels <= 0)
        return {};
    const auto path = kitBundle().url(QStringLiteral("icons/") + table->second, QStringLiteral("svg"));
    if (!path)
        return {};
    // The kit's icons are small drawings; a larger file at the path is not one of them.
    const auto drawing = ui::Bundle::read(*path, 1024 * 1024);
    if (!drawing)
        return {};
    return ui::drawSymbolMask(*drawing, pixels, devicePixelRatio, 2,
                              name.endsWith(QLatin1String("_fill")));
}

QHash<QString, QImage>& iconCache()
{
    static QHash<QString, QImage> cache;
    return cache;
}

} // namespace

double basePoints(PelloraSymbolSize size)
{
    switch (size) {
    case PelloraSymbolSize::large:
        return 32;
    case PelloraSymbolSize::regular:
        return 20;
    case PelloraSymbolSize::small:
        return 17;
    case PelloraSymbolSize::tiny:
        return 13;
    }
    return 20;
}

std::optional<QString> iconFile(const QString& name)
{
    const auto& table = files();
    if (auto found = table.find(name); found != table.end())
        return found->second;
    if (auto system = ui::systemSymbolFile(name))
        return system->file;
    return std::nullopt;
}

QImage tinted(const QImage& mask, const QColor& color) { return ui::tintedMask(mask, color); }

namespace PelloraIcons {

const std::vector<PelloraIcon>& all()
{
    static const std::vector<PelloraIcon> icons = [] {
        std::vector<PelloraIcon> list;
        for (std::size_t i = 0; i < iconRawValues.size(); ++i)
            list.push_back(PelloraIcon(i));
        return list;
    }();
    return icons;
}

QString rawValue(PelloraIcon icon) { return QString::fromLatin1(iconRawValues[std::size_t(icon)]); }

std::optional<PelloraIcon> fromRawValue(const QString& raw)
{
    for (std::size_t i = 0; i < iconRawValues.size(); ++i) {
        if (raw == QLatin1String(iconRawValues[i]))
            return PelloraIcon(i);
    }
    return std::nullopt;
}

QImage image(PelloraIcon icon, double points, double devicePixelRatio)
{
    // "search@14.0": the point size as a decimal number, and the pixel ratio when not 1.
    QString key = rawValue(icon) + QLatin1Char('@') + QString::number(points, 'f', 1);
    if (devicePixelRatio != 1)
        key += QLatin1Char('x') + QString::number(devicePixelRatio);
    auto& cache = iconCache();
    if (auto found = cache.constFind(key); found != cache.constEnd())
        return *found;
    QImage drawn = drawFile(rawValue(icon), int(std::lround(points * devicePixelRatio)), devicePixelRatio);
    if (drawn.isNull())
        return {};
    cache.insert(key, drawn);
    return drawn;
}

} // namespace PelloraIcons

namespace PelloraGlyphs {

QImage turned(const QImage& image)
{
    if (image.isNull())
        return {};
    QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    out.setDevicePixelRatio(image.devicePixelRatio());
    QPainter painter(&out);
    const double w = image.width() / image.devicePixelRatio(), h = image.height() / image.devicePixelRatio();
    painter.translate(w / 2, h / 2);
    painter.rotate(90);
    painter.drawImage(QPointF(-w / 2, -h / 2), image);
    return out;
}

QImage image(const PelloraGlyph& glyph, double points, double devicePixelRatio)
{
    if (const auto* icon = std::get_if<PelloraIcon>(&glyph.kind))
        return PelloraIcons::image(*icon, points, devicePixelRatio);
    if (const auto* turnedIcon = std::get_if<PelloraGlyph::Turned>(&glyph.kind))
        return turned(PelloraIcons::image(turnedIcon->icon, points, devicePixelRatio));
    return ui::systemSymbolImage(std::get<QString>(glyph.kind), points, ui::SymbolWeight::regular, devicePixelRatio);
}

} // namespace PelloraGlyphs

namespace PelloraSymbols {

const std::vector<PelloraSymbol>& all()
{
    static const std::vector<PelloraSymbol> symbols = [] {
        std::vector<PelloraSymbol> list;
        for (const SymbolRow& row : symbolRows())
            list.push_back(row.symbol);
        return list;
    }();
    return symbols;
}

PelloraGlyph glyph(PelloraSymbol symbol)
{
    for (const SymbolRow& row : symbolRows()) {
        if (row.symbol == symbol)
            return row.glyph;
    }
    return system("questionmark");
}

double pointSize(PelloraSymbolSize size, const ui::TraitCollection& traits)
{
    return std::round(ui::scaledValue(basePoints(size), ui::TextStyle::body, traits.preferredContentSizeCategory));
}

QImage image(PelloraSymbol symbol, PelloraSymbolSize size, const ui::TraitCollection& traits,
             double devicePixelRatio)
{
    return PelloraGlyphs::image(glyph(symbol), pointSize(size, traits), devicePixelRatio);
}

QImage menuImage(PelloraSymbol symbol, double devicePixelRatio)
{
    return PelloraGlyphs::image(glyph(symbol), 20, devicePixelRatio);
}

} // namespace PelloraSymbols

} // namespace PelloraUI
