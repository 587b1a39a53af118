#pragma once
// EarningsPhotoLibrary: saves QR cards as PNG files into "<Pictures>/Tovo AI", named
// "Tovo AI QR card <code>.png", then " 2", " 3" … while a name is taken. A file is written
// whole under a hidden name first and only then given its name, never replacing a file.
// The code in the name keeps only A-Z and 0-9, so a name can never leave the folder.
//
//   EarningsPhotoLibrary photos(EarningsPhotoLibrary::picturesFolder(), "MAYA");
//   co_await photos.save(png);
//
// Main thread between waits; the file work runs on the thread pool.

#include "Pellora/earnings/EarningsPhotoSaving.h"

#include <QString>

namespace Pellora {

class EarningsPhotoLibrary final : public EarningsPhotoSaving {
public:
    static inline const QString folderName = QStringLiteral("Tovo AI");
    // The most names tried before the save counts as failed.
    static constexpr int maximumNames = 1000;

    // `pictures` is the user's Pictures folder; the cards go in its "Tovo AI" folder.
    EarningsPhotoLibrary(QString pictures, QString code);

    // The user's Pictures folder (the home folder when there is none).
    static QString picturesFolder();
    QString folder() const;
    // "Tovo AI QR card MAYA.png", " 2" before the extension from the second on.
    static QString fileName(const QString& code, int ordinal);

    runtime::Task<void> save(QByteArray data) override;

    // Writes `data` into `folder` under the first free name; returns its path.
    // Throws EarningsPhotoSaveFailure. Blocks: off the main thread.
    static QString write(const QString& folder, const QString& code, const QByteArray& data);

private:
    QString pictures_;
    QString code_;
};

} // namespace Pellora
