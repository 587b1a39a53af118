#pragma once
// Reads a font's PostScript name from its OpenType 'name' table. Font files come from
// the user, so the table is untrusted: every offset and length is checked, the record
// count and the name's length are bounded, and anything malformed gives no name.
// Pure; any thread.

#include <QByteArray>
#include <QString>

#include <optional>

namespace YDVideoEditorCore {

// The PostScript name (name id 6): the Windows Unicode record first, else the Mac Roman
// one. None when there is none, it is empty, longer than 127 characters, or holds
// anything but printable ASCII.
std::optional<QString> postScriptNameFromNameTable(const QByteArray& table);

} // namespace YDVideoEditorCore
