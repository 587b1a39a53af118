#pragma once
// Media types as the client reads and offers them ("application/json; charset=utf-8").

#include <optional>
#include <utility>
#include <vector>

#include <QString>
#include <QStringView>

namespace apiclient {

struct MediaType {
    QString type;    // lower case; "*" for any
    QString subtype; // lower case; "*" for any
    std::vector<std::pair<QString, QString>> parameters; // names lower case

    // None for text that is not a media type.
    static std::optional<MediaType> parse(QStringView text);
    QString text() const;

    // Whether this received type is acceptable where `offered` is offered: type and
    // subtype agree (a "*" agrees with anything) and every parameter of the offered type
    // is present with the same value.
    bool matches(const MediaType& offered) const;
};

} // namespace apiclient
