#pragma once
// Small helpers the edit model's tests share.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "edit-model/YDVideoEditModel/DecodingErrors.h"
#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/values/EditError.h"
#include "platform/json/Json.h"

namespace YDVideoEditModel::test {

using json::Json;

// A fixed UUID whose last group is `n`: 00000000-0000-4000-8000-00000000000n.
inline QUuid uuid(int n)
{
    return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

inline std::string uuidString(int n)
{
    return uuid(n).toString(QUuid::WithoutBraces).toStdString();
}

// Runs an edit that must fail, and checks that it fails with exactly `expected`.
template <typename Edit>
void expectEditError(Edit&& edit, const EditError& expected)
{
    try {
        edit();
        ADD_FAILURE() << "no error, expected " << expected.what();
    } catch (const EditError& error) {
        EXPECT_EQ(error, expected) << error.what();
    }
}

// The smallest document that reads: every required key, nothing else.
inline Json minimalDocument()
{
    return json::parse(R"({"version": 1, "aspect": "9:16", "clips": [], "audio": [], "transcripts": {},
                           "texts": [], "images": []})");
}

// `base` with the keys of `changes` (a JSON object) set; the value "<remove>" removes
// the key instead.
inline Json withChanges(Json base, const char* changes)
{
    const Json more = json::parse(changes);
    for (auto it = more.begin(); it != more.end(); ++it) {
        if (it.value() == "<remove>")
            base.erase(it.key());
        else
            base[it.key()] = it.value();
    }
    return base;
}

inline Json clipJson(int id, double in = 0, double out = 2)
{
    Json clip = Json::object();
    clip["id"] = uuidString(id);
    clip["source"] = uuidString(900);
    clip["in"] = in;
    clip["out"] = out;
    clip["speed"] = 1;
    clip["volume"] = 1;
    clip["audioLead"] = 0;
    clip["audioTail"] = 0;
    clip["fit"] = "fill";
    clip["zoom"] = 1;
    return clip;
}

inline EditClip clip(int id, double in = 0, double out = 2)
{
    return EditClip{.id = uuid(id), .source = uuid(900), .inPoint = in, .outPoint = out};
}

struct ExpectedFailure {
    EditDecodingError::Kind kind;
    QString path;
    QString description; // empty: any
};

// Runs `read` and checks that it fails with the decoding failure described.
inline void expectDecodingFailure(const std::function<void()>& read, const ExpectedFailure& expected)
{
    try {
        read();
        ADD_FAILURE() << "reading succeeded";
    } catch (const EditDecodingError& error) {
        EXPECT_EQ(error.kind(), expected.kind) << error.what();
        EXPECT_EQ(error.pathText(), expected.path) << error.what();
        if (!expected.description.isEmpty())
            EXPECT_EQ(error.description(), expected.description) << error.what();
    }
}

inline void expectNewer(const std::function<void()>& read, std::int64_t version = 1)
{
    try {
        read();
        ADD_FAILURE() << "reading succeeded";
    } catch (const NewerEditProject& error) {
        EXPECT_EQ(error.version, version);
    }
}

} // namespace YDVideoEditModel::test
