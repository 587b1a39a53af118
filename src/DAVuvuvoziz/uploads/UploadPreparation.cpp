#include "DAVuvuvoziz/uploads/UploadPreparation.h"

namespace DAVuvuvoziz {

PreparedUpload PreparedUpload::fromJson(const json::Json& object)
{
    return PreparedUpload{.fileName = json::require<QString>(object, "fileName"),
                          .contentType = json::require<QString>(object, "contentType")};
}

json::Json PreparedUpload::toJson() const
{
    json::Json object = json::Json::object();
    object["fileName"] = fileName;
    object["contentType"] = contentType;
    return object;
}

} // namespace DAVuvuvoziz
