#include "RUZadedaDUR/APIDates.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace {

using namespace RUZadedaDUR;

QDateTime utc(const char* text)
{
    return QDateTime::fromString(QString(text), Qt::ISODateWithMs).toUTC();
}

TEST(APIDates, ReadsTheServiceForms)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"2024-03-05T14:07:09Z", "2024-03-05T14:07:09Z"},
        {"2024-03-05T14:07:09z", "2024-03-05T14:07:09Z"},
        {"2024-03-05 14:07:09", "2024-03-05T14:07:09Z"},
        {"2024-03-05T14:07:09.5Z", "2024-03-05T14:07:09.500Z"},
        {"2024-03-05T14:07:09.125Z", "2024-03-05T14:07:09.125Z"},
        {"2024-03-05T14:07:09+01", "2024-03-05T13:07:09Z"},
        {"2024-03-05T14:07:09+0100", "2024-03-05T13:07:09Z"},
        {"2024-03-05T14:07:09+01:00", "2024-03-05T13:07:09Z"},
        {"2024-03-05T14:07:09-01:30", "2024-03-05T15:37:09Z"},
        {"2024-01-01T00:00:00+05:30", "2023-12-31T18:30:00Z"},
        {"2024-01-01 12:00:00-0800", "2024-01-01T20:00:00Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = APIDates::parse(QString(c.text));
        ASSERT_TRUE(parsed);
        EXPECT_EQ(*parsed, utc(c.expected));
    }
}

TEST(APIDates, RefusesEverythingElse)
{
    for (const char* text : {"2024-03-05", "2024-03-05T14:07Z", "2024-03-05T14:07:09.Z", "2024-3-05T14:07:09Z",
                             "2024-03-5T14:07:09Z", "2024-03-05t14:07:09Z", "2024-03-05T14:07:09 Z",
                             "2024-03-05T14:07:09+1", " 2024-03-05T14:07:09Z", "2024-03-05T14:07:09Z ",
                             "2024-03-05T14:07:09Z\n", "", "yesterday"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(APIDates::parse(QString(text)));
    }
}

TEST(APIJSON, DatesInAndOut)
{
    const auto decoder = APIJSON::decoder();
    EXPECT_EQ(decoder.date(json::Json("2024-03-05 14:07:09")), utc("2024-03-05T14:07:09Z"));
    try {
        decoder.date(json::Json("yesterday"));
        FAIL() << "read";
    } catch (const json::DecodingError& error) {
        EXPECT_STREQ(error.what(), "Unreadable date yesterday");
    }
    EXPECT_THROW(decoder.date(json::Json(5)), json::DecodingError);
    const auto moment = QDateTime(QDate(2025, 3, 1), QTime(10, 30, 0, 450), QTimeZone(3600));
    EXPECT_EQ(APIJSON::encoder().date(moment), json::Json("2025-03-01T09:30:00Z"));
}

} // namespace
