/*
 * Converts dates to and from seconds since a fixed UTC instant, at millisecond precision.
 */
#include "YDSync/SyncKeptDocuments.h"

#include <cmath>

namespace YDSync {

namespace {

const QDateTime& referenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return date;
}

} // namespace

double referenceSeconds(const QDateTime& date)
{
    return static_cast<double>(referenceDate().msecsTo(date)) / 1000.0;
}

QDateTime dateFromReferenceSeconds(double seconds)
{
    // Rounded because 1.001 * 1000 falls just below 1001 and truncation would lose a millisecond.
    return referenceDate().addMSecs(static_cast<qint64>(std::llround(seconds * 1000.0)));
}

} // namespace YDSync
