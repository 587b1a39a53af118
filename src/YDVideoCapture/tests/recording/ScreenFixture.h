#pragma once
// A camera screen over the fake session on a manual clock (or over a session the test
// gives, on the real clocks), presented from a host in a window, with its delegate's
// reports and its feels recorded; views are found by their accessibility identifiers
// and pressed through the real hit test.

#include "PelloraUI/presentation/PelloraCardPresentation.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "YDVideoCapture/screen/RecordingViewController.h"
#include "YDVideoCapture/session/CameraHaptics.h"
#include "YDVideoCapture/testing/FakeCaptureSession.h"
#include "YDVideoCapture/views/RailButton.h"
#include "YDVideoCapture/windows/RecordedWindow.h"
#include "platform/defaults/Defaults.h"
#include "platform/ui/Window.h"
#include "platform/ui/parts/FrameClock.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace YDVideoCapture::testing {

struct Reports : RecordingDelegate {
    std::vector<RecordedTake> took;
    std::vector<RecordedTake> deleted;
    int cancelled = 0;
    int finished = 0;
    std::vector<RecordedWindow> used;
    std::vector<bool> wayToScreens;
    void recordingTookTake(const RecordedTake& take) override { took.push_back(take); }
    void recordingDeletedTake(const RecordedTake& take) override { deleted.push_back(take); }
    void recordingFinished(const std::vector<RecordedTake>&) override { ++finished; }
    void recordingCancelled() override { ++cancelled; }
    void recordingUsedWindow(ui::ViewController&, const std::vector<QUrl>& files, double start, double length) override
    {
        used.push_back({files, start, length});
    }
    void recordingShowsWayToScreens(ui::ViewController&, bool shows) override { wayToScreens.push_back(shows); }
};

struct ScreenFixture {
    QTemporaryDir folder;
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    std::shared_ptr<FakeCaptureSession> session = std::make_shared<FakeCaptureSession>();
    // The session the screen records with when a test gives one (a live session over
    // synthetic devices, which then runs on the real clocks); else the fake one.
    std::shared_ptr<CaptureSessionControlling> camera;
    std::shared_ptr<Reports> reports = std::make_shared<Reports>();
    std::shared_ptr<defaults::InMemoryStore> kept = std::make_shared<defaults::InMemoryStore>();
    std::shared_ptr<VoiceListening> listener;
    ui::Window window;
    ui::ViewController* host = new ui::ViewController;
    QPointer<RecordingViewController> screen;
    std::vector<YDVideoEditorCore::VideoFeel> feels;

    ~ScreenFixture() { ui::FrameClock::shared().setTimeSource({}); }

    ScreenFixture()
    {
        // Display frames are timed on the manual clock too.
        ui::FrameClock::shared().setTimeSource([clock = clock] { return std::chrono::duration<double>(clock->now()).count(); });
        window.setRootViewController(host);
        ui::test::showWindow(&window, QSize(1440, 838));
        clock->advance(std::chrono::seconds(100));
    }

    void open(const std::function<void(RecordingConfiguration&)>& adjust = {})
    {
        RecordingConfiguration configuration;
        configuration.directory = QUrl::fromLocalFile(folder.path());
        configuration.keptChoices = kept;
        configuration.dialogs = std::make_shared<PelloraUI::PelloraDialogStyle>(
            YDDesignSystem::ComponentTheme(PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::light)));
        configuration.haptics = nullptr;
        // An accent with a gradient, as the application gives, so that what is drawn in it shows.
        configuration.appearance = RecordingAppearance(QColor(255, 61, 127), {QColor(255, 61, 127), QColor(255, 159, 67)},
                                                       QColor::fromRgbF(1, 0.894f, 0.361f), QColor::fromRgbF(0.13f, 0.13f, 0.13f),
                                                       QColor::fromRgbF(0.1f, 0.1f, 0.1f, 0.86f),
                                                       [](double points) { return ui::systemFont(points, QFont::Bold); });
        configuration.appearance.controls = RecordingControlsLook::compact;
        if (adjust)
            adjust(configuration);
        screen = camera ? new RecordingViewController(configuration, camera, listener)
                        : new RecordingViewController(configuration, session, listener, RecordingClocks::manual(clock));
        screen->setDelegate(std::static_pointer_cast<RecordingDelegate>(reports));
        screen->haptics().onFeel = [this](YDVideoEditorCore::VideoFeel feel) { feels.push_back(feel); };
        screen->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
        host->present(screen, false);
        settle();
    }

    // Lets the tasks the screen and the model started run.
    void settle() { ui::test::drainEvents(12); }
    void wait(std::chrono::milliseconds time)
    {
        settle();
        clock->advance(time);
        settle();
    }
    // Frames of the display link, 1/30 s apart on the clock.
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            clock->advance(std::chrono::milliseconds(34));
            ui::FrameClock::shared().fireFrame();
        }
        settle();
    }

    template <class View = QWidget>
    View* find(const QString& identifier) const
    {
        if (!screen || !screen->viewIfLoaded())
            return nullptr;
        // The views carry no meta-objects of their own: found by name, then cast.
        for (QWidget* child : screen->view()->findChildren<QWidget*>(identifier))
            if (auto* view = dynamic_cast<View*>(child))
                return view;
        return nullptr;
    }
    // Shown: not hidden in a shown window, and not transparent.
    bool shows(const QString& identifier) const
    {
        auto* view = find(identifier);
        if (!view || !view->isVisible())
            return false;
        auto* uiView = dynamic_cast<ui::View*>(view);
        return !uiView || uiView->effectiveAlpha() > 0.01;
    }
    void tap(const QString& identifier)
    {
        QWidget* view = find(identifier);
        ASSERT_NE(view, nullptr) << identifier.toStdString();
        if (qEnvironmentVariableIsSet("SCREEN_DEBUG")) {
            QWidget* top = view->window();
            const QPoint at = view->mapTo(top, view->rect().center());
            QWidget* hit = ui::hitTestWidget(top, at);
            qWarning("tap %s at %d,%d hits %s (%s) visible=%d", qPrintable(identifier), at.x(), at.y(),
                     hit ? qPrintable(hit->objectName()) : "none", hit ? typeid(*hit).name() : "", view->isVisible());
        }
        // A closed rail tool takes presses on its icon only.
        QPointF at = QRectF(view->rect()).center();
        if (auto* tool = dynamic_cast<RailButton*>(view))
            at = ui::frame(tool->icon()).center();
        ui::test::tap(view, at);
        settle();
    }
    // The dialog on screen, and a press on one of its actions.
    QWidget* dialog() const
    {
        ui::ViewController* shown = screen ? screen->presentedViewController() : nullptr;
        return shown ? shown->view() : nullptr;
    }
    QStringList dialogTexts() const
    {
        QStringList texts;
        if (QWidget* shown = dialog())
            for (QWidget* child : shown->findChildren<QWidget*>())
                if (auto* view = dynamic_cast<ui::View*>(child); view && child->isVisible())
                    texts << view->accessibilityLabel();
        return texts;
    }
    void answer(const QString& identifier)
    {
        QWidget* shown = dialog();
        ASSERT_NE(shown, nullptr);
        QWidget* button = shown->findChild<QWidget*>(identifier);
        ASSERT_NE(button, nullptr) << identifier.toStdString();
        ui::test::tap(button, QRectF(button->rect()).center());
        ui::test::drainEvents(20);
        settle();
    }
    // A tapped take of `seconds` on the clock.
    void record(double seconds, runtime::test::CalledFrom where = {})
    {
        tapRecord();
        wait(std::chrono::milliseconds(qint64(seconds * 1000)));
        tapRecord();
        runtime::test::runUntil(
            [this] { return session->count("stopTake") == int(session->stoppedTakes.size()) && !closing(); },
            runtime::test::defaultWait, where, "every take asked to stop to have stopped");
        settle();
    }
    bool closing() const { return false; }
    void tapRecord()
    {
        QWidget* button = find("recording.record");
        ASSERT_NE(button, nullptr);
        QWidget* zone = find("recording.zone");
        ui::test::press(zone, button->mapTo(zone, QRectF(button->rect()).center().toPoint()));
        ui::test::release(zone, button->mapTo(zone, QRectF(button->rect()).center().toPoint()));
        settle();
    }
};

} // namespace YDVideoCapture::testing
