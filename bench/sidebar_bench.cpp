// The sidebar's folder rows for 2,000 folders (five levels, half of the parents
// expanded), as the shell builds them on every library change; and the sidebar taking a
// changed tree and drawing its list. Aim: the rows under 1 ms.
#include "Pellora/windows/SidebarViewController.h"
#include "PelloraUI/tokens/PelloraPalette.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace {

using namespace Pellora;

struct Library {
    std::vector<VideoFolder> folders;
    QSet<QString> expanded;
};

// 400 top-level folders, each with a chain of four below it.
Library library()
{
    Library made;
    for (int top = 0; top < 400; ++top) {
        std::optional<QString> parent;
        for (int depth = 0; depth < 5; ++depth) {
            const QString id = QStringLiteral("f-%1-%2").arg(top).arg(depth);
            made.folders.push_back(VideoFolder{.id = id,
                                               .name = QStringLiteral("Folder %1").arg(top * 5 + depth),
                                               .parentId = parent,
                                               .createdAt = QStringLiteral("2026-12-01T10:00:00Z")});
            if (top % 2 == 0 && depth < 4)
                made.expanded.insert(id);
            parent = id;
        }
    }
    return made;
}

void BM_SidebarRows2000Folders(benchmark::State& state)
{
    const Library made = library();
    for (auto _ : state)
        benchmark::DoNotOptimize(SidebarFolderTree::rows(made.folders, made.expanded));
}
BENCHMARK(BM_SidebarRows2000Folders)->Unit(benchmark::kMicrosecond);

void BM_SidebarAppliesAChangedTree(benchmark::State& state)
{
    Library made = library();
    SidebarViewController sidebar(YDDesignSystem::ComponentTheme{PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::light)},
                                  nullptr, {});
    sidebar.view()->resize(248, 860);
    sidebar.view()->show();
    bool flip = false;
    for (auto _ : state) {
        // Each pass folds or unfolds one parent: a new tree the list applies and lays out.
        flip = !flip;
        if (flip)
            made.expanded.remove(QStringLiteral("f-0-0"));
        else
            made.expanded.insert(QStringLiteral("f-0-0"));
        sidebar.setFolders(SidebarFolderTree::rows(made.folders, made.expanded), made.expanded,
                           SidebarViewController::FolderAccess::open);
        sidebar.collection()->layoutCellsNow();
    }
}
BENCHMARK(BM_SidebarAppliesAChangedTree)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
