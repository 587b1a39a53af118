#pragma once
// The small values that cross the editor's boundary with its host, in either direction
// (see VideoEditorDelegate for when each is used). Plain values, any thread.

#include "edit-model/YDVideoEditModel/CaptionLook.h"
#include "edit-model/YDVideoEditModel/EditorSource.h"
#include "edit-model/YDVideoEditModel/ExportSettings.h"

#include <QImage>
#include <QString>
#include <QUuid>
#include <exception>
#include <functional>
#include <optional>
#include <variant>

namespace YDVideoEditor {

// Host to editor: a caption look the user saved under a name.
struct SavedCaptionLook {
    QUuid id;
    QString name;
    YDVideoEditModel::CaptionLook look;
    bool operator==(const SavedCaptionLook&) const = default;
};

// Host to editor: a caption font the user imported.
struct ImportedCaptionFont {
    QUuid id;
    QString name;
    bool operator==(const ImportedCaptionFont&) const = default;
};

// Editor to host: the clip to replace, its length in seconds and the words it says.
struct ClipReplacement {
    QUuid clipID;
    double length = 0;
    QString words;
    bool operator==(const ClipReplacement&) const = default;
};

// Host to editor: the footage chosen to replace a clip and where in it the replacement
// starts (seconds).
struct ClipReplacementPick {
    YDVideoEditModel::EditorSource source;
    double start = 0;
    bool operator==(const ClipReplacementPick&) const = default;
};

// Host to editor while emphasis words are looked for.
enum class EmphasisProgress { asking, finding };

// Host to editor: the name of the place exports are saved to.
struct EditorExportDestination {
    QString name;
    bool operator==(const EditorExportDestination&) const = default;
};

// Host to editor: the state of the export the editor started.
struct EditorExportProgress {
    struct Exporting {
        double fraction = 0;
        std::optional<int> secondsLeft;
        QString fileName;
        QString detail;
        bool operator==(const Exporting&) const = default;
    };
    struct Exported {
        QString fileName;
        QString detail;
        bool operator==(const Exported&) const = default;
    };
    struct Failed {
        QString message;
        bool operator==(const Failed&) const = default;
    };
    std::variant<Exporting, Exported, Failed> state;
    bool operator==(const EditorExportProgress&) const = default;
};

// Thrown by the host's save when it stopped the save itself and told the user why.
struct EditorSaveStopped : std::exception {
    const char* what() const noexcept override { return "The host stopped the save"; }
};

// Thrown by the editor's save when no host is there to save to.
struct NoOneToSaveTo : std::exception {
    const char* what() const noexcept override { return "No host to save to"; }
};

// Editor to host: what the user looked at when asking to give feedback.
struct EditorFeedbackMoment {
    QImage screenshot;
    double playheadSeconds = 0;
};

// What the cloud-copy notes offer: a link that starts the search for original files, or
// nothing.
struct EditorCloudCopyRemedy {
    struct FindOriginals {
        QString linkTitle;
        bool operator==(const FindOriginals&) const = default;
    };
    struct NoteOnly {
        bool operator==(const NoteOnly&) const = default;
    };
    std::variant<FindOriginals, NoteOnly> kind;
    bool operator==(const EditorCloudCopyRemedy&) const = default;
};

// Host to editor: how the host judges and explains sources that are only cloud copies.
struct EditorCloudCopies {
    std::function<bool(const QUuid& source)> isCloudCopy;
    std::function<bool(const QUuid& source)> isFindable;
    std::function<QString(int count)> note;
    std::function<QString(int count)> exportNote;
    YDVideoEditModel::ExportSettings::Resolution maxResolution = YDVideoEditModel::ExportSettings::Resolution::p1080;
    EditorCloudCopyRemedy remedy;
};

// Editor to host: why originals are looked for.
enum class EditorOriginalsMoment { beforeExport, fromExportNote };
// Host to editor: go on with the export, or stay.
enum class EditorOriginalsAnswer { export_, stay };

// Editor to host: an overlay line of the script that got no picture.
struct UnmatchedImage {
    QUuid id;
    QString line;
    bool operator==(const UnmatchedImage&) const = default;

    // "Nothing in your overlays fits “<line>”." for the line without surrounding white
    // space and ".,;:"; none when nothing is left of it.
    static std::optional<QString> noMatchText(const QString& line)
    {
        static const QString trimmed = QStringLiteral(".,;:");
        qsizetype start = 0;
        qsizetype end = line.size();
        const auto cut = [&](QChar c) { return c.isSpace() || trimmed.contains(c); };
        while (start < end && cut(line.at(start)))
            ++start;
        while (end > start && cut(line.at(end - 1)))
            --end;
        if (start == end)
            return std::nullopt;
        return QStringLiteral("Nothing in your overlays fits “%1”.").arg(line.mid(start, end - start));
    }
};

} // namespace YDVideoEditor
