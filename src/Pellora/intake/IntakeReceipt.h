#pragma once
// What one intake did: the videos it made or added to, the new videos it could not
// make, what the plan left out, and the files it could not read, found already there or
// could not start; `notes` turns it into at most three short lines for the user.
//
//   for (const QString& line : receipt.notes()) toast.addLine(line);
//
// A plain value, any thread; the texts use the current locale.

#include "Pellora/intake/DropPlan.h"

#include <cstdint>
#include <map>
#include <vector>

#include <QString>
#include <QStringList>

namespace Pellora {

struct IntakeReceipt {
    struct Video {
        QString projectId;
        QString name;
        std::vector<QString> clipIds; // the takes added, in order
        bool isNew = false;

        friend bool operator==(const Video&, const Video&) = default;
    };

    std::vector<Video> videos;
    std::map<QString, QString> unmade; // planned name to the failure's message
    LeftOut leftOut;
    std::int64_t notInPlace = 0;
    std::vector<QString> unreadable; // file names
    std::vector<QString> tooLong;    // file names of takes longer than the longest take
    std::int64_t alreadyThere = 0;
    std::int64_t failed = 0;

    // At most three lines; none when there is nothing to say.
    QStringList notes() const;

    friend bool operator==(const IntakeReceipt&, const IntakeReceipt&) = default;
};

} // namespace Pellora
