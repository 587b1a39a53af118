/*
 * Puts one interface over three collaborators and mirrors intake and cancellation from the engine
 * into the frame uploads and the kept originals. The id the engine returns ties the three
 * together, so a file is offered to the engine first and passed on under that id. Picked videos
 * take a longer path: their wrappers do the keeping and framing later, when the copy is asked for.
 * The remaining calls go straight to the engine.
 */
#include "PelloraCore/footage/FramedUploadCenter.h"

#include "PelloraCore/footage/FramedVideo.h"

namespace PelloraCore {

using DAVuvuvoziz::UploadQueueState;

FramedUploadCenter::FramedUploadCenter(std::shared_ptr<DAVuvuvoziz::UploadCenterProtocol> engine,
                                       std::shared_ptr<FrameUploadsProtocol> frames,
                                       std::shared_ptr<KeptOriginalsProtocol> kept)
    : engine(std::move(engine)), frames(std::move(frames)), kept(std::move(kept))
{
}

UploadQueueState FramedUploadCenter::state() const { return engine->state(); }

runtime::Publisher<UploadQueueState> FramedUploadCenter::statePublisher() const { return engine->statePublisher(); }

void FramedUploadCenter::start() { engine->start(); }

std::vector<QString> FramedUploadCenter::enqueue(std::vector<std::shared_ptr<DAVuvuvoziz::PickedVideo>> videos,
                                                 std::optional<QString> groupId, std::vector<QString> tagIds)
{
    // Both lists point to the same wrappers. `handed` is moved into the engine, so `framed` is
    // what remains for setting the ids afterwards.
    std::vector<std::shared_ptr<FramedVideo>> framed;
    std::vector<std::shared_ptr<DAVuvuvoziz::PickedVideo>> handed;
    for (auto& video : videos) {
        framed.push_back(std::make_shared<FramedVideo>(std::move(video), frames, kept));
        handed.push_back(framed.back());
    }
    // The engine copies the videos later, on this thread: each wrapper knows its id first.
    std::vector<QString> ids = engine->enqueue(std::move(handed), std::move(groupId), std::move(tagIds));
    // Ids belong to videos by position. With three videos and two ids, the third wrapper stays
    // without one, and a copy asked of it throws NoClip.
    for (std::size_t i = 0; i < framed.size() && i < ids.size(); ++i)
        framed[i]->clipId = ids[i];
    return ids;
}

QString FramedUploadCenter::enqueueFile(const QUrl& file, const QString& name, std::optional<QString> groupId)
{
    const QString id = engine->enqueueFile(file, name, std::move(groupId));
    try {
        kept->keep(file, id);
    } catch (...) {
        // The engine has already accepted the upload by now, so it is taken back before the
        // failure goes on. The frame uploads have heard nothing yet and need no undoing.
        engine->cancel(id);
        throw;
    }
    frames->addFile(file, id);
    return id;
}

QString FramedUploadCenter::enqueueOriginal(const QUrl& file, const DAVuvuvoziz::OriginalFacts& facts,
                                            const QString& name, std::optional<QString> groupId)
{
    const QString id = engine->enqueueOriginal(file, facts, name, std::move(groupId));
    frames->addOriginal(file, id);
    return id;
}

void FramedUploadCenter::retry(const QString& clipId) { engine->retry(clipId); }

bool FramedUploadCenter::canRetry(const QString& clipId) const { return engine->canRetry(clipId); }

void FramedUploadCenter::cancel(const QString& clipId)
{
    engine->cancel(clipId);
    frames->remove(clipId);
    kept->forget({clipId});
}

void FramedUploadCenter::cancelClips(const std::vector<QString>& clipIds)
{
    engine->cancelClips(clipIds);
    for (const QString& id : clipIds)
        frames->remove(id);
    kept->forget(clipIds);
}

void FramedUploadCenter::clearFinished() { engine->clearFinished(); }

std::optional<QString> FramedUploadCenter::statusText(const QString& clipId) const { return engine->statusText(clipId); }

void FramedUploadCenter::becameActive() { engine->becameActive(); }

void FramedUploadCenter::enteredBackground() { engine->enteredBackground(); }

void FramedUploadCenter::pause() { engine->pause(); }

void FramedUploadCenter::resume() { engine->resume(); }

void FramedUploadCenter::wipe() { engine->wipe(); }

} // namespace PelloraCore
