#include "YDVideoEditor/features/EditorFeature.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace YDVideoEditor {
namespace {

// Writes every event it hears into a shared log under its name.
struct LoggingFeature : EditorFeature {
    LoggingFeature(QString name, QStringList& log, bool ownRefresh) : name(std::move(name)), log(log), ownRefresh(ownRefresh) {}
    void refresh() override
    {
        if (ownRefresh)
            log << name + QStringLiteral(" refresh");
        else
            EditorFeature::refresh();
    }
    void projectChanged(bool interactive) override
    {
        log << name + (interactive ? QStringLiteral(" live") : QStringLiteral(" project"));
    }
    void selectionChanged() override { log << name + QStringLiteral(" selection"); }
    void playingChanged(bool playing) override { log << name + (playing ? QStringLiteral(" play") : QStringLiteral(" stop")); }
    void panelsChanged(bool covered) override { log << name + (covered ? QStringLiteral(" covered") : QStringLiteral(" open")); }
    QString name;
    QStringList& log;
    bool ownRefresh;
};

// Hears only project changes, as most plug-ins' defaults do.
struct ProjectOnly : EditorFeature {
    explicit ProjectOnly(QStringList& log) : log(log) {}
    void projectChanged(bool interactive) override { log << (interactive ? QStringLiteral("p live") : QStringLiteral("p project")); }
    QStringList& log;
};

TEST(EditorFeatureList, EventsReachThePlugInsInTheirOrder)
{
    QStringList log;
    EditorFeatureList list;
    list.add(std::make_shared<LoggingFeature>(QStringLiteral("zone"), log, false));
    list.add(nullptr); // a plug-in the editor did not make
    list.add(std::make_shared<LoggingFeature>(QStringLiteral("spots"), log, true));
    list.add(std::make_shared<ProjectOnly>(log));
    ASSERT_EQ(list.features().size(), 3u);

    list.refresh();
    list.projectChanged(true);
    list.selectionChanged();
    list.playingChanged(true);
    list.panelsChanged(true);
    const QStringList expected{
        // Without its own refresh a plug-in loads as after a finished change.
        "zone project", "spots refresh", "p project",
        "zone live", "spots live", "p live",
        "zone selection", "spots selection",
        "zone play", "spots play",
        "zone covered", "spots covered",
    };
    EXPECT_EQ(log, expected);
}

TEST(EditorFeatureList, AnEmptyListHearsNothing)
{
    EditorFeatureList list;
    EXPECT_TRUE(list.isEmpty());
    list.refresh();
    list.projectChanged(false);
    list.selectionChanged();
    list.playingChanged(false);
    list.panelsChanged(false);
    EXPECT_TRUE(list.features().empty());
}

} // namespace
} // namespace YDVideoEditor
