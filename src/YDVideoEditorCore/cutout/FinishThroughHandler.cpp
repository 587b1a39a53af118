#include "YDVideoEditorCore/cutout/FinishThroughHandler.h"

#include "platform/runtime/Continuation.h"

namespace YDVideoEditorCore {

runtime::Task<void> finishThroughHandler(std::shared_ptr<mediaexport::MovieFileWriter> writer)
{
    co_await runtime::withContinuation<void>([writer](runtime::Continuation<void> continuation) {
        writer->finishWriting([continuation] { continuation.resume(); });
    });
}

} // namespace YDVideoEditorCore
