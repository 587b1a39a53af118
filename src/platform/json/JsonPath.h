#pragma once
// Paths into a JSON value as messages show them: "$.clips[2].start", "$[\"a b\"]".

#include <cstddef>
#include <string>
#include <string_view>

namespace json::path {

// ".key" for a plain identifier, otherwise ["key"] in JSON quotes.
std::string keySegment(std::string_view key);
std::string indexSegment(std::size_t index);

// Long paths (a value nested hundreds of levels deep) keep their start and are cut.
void appendBounded(std::string& path, std::string_view segment);

} // namespace json::path
