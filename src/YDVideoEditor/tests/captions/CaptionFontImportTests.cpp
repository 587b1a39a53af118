#include "CaptionsFixture.h"
#include "YDVideoEditor/preview-gestures/CaptionEditing.h"
#include "YDVideoEditor/captions/CaptionFontFile.h"
#include "YDVideoEditor/store/look/EditorToastView.h"
#include "YDVideoEditor/store/VideoEditorConfiguration.h"
#include "YDVideoEditorCore/drawing/CaptionFonts.h"
#include "YDVideoEditorCore/host/EditorFontProviding.h"
#include "platform/runtime/testing/RunTask.h"
#include "platform/runtime/testing/ScratchFolder.h"

#include <QFile>
#include <gtest/gtest.h>

#include <map>

namespace YDVideoEditor {
namespace {

using YDVideoEditModel::EditProject;
using YDVideoEditModel::VideoEditorFeatures;
using YDVideoEditorCore::VideoFeel;

using test::RecordingHaptics;

// Hands out the file written for each font id.
struct FolderFonts : YDVideoEditorCore::EditorFontProviding {
    std::map<QUuid, QString> files;
    runtime::Task<QUrl> fontFile(QUuid font) override
    {
        // The co_return below makes this a coroutine, so an unknown id's error goes to the task's
        // promise instead of straight out of the call.
        const auto found = files.find(font);
        if (found == files.end())
            throw std::system_error(std::make_error_code(std::errc::no_such_file_or_directory));
        co_return QUrl::fromLocalFile(found->second);
    }
};

QByteArray shippedFont()
{
    QFile file(YDVideoEditorCore::CaptionFonts::fontsFolder() + QStringLiteral("/oswald-bold.ttf"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// With a negative size the file keeps the length of its bytes. Otherwise it is cut or grown to
// that size after writing: 4096 bytes with a size of 100 MiB give a file of 104,857,600 bytes that
// still starts with the real header.
QString writeFile(const QString& name, const QByteArray& bytes, qint64 size = -1)
{
    const QString path = runtime::test::scratchPath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    if (size >= 0)
        file.resize(size); // sparse: a huge file costs nothing here
    return path;
}

struct FontImportFixture : ::testing::Test {
    std::shared_ptr<RecordingHaptics> haptics = std::make_shared<RecordingHaptics>();
    std::shared_ptr<FolderFonts> fonts = std::make_shared<FolderFonts>();
    std::shared_ptr<EditorStore> store;
    std::unique_ptr<EditorToastView> toast;
    std::shared_ptr<CaptionEditing> captions;
    std::optional<QUuid> picked;

    void SetUp() override
    {
        EditProject project;
        store = std::make_shared<EditorStore>(project, std::vector<YDVideoEditModel::EditorSource>{},
                                              VideoEditorFeatures::all);
        EditorTheme theme{VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)), haptics};
        toast = std::make_unique<EditorToastView>(theme);
        VideoEditorConfiguration configuration(QStringLiteral("Intro"), project, {}, nullptr, nullptr,
                                               theme.appearance, VideoEditorFeatures::all, {}, std::nullopt, {},
                                               fonts, nullptr, nullptr, nullptr, nullptr, std::nullopt, nullptr,
                                               nullptr);
        EditorContext context{configuration, theme, store, nullptr, nullptr, {}, {}, toast.get(), {}, {}, {}};
        captions = std::make_shared<CaptionEditing>(context, std::weak_ptr<CaptionEditingHost>());
        // Reads picked when the controller asks, not when the fixture is set up, so a test can
        // change the answer or give the same id twice.
        captions->askForFont = [this]() -> runtime::Task<std::optional<QUuid>> { co_return picked; };
    }

    // Imports the file and tells whether the completion ran.
    bool import(const QString& path)
    {
        // A fresh id for each import keeps a font registered earlier in the process from answering
        // the registry check for this one.
        picked = QUuid::createUuid();
        fonts->files[*picked] = path;
        bool completed = false;
        runtime::test::runTask([&]() -> runtime::Task<void> {
            co_await captions->importFont([&](const YDVideoEditModel::EditCaptions&) { completed = true; });
        });
        return completed;
    }
};

TEST_F(FontImportFixture, FilesThatAreNotPlainlyFontsAreRefusedWithTheToastAndNothingRegistered)
{
    const QByteArray font = shippedFont();
    // The cuts at 2048 and 4096 bytes below are only truncated fonts if the whole font is longer
    // than both.
    ASSERT_GT(font.size(), 4096);
    struct Case {
        const char* name;
        QString path;
    };
    const Case cases[] = {
        {"truncated", writeFile(QStringLiteral("cut.ttf"), font.left(2048))},
        {"empty", writeFile(QStringLiteral("empty.ttf"), {})},
        {"100 MiB", writeFile(QStringLiteral("huge.ttf"), font.left(4096), 100LL * 1024 * 1024)},
        {"a PNG named .ttf", writeFile(QStringLiteral("picture.ttf"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16))},
        {"a folder", runtime::test::scratchPath(QString())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the haptics and the toast's text are emptied first;
        // otherwise the previous refusal would satisfy the next case.
        haptics->played.clear();
        toast->label()->setText({}, QFont(), ui::Color::rgba(0, 0, 0, 1));
        EXPECT_FALSE(import(c.path));
        EXPECT_EQ(toast->label()->text(), QStringLiteral("Couldn't load that font"));
        EXPECT_EQ(haptics->played, std::vector<VideoFeel>{VideoFeel::failure});
        EXPECT_FALSE(YDVideoEditorCore::CaptionFonts::contains(YDVideoEditModel::CaptionFontID::custom(*picked)));
        EXPECT_TRUE(captions->importedFonts().empty());
        EXPECT_FALSE(store->history().canUndo());
    }
}

TEST_F(FontImportFixture, AShippedCaptionFontImportsAsTheCaptionsFontInOneStep)
{
    const QString path = writeFile(QStringLiteral("oswald.ttf"), shippedFont());
    EXPECT_TRUE(import(path));
    const QString id = YDVideoEditModel::CaptionFontID::custom(*picked);
    EXPECT_EQ(store->project().captions.look.font, id);
    EXPECT_TRUE(YDVideoEditorCore::CaptionFonts::contains(id));
    ASSERT_EQ(captions->importedFonts().size(), 1u);
    EXPECT_FALSE(captions->importedFonts()[0].name.isEmpty());
    EXPECT_TRUE(haptics->played.empty());

    // The same font again: still the captions' font, not listed twice.
    const QUuid first = *picked;
    // The undo takes the font out of the edit again, so the last check passes only if the second
    // import sets it anew.
    store->undo();
    // Calls the controller directly because import() would make a new id. The empty completion
    // also shows that the import can run without one.
    runtime::test::runTask([&]() -> runtime::Task<void> { co_await captions->importFont({}); });
    EXPECT_EQ(captions->importedFonts().size(), 1u);
    EXPECT_EQ(store->project().captions.look.font, YDVideoEditModel::CaptionFontID::custom(first));
}

TEST(CaptionFontFileTest, OnlyTheFourSfntSignaturesPass)
{
    struct Case {
        QByteArray head;
        std::int64_t size;
        bool ok;
    };
    // The limit itself is accepted and one byte more is refused. Letter case counts, and a head of
    // three bytes is too short to match. Heads with zero bytes give their length, since QByteArray
    // would otherwise stop at the first zero.
    const Case cases[] = {
        {QByteArray("\0\1\0\0", 4), 1000, true},
        {QByteArray("OTTO"), 1000, true},
        {QByteArray("true"), 1000, true},
        {QByteArray("ttcf"), 1000, true},
        {QByteArray("ttcf"), CaptionFontFile::maximumSize, true},
        {QByteArray("ttcf"), CaptionFontFile::maximumSize + 1, false},
        {QByteArray("wOFF"), 1000, false},
        {QByteArray("TRUE"), 1000, false},
        {QByteArray("\0\1\0", 3), 3, false},
        {QByteArray(), 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaptionFontFile::isAcceptable(c.head, c.size), c.ok) << c.head.toHex().toStdString() << " " << c.size;
}

} // namespace
} // namespace YDVideoEditor
