#pragma once
// A JSON text read once by simdjson and held as its document, for readers that take
// their values straight from it instead of from a tree built of the whole text (a sync
// page of up to 100,000 rows, where that tree cost more than the reading itself).
//
// - read() gives a document only where parse() would give the tree of this very
//   document: for text parse() refuses or reads another way (a NUL byte, text simdjson
//   refuses, integers beyond 64 bits, nesting near maxDepth) it gives none, and the
//   caller reads the text with parse(), which gives its value or its error as always.
// - toJson() gives, for any element of such a document, the tree parse() builds for it
//   (non-negative integers unsigned, a repeated key at its first place with the later
//   value), so a reader can hand any part it does not read itself to a Json reader.
// - Elements point into the document: they live as long as it does. Any thread; one
//   document is read by one thread at a time.
//
//   if (auto document = json::Document::read(text))
//       return readFrom(document->root());
//   return readFrom(json::parse(text));

#include <simdjson.h>

#include <memory>
#include <optional>
#include <string_view>

#include "platform/json/Json.h"

namespace json {

class Document {
public:
    static std::optional<Document> read(std::string_view text);

    simdjson::dom::element root() const { return m_root; }

private:
    Document() = default;

    std::unique_ptr<simdjson::dom::parser> m_parser; // holds the document's tape and text
    simdjson::dom::element m_root;
};

Json toJson(simdjson::dom::element element);

} // namespace json
