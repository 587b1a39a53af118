#pragma once
// How a screen that plays video asks for audio playback and gives it back. The host
// passes one in the configuration; the application's playing screens call activate when
// they are about to appear and deactivate when they have gone, and go on when either
// throws. SystemEditorAudioSession is the process-wide session: on this desktop there is
// no system session to configure, so both succeed doing nothing. Main thread.
//
//     auto session = std::make_shared<SystemEditorAudioSession>();
//     try { session->activate(); } catch (...) {}

namespace YDVideoEditor {

class EditorAudioSession {
public:
    virtual ~EditorAudioSession() = default;
    virtual void activate() = 0;
    virtual void deactivate() = 0;
};

class SystemEditorAudioSession final : public EditorAudioSession {
public:
    void activate() override;
    void deactivate() override;
};

} // namespace YDVideoEditor
