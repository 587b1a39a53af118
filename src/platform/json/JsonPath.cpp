/*
 * Builds the pieces of a readable path to a spot in a JSON tree, one segment per object key or
 * array index, and joins them under a length bound.
 */
#include "platform/json/JsonPath.h"

#include "platform/json/Json.h"

namespace json::path {

namespace {

constexpr std::size_t kShownLength = 200;

bool isIdentifier(std::string_view key)
{
    if (key.empty() || (key[0] >= '0' && key[0] <= '9'))
        return false;
    for (char c : key) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

std::string keySegment(std::string_view key)
{
    if (isIdentifier(key))
        return "." + std::string(key);
    // The key may itself be the bad text, so never let quoting it throw.
    return "[" + Json(std::string(key)).dump(-1, ' ', false, Json::error_handler_t::replace) + "]";
}

std::string indexSegment(std::size_t index)
{
    return "[" + std::to_string(index) + "]";
}

void appendBounded(std::string& path, std::string_view segment)
{
    // The length is checked before appending, so a path of 199 characters still takes one whole
    // segment; the next call adds the dots and later calls change nothing.
    if (path.size() >= kShownLength) {
        if (!path.ends_with("..."))
            path += "...";
        return;
    }
    path += segment;
}

} // namespace json::path
