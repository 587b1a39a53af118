// Feeds arbitrary bytes to the edit project reader. A document either fails with one of
// the reader's own errors, or reads; what reads must write, read back, and write the
// same bytes again. Anything else (a crash, a sanitizer report, another exception) is a
// finding.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string_view>

#include "edit-model/YDVideoEditModel/EditProject.h"

using namespace YDVideoEditModel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    EditProject project;
    try {
        project = EditProject::read(bytes);
    } catch (const NewerEditProject&) {
        return 0;
    } catch (const EditDecodingError&) {
        return 0;
    }
    const QByteArray written = project.write();
    const EditProject again = EditProject::read(written);
    if (again.write() != written) {
        std::fprintf(stderr, "writing what was read back changed the document\n");
        std::abort();
    }
    // The words are those just checked: the fast path must agree.
    if (again.validate(again.transcripts) || !again.validate())
        std::abort();
    (void)again.hasUnknownFields();
    return 0;
}
