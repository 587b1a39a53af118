// The child `pellora` starts for each working copy, so that what the codecs leave behind
// ends with it (platform/mediaexport/WorkingCopyProcess.h).

#include "platform/mediaexport/WorkingCopyProcess.h"

int main(int argc, char** argv)
{
    return mediaexport::runWorkingCopyProgram(argc, argv);
}
