#pragma once
// Finds and loads the web engine's module, `libtovo-webauth-engine.so`, from the "PlugIns"
// folder beside the executable (where the build puts it and the install copies it):
//
//   const webauth::EngineModule::Loaded loaded = webauth::EngineModule::load();
//   if (!loaded.plugin) log(loaded.error);           // says what is missing, and where
//
// Code is loaded only from where nobody but its owner could have put it: a module, its
// folder, or (for a link) the file it names that others may write is refused, as is
// anything but a regular file. Never from a path a user or the environment gives. A
// loaded module stays until the process ends. Main thread only.

#include "platform/webauth/EnginePlugin.h"

#include <QString>

namespace webauth {

class EngineModule {
public:
    static const QString fileName; // "libtovo-webauth-engine.so"

    struct Loaded {
        EnginePlugin* plugin = nullptr; // null when it could not be loaded
        QString error;                  // why, naming the path; empty when loaded
    };

    // Before the application object exists: the engine draws in OpenGL contexts shared with
    // the application's. Asked for with Qt::AA_ShareOpenGLContexts alone, the application
    // object would make the context they share at once, loading the system's OpenGL (on
    // X11 Mesa, and LLVM under it) into every start; here the context is only named, and
    // `load` makes it as the engine first loads. Nothing when a shared context is there.
    static void shareOpenGLContexts();

    // The application's own: the "PlugIns" folder beside the running executable.
    static QString folder();
    static Loaded load() { return load(folder()); }
    static Loaded load(const QString& folder);

private:
    static void makeSharedContext();
};

} // namespace webauth
