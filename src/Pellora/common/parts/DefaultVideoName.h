#pragma once
// The name of a new video nobody named: "Video · " and the day as the current locale
// abbreviates month and day ("Video · Dec 16"), numbered " (2)", " (3)", … when that name
// is in use.
//
//   const QString name = defaultVideoName(QDateTime::currentDateTimeUtc(), namesInUse);
//
// Any thread; never fails.

#include <QDateTime>
#include <QSet>
#include <QString>

namespace Pellora {

QString defaultVideoName(const QDateTime& now, const QSet<QString>& taken);

} // namespace Pellora
