#pragma once
// The application's side of the plug-in: loading libharbormate.so from the PlugIns
// folder beside the executable, the wrapper that forwards the application's calls to it,
// and FinderReveal, which shows a saved file through the plug-in or, without it, through
// the desktop's file manager (its folder opened when none answers).
//
//   auto harbormate = Pellora::loadHarbormate(Pellora::plugInsFolder());  // null: none
//   Pellora::FinderReveal reveal(harbormate);
//   reveal.reveal(QUrl::fromLocalFile(savedPath));
//
// Main thread. A plug-in or folder that others could have written is refused: code is
// only loaded from where only its owner could have put it.

#include "Harbormate/HarbormatePlugin.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace Pellora {

class FinderSelecting {
public:
    virtual ~FinderSelecting() = default;
    virtual void showInFinder(const QList<QUrl>& files) = 0;
};

class UpdaterControlling {
public:
    virtual ~UpdaterControlling() = default;
    // Throws UpdaterStartFailure with the plug-in's text.
    virtual void startUpdater() = 0;
    virtual void checkForUpdates() = 0;
    virtual bool canCheckForUpdates() const = 0;
    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool checks) = 0;
};

class UpdaterStartFailure : public std::runtime_error {
public:
    explicit UpdaterStartFailure(const QString& text) : std::runtime_error(text.toStdString()) {}
};

class Harbormate final : public FinderSelecting, public UpdaterControlling {
public:
    explicit Harbormate(HarbormatePlugin* plugin, QString version) : plugin_(plugin), version_(std::move(version)) {}

    void showInFinder(const QList<QUrl>& files) override { plugin_->showInFinder(files); }
    void startUpdater() override;
    void checkForUpdates() override { plugin_->checkForUpdates(); }
    bool canCheckForUpdates() const override { return plugin_->canCheckForUpdates(); }
    bool automaticallyChecksForUpdates() const override { return plugin_->automaticallyChecksForUpdates(); }
    void setAutomaticallyChecksForUpdates(bool checks) override { plugin_->setAutomaticallyChecksForUpdates(checks); }

    HarbormatePlugin* plugin() const { return plugin_; }
    const QString& version() const { return version_; }

private:
    HarbormatePlugin* plugin_; // lives until the process ends: the plug-in is never unloaded
    QString version_;
};

// "PlugIns" beside the executable.
QString plugInsFolder();
inline const QString harbormateFileName = QStringLiteral("libharbormate.so");

// The plug-in from `folder`, or null (each refusal logged under "updates").
std::shared_ptr<Harbormate> loadHarbormate(const QString& folder);

class FinderRevealing {
public:
    virtual ~FinderRevealing() = default;
    virtual void reveal(const QUrl& file) = 0;
};

// What the user is told when no file manager showed a saved file: the folder it is in.
QString savedFileNotShownText(const QUrl& file);

class FinderReveal final : public FinderRevealing {
public:
    // `fallback` shows files without the plug-in; the desktop file manager's by default.
    explicit FinderReveal(std::shared_ptr<FinderSelecting> finder,
                          std::function<bool(const QStringList&)> fallback = {});

    void reveal(const QUrl& file) override;

    // Told when no file manager showed the file (none runs, none opens the folder), so
    // that the user hears where the file is rather than seeing nothing happen.
    std::function<void(const QUrl&)> onNotShown;
    // Whether a file manager can show files at all, asked before the plug-in (which says
    // nothing of how it went); openurl::canRevealFiles by default.
    std::function<bool()> canShow;

private:
    std::shared_ptr<FinderSelecting> finder_;
    std::function<bool(const QStringList&)> fallback_;
};

} // namespace Pellora
