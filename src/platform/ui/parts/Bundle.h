#pragma once
// Resource bundles: a folder (on disk, or in the Qt resources under ":/") that holds a
// module's resources and its localized strings, in "<language>.lproj/<table>.strings"
// files of "key" = "value"; lines.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace ui {

class Bundle {
public:
    // A bundle at `path` when that folder exists.
    static std::optional<Bundle> open(const QString& path);
    // The application's own folders: where its binary is, and its resources
    // ("../share/tovo-ai" next to the binary).
    static QString mainBundlePath();
    static QString mainResourcePath();

    QString path() const { return path_; }
    // The file `name`.`ext` (just `name` for an empty extension), if present.
    std::optional<QString> url(const QString& name, const QString& ext) const;
    // The bytes of a file `url` gave, when it is a regular file (or one of the Qt
    // resources) of at most `maximumBytes`; a folder on disk is outside data like any.
    static std::optional<QByteArray> read(const QString& file, qsizetype maximumBytes);
    // The string for `key` in the user's language, else English, else the key itself.
    QString localizedString(const QString& key, const QString& comment = {},
                            const QString& table = QStringLiteral("Localizable")) const;

private:
    explicit Bundle(QString path) : path_(std::move(path)) {}
    QString path_;
};

// Fills a format of the localized kind: %lld, %ld, %d, %@ and their positional forms
// (%1$lld), and %% for a percent sign. Arguments are texts; numbers come as their
// decimal texts.
QString formatLocalized(const QString& format, const QStringList& arguments);
QString formatLocalized(const QString& format, const std::vector<std::int64_t>& numbers);

} // namespace ui
