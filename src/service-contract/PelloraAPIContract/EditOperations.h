#pragma once
// The edit job operations: creating auto edits, listing and reading them, saving a
// document under optimistic versioning, renaming, deleting, duplicating and cutting
// again, and caption emphasis. All POST a JSON body and read JSON answers; save and
// duplicate may send up to 4,194,304 bytes (OperationGroups::largeBodies), the others
// the default 1,048,576.

#include "service-contract/PelloraAPIContract/EditSchemas.h"
#include "service-contract/PelloraAPIContract/OperationShape.h"

#include <string_view>

namespace PelloraAPIContract::Operations {

namespace Schemas = Components::Schemas;

struct CreateEdits {
    static constexpr std::string_view id = "createEdits";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/edits/create";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Schemas::CreateEdits, AcceptableContentType>;
    using Output = OperationOutput<Schemas::APIError, Ok<Schemas::Edits>, Conflict<Schemas::APIError>, TooManyRequests<Schemas::APIError>>;
};

struct ListEdits {
    static constexpr std::string_view id = "listEdits";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/edits/list";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Schemas::ListEdits, AcceptableContentType>;
    using Output = OperationOutput<Schemas::APIError, Ok<Schemas::EditPage>, Forbidden<Schemas::APIError>>;
};

struct GetEdit {
    static constexpr std::string_view id = "getEdit";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/edits/get";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Schemas::EditId, AcceptableContentType>;
    using Output = OperationOutput<Schemas::APIError, Ok<Schemas::EditResult>, Forbidden<Schemas::APIError>>;
};

struct RenameEdit {
    static constexpr std::string_view id = "renameEdit";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/edits/rename";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Schemas::RenameEdit, AcceptableContentType>;
    using Output = OperationOutput<Schemas::APIError, Ok<Schemas::EditResult>, Forbidden<Schemas::APIError>>;
};

struct SaveEdit {
    static constexpr std::string_view id = "saveEdit";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/edits/save";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Schemas::SaveEdit, AcceptableContentType>;
    using Output = OperationOutput<Schemas::APIError, Ok<Schemas::EditResult>, Forbidden<Schemas::APIError>, Conflict<Schemas::EditConflict>>;
};

struct DuplicateEdit {
    static constexpr std::string_view id = "duplicateEdit";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/edits/duplicate";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Schemas::DuplicateEdit, AcceptableContentType>;
    using Output = OperationOutput<Schemas::APIError, Ok<Schemas::EditResult>, Forbidden<Schemas::APIError>, Conflict<Schemas::APIError>>;
};

struct RedoEdit {
    static constexpr std::string_view id = "redoEdit";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/edits/redo";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Schemas::RedoEdit, AcceptableContentType>;
    using Output = OperationOutput<Schemas::APIError, Ok<Schemas::EditResult>, Conflict<Schemas::EditConflict>, TooManyRequests<Schemas::APIError>>;
};

struct DeleteEdits {
    static constexpr std::string_view id = "deleteEdits";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/edits/delete";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Schemas::DeleteEdits, AcceptableContentType>;
    using Output = OperationOutput<Schemas::APIError, Ok<Schemas::DeletedEdits>, Forbidden<Schemas::APIError>>;
};

struct GetCaptionEmphasis {
    static constexpr std::string_view id = "getCaptionEmphasis";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/captions/emphasis";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Schemas::EmphasisRequest, AcceptableContentType>;
    using Output = OperationOutput<Schemas::APIError, Ok<Schemas::Emphasis>, Conflict<Schemas::APIError>, TooManyRequests<Schemas::APIError>>;
};

} // namespace PelloraAPIContract::Operations
