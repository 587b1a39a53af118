#pragma once
// A recording model over a fake session, a manual clock and an in-memory kept-choices
// store, with its changes and events recorded, for the model's tests.

#include "YDVideoCapture/model/RecordingModel.h"
#include "YDVideoCapture/testing/FakeCaptureSession.h"
#include "YDVideoCapture/testing/FakeVoiceListening.h"
#include "platform/defaults/Defaults.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

namespace YDVideoCapture::testing {

struct ModelFixture {
    QTemporaryDir folder;
    std::shared_ptr<FakeCaptureSession> session = std::make_shared<FakeCaptureSession>();
    std::shared_ptr<FakeVoiceListening> listener;
    std::shared_ptr<defaults::InMemoryStore> kept = std::make_shared<defaults::InMemoryStore>();
    double clock = 100;
    std::shared_ptr<RecordingModel> model;
    std::vector<RecordingModel::Event> events;
    int changes = 0;

    // A model over the configuration `adjust` leaves (all features, a kept store).
    void make(const std::function<void(RecordingConfiguration&)>& adjust = {})
    {
        RecordingConfiguration configuration;
        configuration.directory = QUrl::fromLocalFile(folder.path());
        configuration.keptChoices = kept;
        if (adjust)
            adjust(configuration);
        model = RecordingModel::make(configuration, session, listener, TakeStore(configuration.directory),
                                     [this] { return clock; });
        model->onChange = [this] { ++changes; };
        model->onEvent = [this](const RecordingModel::Event& event) { events.push_back(event); };
    }

    void start(runtime::test::CalledFrom where = {})
    {
        if (!model)
            make();
        runtime::test::runTask([this] { return model->start(); }, runtime::test::defaultWait, where);
    }

    // Lets spawned tasks (a take's start and close) run.
    void settle() { runtime::test::drainEvents(6); }

    // Records a take of `seconds` on the clock and waits until its file is finished.
    QUuid record(double seconds, runtime::test::CalledFrom where = {})
    {
        startAndStop(seconds);
        runtime::test::runUntil(
            [this] {
                return std::none_of(model->takes().begin(), model->takes().end(),
                                    [this](const RecordedTake& take) { return model->isClosing(take.id); });
            },
            runtime::test::defaultWait, where, "every take's file to be finished");
        return model->takes().empty() ? QUuid() : model->takes().back().id;
    }

    // Records a take of `seconds` on the clock that the session keeps closing until
    // `session->releaseStopTakes()`.
    void recordHeld(double seconds)
    {
        session->holdStopTake = true;
        startAndStop(seconds);
    }

    // Starts recording, lets `seconds` pass on the clock and stops.
    void startAndStop(double seconds)
    {
        model->startRecording();
        settle();
        clock += seconds;
        model->toggleRecording();
        settle();
    }

    template <typename Case>
    bool phaseIs() const
    {
        return model->phase().is<Case>();
    }

    static bool exists(const QUrl& url) { return QFileInfo::exists(url.toLocalFile()); }
};

} // namespace YDVideoCapture::testing
