#pragma once
// What the upload center hands to its preparation step (UploadPreparation) and gets
// back (PreparedUpload, kept in each upload record), the error that asks to be asked
// again later (PrepareLater) and the one that says the take itself cannot be read
// (UnreadableTake).
//
//   PreparedUpload prepared = PreparedUpload::fromJson(record.at("upload"));
//
// Plain values, any thread.

#include <functional>
#include <stdexcept>

#include <QString>
#include <QUrl>

#include "platform/json/Json.h"

namespace DAVuvuvoziz {

struct UploadPreparation {
    QString clipId;
    QString name;
    QUrl source;
    QUrl folder;
    // Main thread only: how far the preparation has got, 0...1.
    std::function<void(double)> progress;
};

struct PreparedUpload {
    QString fileName;    // inside the preparation's folder, e.g. "working.mp4"
    QString contentType; // e.g. "video/mp4"

    // Both keys required; other keys ignored. Throws json::DecodingError.
    static PreparedUpload fromJson(const json::Json& object);
    json::Json toJson() const;

    friend bool operator==(const PreparedUpload&, const PreparedUpload&) = default;
};

// The preparation will not prepare the clip now; ask again later.
struct PrepareLater : std::exception {
    const char* what() const noexcept override { return "PrepareLater"; }
    friend bool operator==(const PrepareLater&, const PrepareLater&) { return true; }
};

// The take itself cannot be read: no pictures, pictures or sound that do not decode, a
// file that ends before the length it states. No retry of the same file can prepare it.
class UnreadableTake : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace DAVuvuvoziz
