#pragma once
// English counted nouns as the interface writes them: "1 take", "3 takes", "2 people",
// "4 matches". The noun keeps its own capitalisation ("3 Takes"); the count is written
// with the current locale's digits and grouping. Any thread.

#include <QLocale>
#include <QString>

namespace PelloraUI {

// The plural of one English noun: the few irregular ones this interface counts, "-es"
// after a sibilant, "-ies" after a consonant's "y", otherwise "-s".
QString pluralOf(const QString& noun);

// The count, a space and the noun, plural unless the count is exactly one.
QString inflected(qint64 count, const QString& noun, const QLocale& locale = QLocale());

} // namespace PelloraUI
