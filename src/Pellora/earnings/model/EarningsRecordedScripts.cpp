/*
 * Keeps a set of ids in a subject that is filled from a JSON array on first use. markRecorded
 * takes a copy of the set, adds the id, writes the whole set back and then publishes it. With no
 * store the set lives in the subject alone.
 */
#include "Pellora/earnings/model/EarningsRecordedScripts.h"

#include "Pellora/earnings/model/EarningsLog.h"
#include "platform/runtime/ThreadSafety.h"

#include <algorithm>

namespace Pellora {

EarningsRecordedScripts::EarningsRecordedScripts(std::shared_ptr<defaults::Store> defaults) : defaults(std::move(defaults))
{
}

const runtime::CurrentValueSubject<QSet<QString>>& EarningsRecordedScripts::subject()
{
    runtime::assertMainThread("EarningsRecordedScripts::subject");
    if (!subject_) {
        QSet<QString> ids;
        // A missing key, or a value that is not a JSON array, gives an empty set.
        if (defaults)
            if (const auto stored = defaults->object(key); stored && stored->as<json::Json>() &&
                                                           stored->as<json::Json>()->is_array()) {
                int read = 0;
                for (const auto& item : *stored->as<json::Json>()) {
                    // Counts items of every type, not only strings: item 10,000 is still looked
                    // at, and the next one ends the loop.
                    if (++read > keptLimit)
                        break;
                    if (item.is_string())
                        ids.insert(QString::fromStdString(item.get<std::string>()));
                }
            }
        subject_.emplace(std::move(ids));
    }
    return *subject_;
}

void EarningsRecordedScripts::markRecorded(const QString& id)
{
    runtime::assertMainThread("EarningsRecordedScripts::markRecorded");
    // Goes through subject() so that the kept ids are loaded before the new one is added;
    // otherwise the write below would replace them.
    QSet<QString> ids = subject().value();
    if (ids.contains(id))
        return;
    ids.insert(id);
    if (defaults) {
        // Sorted, so the kept file does not change with the set's hashing.
        QStringList sorted(ids.begin(), ids.end());
        std::sort(sorted.begin(), sorted.end());
        json::Json list = json::Json::array();
        for (const QString& each : sorted)
            list.push_back(each.toStdString());
        try {
            defaults->set(key, defaults::Value(std::move(list)));
        } catch (const std::exception& error) {
            earningsLog().error("The recorded scripts were not kept: {}", runtime::pub(QString::fromUtf8(error.what())));
        }
    }
    subject().send(std::move(ids));
}

} // namespace Pellora
