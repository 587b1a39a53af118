#pragma once
// Every log line written while it lives (all categories, all levels that are on), for
// tests that check what reaches the log. One at a time.

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

namespace runtime::test {

class LogCapture {
public:
    LogCapture()
    {
        lines().clear();
        previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
            lines().append(message);
        });
    }
    ~LogCapture() { qInstallMessageHandler(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    static QStringList& lines()
    {
        static QStringList captured;
        return captured;
    }
    static int count(const QString& text)
    {
        int n = 0;
        for (const auto& line : lines())
            n += line.contains(text) ? 1 : 0;
        return n;
    }

private:
    QtMessageHandler previous_;
};

} // namespace runtime::test
