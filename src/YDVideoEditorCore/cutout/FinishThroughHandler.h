#pragma once
// Waits for a movie file writer's asynchronous finish: suspends the calling task,
// starts the finish, and resumes the task on its own executor when the writer's
// completion has run. The writer's status and error are the caller's to look at.
//
//   writer->markAsFinished();
//   writer->endSession(end);
//   co_await finishThroughHandler(writer);
//   if (writer->status() != mediaexport::MovieFileWriter::Status::completed) ...
//
// Never throws (cancellation included: the finish always runs to its end).

#include "platform/mediaexport/MovieFileWriter.h"
#include "platform/runtime/Task.h"

#include <memory>

namespace YDVideoEditorCore {

runtime::Task<void> finishThroughHandler(std::shared_ptr<mediaexport::MovieFileWriter> writer);

} // namespace YDVideoEditorCore
