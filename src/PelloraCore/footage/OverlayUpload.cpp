/*
 * Codes the id that names an upload's folder strictly in both directions of use, and builds the
 * library entry that stands for the picture while it is uploading.
 */
#include "PelloraCore/footage/OverlayUpload.h"

#include <QUuid>

namespace PelloraCore {

namespace Schemas = PelloraAPIContract::Components::Schemas;

bool FolderId::isValid(const QString& id)
{
    // QUuid also parses upper-case or braced text, so the parsed value is printed back and
    // compared: "{…}" or "AB…" parses but prints differently and is refused. The null UUID is
    // refused as well.
    const QUuid uuid(id);
    return !uuid.isNull() && uuid.toString(QUuid::WithoutBraces) == id;
}

QString FolderId::decode(const json::Json& value)
{
    if (!value.is_string())
        throw json::DecodingError("an id is a string");
    auto id = QString::fromStdString(value.get<std::string>());
    if (!isValid(id))
        throw json::DecodingError("an id is a canonical lower-case UUID");
    return id;
}

json::Json FolderId::encode(const QString& value)
{
    return json::Json(value.toStdString());
}

void FolderId::encodeTo(json::TextWriter& writer, const QString& value)
{
    writer.string(QStringView(value));
}

Schemas::Overlay OverlayUpload::overlay() const
{
    Schemas::Overlay overlay;
    overlay.id = id;
    overlay.name = name;
    overlay.contentType = Schemas::Overlay::ContentTypePayload::imagePng;
    overlay.width = width;
    overlay.height = height;
    overlay.state = Schemas::Overlay::StatePayload::uploading;
    overlay.hasPreview = false;
    overlay.createdAt = createdAt;
    return overlay;
}

} // namespace PelloraCore
