#include "Pellora/facts/gates/StandInGates.h"

#include "Pellora/facts/gates/RemoteConfigUse.h"
#include "Pellora/facts/launch/LaunchFacts.h"
#include "platform/json/Json.h"
#include "platform/runtime/RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <system_error>

namespace Pellora::StandInGates {

const std::vector<QString>& on()
{
    // This wave's gates; add a gate here to have stand-in runs show it.
    static const std::vector<QString> gates{
        Gates::referralStep,        // onboarding's referral step
        Gates::affiliateProgram,    // the affiliate programme
        Gates::affiliateStripeConnect, // the bank link
        Gates::visualSearchSetting, // the visual-search setting
        Gates::footageSearch,       // footage search
    };
    return gates;
}

QByteArray merged(const QByteArray& existing)
{
    json::Json document = json::Json::object();
    try {
        if (!existing.isEmpty())
            document = json::parse(existing);
    } catch (const std::exception&) {
        document = json::Json::object();
    }
    // Valid JSON can still be an array or a number, which parses without an exception but cannot
    // hold gates, so it is replaced too.
    if (!document.is_object())
        document = json::Json::object();
    if (!document.contains("gates") || !document["gates"].is_object())
        document["gates"] = json::Json::object();
    json::Json& gates = document["gates"];
    for (const QString& gate : on()) {
        const std::string name = gate.toStdString();
        // Only the presence of the name counts. With footage search set to false in the file, that
        // entry stays false and the other four are added as true.
        if (!gates.contains(name))
            gates[name] = true;
    }
    return json::dumpBytes(document, 2);
}

bool keep(const QString& path)
{
    QByteArray existing;
    try {
        // Reading one byte past the limit tells a file of exactly the maximum size, which is
        // accepted, from a larger one.
        existing = runtime::RegularFile::open(path).read(maximumFileBytes + 1);
        // A file too large to be a flag file is left as it is.
        if (existing.size() > maximumFileBytes)
            return false;
    } catch (const std::system_error&) {
        // A file that cannot be opened or read is treated as empty, so a first run goes on to
        // create it.
        existing.clear();
    }
    const QByteArray text = merged(existing);
    // Nothing is written when the text is already complete and in the form dumpBytes() gives. A
    // complete file with different spacing is rewritten once and matches after that.
    if (text == existing)
        return true;
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target on commit(), so a failed or
    // short write leaves the earlier file intact.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        return false;
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

std::optional<QVariant> setting(const QString& key)
{
    // Only this key is overridden; the tier entries still come from the build.
    if (key == QLatin1String("PelloraFlagKey"))
        return QVariant(localKey);
    return buildSetting(key);
}

} // namespace Pellora::StandInGates
