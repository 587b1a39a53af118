/*
 * Builds the multipart body of the frames upload: one function names a frame by its time, and the
 * other turns the held parts, in their order, into the list that multipartRequestBody encodes.
 */
#include "service-contract/PelloraAPIContract/FootageOperations.h"

namespace PelloraAPIContract::Operations {

using FramesBody = UploadClipFrames::Input::Body;

FramesBody::MultipartFormPayload FramesBody::MultipartFormPayload::frame(std::int64_t milliseconds, QByteArray jpeg)
{
    // A frame at 1500 ms gets the name "1500" and the filename "1500.jpg". Two frames with the
    // same time get the same name, and both are kept.
    const QString name = QString::number(milliseconds);
    return MultipartFormPayload{{apiclient::HTTPBody(std::move(jpeg)), name + QStringLiteral(".jpg"), name}};
}

apiclient::HTTPBody FramesBody::write(apiclient::HTTPRequest& request, const apiclient::Configuration& configuration) const
{
    std::vector<apiclient::MultipartPart> parts;
    parts.reserve(multipartForm.size());
    for (const auto& element : multipartForm) {
        const auto& part = element.additionalProperties;
        apiclient::MultipartPart written{part.name, part.filename, {{QStringLiteral("Content-Type"), QStringLiteral("text/plain")}},
                                         part.payload};
        // Tests whether a length is known, not whether it is above zero; a part of unknown length
        // goes out without the field.
        if (const auto length = part.payload.length())
            written.headerFields.push_back({QStringLiteral("Content-Length"), QString::number(*length)});
        parts.push_back(std::move(written));
    }
    return multipartRequestBody(request, std::move(parts), configuration);
}

} // namespace PelloraAPIContract::Operations
