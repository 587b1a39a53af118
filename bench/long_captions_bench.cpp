// Captions over long edits, in the editor screen over real (small) footage.
//
// Opening: an edit whose one take holds N transcript words, a word every 0.4 s (150 words
// a minute, a normal pace) while the take stays within the longest one (six hours), and
// faster beyond (up to 180 a minute, 64,800 words: the most a take holds), cut into
// one-minute clips, captions on. From making the screen in a shown 1280 × 800 window
// until its first frame and 2 s more: the main thread's longest stretch without turning
// its event loop, and the resident memory then (and its peak). Goals: under 50 ms in any
// stretch and under 300 MB at 20,000 words.
//
// Playing: an edit of M minutes of one-minute clips (takes of at most an hour, words as
// above), captions on, played for 10 s from its middle: the main thread's processor time
// over the play's wall time (getrusage RUSAGE_THREAD). Goal: 180 minutes within 1.5 × of
// 1 minute.
//
// Editing: the opening's edit of N words, open and settled, then ordinary edits through
// the screen's one entry, each followed by 1 s of the event loop: the middle clip cut
// out, the caption look's colour changed, a clip split in its middle, a clip's end
// trimmed by 10 s. The main thread's longest stretch over each edit and its second.
//
// Typing: the opening's edit of N words, its middle caption line typed into in place
// (the field over the preview): letters added at the end and taken back, and spaces
// that split a word and are taken back, each followed by 0.1 s of the event loop (the
// preview's debounced rebuild included), the caret's blinking stopped. The main thread's
// processor time a key, less what 0.1 s of the idle editor with the field open costs it. Goal: 2 ms a key
// at 27,000 words.
//
// Typing forward: the same edit, a sentence typed word by word after the first word of
// its middle caption line, then of its second, then of its last: every letter at a new
// place, every space a split at a new position, as a writer types. Median and 90th
// percentile of a letter and of a space, measured as above, and the first six keys of
// each edit one by one. Goal: 2 ms a key at 27,000 words. With --sentences the transcript
// reads as speech does: sentences of 6 to 17 words, each ending in a full stop and a
// pause of 0.6 s, which end a caption line whatever the pacing.
//
// A screen that shows its footage's failure instead of a frame ends its case at once,
// failed, with the message it shows; so does a key the field does not take as typed. An
// edit at the most words a take holds takes no split: a typing case's take holds fewer by
// the words its spaces add.
//
// Each case runs in a process of its own, so one's memory is not another's:
//
//   bench/long_captions_bench                      (every case below)
//   bench/long_captions_bench --open 20000 [--off] (one opening, N words; --off: captions off)
//   bench/long_captions_bench --play 180 [--off]   (one play, M minutes; --off: captions off)
//   bench/long_captions_bench --edit 27000         (ordinary edits of an edit of N words)
//   bench/long_captions_bench --type 27000         (typing in a caption of an edit of N words)
//   bench/long_captions_bench --type-forward 27000 [--sentences] [--paints]
//                                                  (typing a sentence forward, word by word;
//                                                  --paints: what each key repaints, below)
//
// With --paints, each place also prints, for a letter and for a space on average, the
// paint events Qt sent each kind of widget over the key and its settling time, the pixels
// they covered and the time their handlers took: where a key's painting goes.
//
// The footage is one 160 × 90, 2 fps movie with a tone, as long as the longest take,
// written once into $TMPDIR/long-captions-footage-v2 and reused (each source is a hard
// link to it).

#include "platform/runtime/FreedMemory.h"
#include "YDVideoEditor/captions/InlineCaptionViews.h"
#include "YDVideoEditor/playback/EditorPlayback.h"
#include "YDVideoEditor/preview-gestures/CaptionEditing.h"
#include "YDVideoEditor/screen/VideoEditorViewController.h"
#include "YDVideoEditor/store/VideoEditorConfiguration.h"
#include "YDVideoEditor/store/look/EditorStatusViews.h"
#include "YDVideoEditor/store/look/EditorTextView.h"
#include "YDVideoEditor/testing/FolderMediaProvider.h"
#include "edit-model/YDVideoEditModel/edits/CaptionLines.h"
#include "long_edit.h"
#include "main_thread_watch.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/player/Player.h"
#include "platform/runtime/LongestTake.h"
#include "platform/ui/Window.h"
#include "temporary_folder.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <functional>
#include <map>
#include <string>
#include <typeinfo>

#include <unistd.h>

using namespace YDVideoEditor;
using namespace YDVideoEditModel;

namespace {

constexpr double kWordSpacing = 0.4;
constexpr double kWordSeconds = 0.3;
constexpr double kClipSeconds = 60;
// The longest take there is: the longest edit below fits in it.
constexpr double kTakeSeconds = double(runtime::longestTakeSeconds);
constexpr double kLongestPlayedTake = 3600;

// "VmRSS" or "VmHWM" of this process, in MB.
double statusMegabytes(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(std::strlen(key)) + 1).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// Turns the event loop for `seconds`, sleeping until something is due.
void turnFor(double seconds)
{
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer end;
    end.setSingleShot(true);
    while (elapsed.nsecsElapsed() < seconds * 1e9) {
        end.start(std::max(1, static_cast<int>(std::ceil((seconds * 1e9 - double(elapsed.nsecsElapsed())) / 1e6))));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// The one movie every source links to.
QString footage()
{
    const QString folder = QDir::temp().filePath(QStringLiteral("long-captions-footage-v2"));
    const QString path = folder + QStringLiteral("/take.mp4");
    if (!QFile::exists(path)) {
        QDir().mkpath(folder);
        std::fprintf(stderr, "writing %.0f s of 160 x 90 footage ...\n", kTakeSeconds);
        const QString partial = path + QStringLiteral(".partial.mp4");
        media::testing::writeTestMedia(partial, {.frameCount = int(kTakeSeconds * 2),
                                                 .frameRate = 2,
                                                 .gopSize = 20,
                                                 .audioSeconds = kTakeSeconds,
                                                 .sampleRate = 8000});
        QFile::rename(partial, path);
    }
    return path;
}

// The pause after a sentence's last word, when the transcript has sentences.
constexpr double kSentencePause = 0.6;

struct Take {
    QUuid id;
    double seconds = 0;
    // A word every `spacing` seconds: as many as fit, or `words` when set.
    double spacing = kWordSpacing;
    int words = -1;
    // In sentences: a full stop and a pause after every 6th to 17th word.
    bool sentences = false;
};

// How many words the sentence from word `first` on holds: 6 to 17, in an order that
// does not repeat soon.
int sentenceLength(int first)
{
    return 6 + (first * 7 + first / 13) % 12;
}

// The words of `take`, in order.
std::vector<EditWord> wordsOf(const Take& take)
{
    std::vector<EditWord> words;
    int sentenceEnd = take.sentences ? sentenceLength(0) - 1 : -1;
    int pauses = 0;
    const auto startOf = [&](int i) { return i * take.spacing + pauses * kSentencePause; };
    for (int i = 0; take.words < 0 ? startOf(i) + kWordSeconds < take.seconds : i < take.words; ++i) {
        const bool ends = i == sentenceEnd;
        const double start = startOf(i);
        words.emplace_back(QStringLiteral("word%1").arg(i) + (ends ? QStringLiteral(".") : QString()), start,
                           start + kWordSeconds);
        if (ends) {
            ++pauses;
            sentenceEnd = i + sentenceLength(i + 1);
        }
    }
    return words;
}

// The one take of an edit of `words` words: at 150 words a minute while that fits in the
// longest take, faster beyond. None past the most words a take holds.
std::optional<Take> takeOf(int words, bool sentences = false)
{
    if (words < 1 || words > runtime::longestTakeWords)
        return std::nullopt;
    // The pauses first, when there are sentences (about one in 11.5 words).
    int sentenceCount = 0;
    for (int first = 0; sentences && first < words; first += sentenceLength(first))
        ++sentenceCount;
    const double pauses = sentenceCount * kSentencePause;
    const double spacing = std::min(kWordSpacing, (kTakeSeconds - 1 - pauses) / words);
    return Take{bench::idNumber(1), std::ceil(words * spacing + pauses) + 1, spacing, words, sentences};
}

// Takes of `seconds` each (the last one shorter), their words, and the edit of
// one-minute clips that plays them all in order.
EditProject longEdit(const std::vector<Take>& takes, double totalSeconds, bool captions)
{
    EditProject project;
    std::vector<EditClip> clips;
    double placed = 0;
    int clipNumber = 0;
    for (const Take& take : takes) {
        project.transcripts.set(take.id, TranscriptWords(wordsOf(take)));
        for (double in = 0; in < take.seconds - 0.05 && placed < totalSeconds - 0.05; in += kClipSeconds) {
            const double length = std::min({kClipSeconds, take.seconds - in, totalSeconds - placed});
            clips.push_back(EditClip{.id = bench::idNumber(1000 + clipNumber++), .source = take.id, .inPoint = in,
                                     .outPoint = in + length});
            placed += length;
        }
    }
    project.clips = clips;
    project.captions.enabled = captions;
    return project;
}

struct OpenScreen {
    bench::TemporaryFolder folder;
    ui::Window window;
    VideoEditorViewController* screen = nullptr;

    OpenScreen(const std::vector<Take>& takes, double totalSeconds, bool captions)
    {
        const QString movie = footage();
        testing::FolderMediaProvider links(folder.path());
        std::vector<EditorSource> sources;
        for (const Take& take : takes) {
            if (::link(QFile::encodeName(movie).constData(), QFile::encodeName(links.pathFor(take.id)).constData()) != 0)
                throw std::runtime_error("the footage could not be linked");
            sources.emplace_back(take.id, QStringLiteral("Take"), take.seconds, SharedList<EditWord>{});
        }
        configuration.emplace(QStringLiteral("Bench"), longEdit(takes, totalSeconds, captions), sources,
                              std::make_shared<testing::FolderMediaProvider>(folder.path()), nullptr,
                              VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)),
                              VideoEditorFeatures::all, std::vector<SavedCaptionLook>{}, std::nullopt,
                              std::vector<ImportedCaptionFont>{}, nullptr, nullptr, nullptr, nullptr, nullptr,
                              std::nullopt, nullptr, nullptr);
    }
    void open()
    {
        screen = new VideoEditorViewController(*configuration);
        screen->makePlayer = [] { return std::make_shared<player::Player>(); };
        window.setRootViewController(screen);
        window.resize(1280, 800);
        window.show();
    }
    bool showsFrame() const
    {
        return screen && screen->hasOpened() && screen->playback() &&
               screen->playback()->player()->videoOutput()->currentFrame().has_value();
    }
    // The message of the footage's failure the screen shows in place of a frame; none
    // while it shows none.
    std::optional<QString> failure() const
    {
        if (!screen || !screen->view())
            return std::nullopt;
        // Found by type: the view declares no meta-object of its own.
        for (QWidget* child : screen->view()->findChildren<QWidget*>())
            if (const auto* loading = dynamic_cast<const EditorLoadingView*>(child);
                loading && loading->isVisible() && loading->retryButton()->isVisibleTo(loading))
                return loading->detailLabel()->text();
        return std::nullopt;
    }
    // Turns the event loop until the first frame shows; false, having said why, when the
    // screen shows a failure instead or nothing shows within 600 s.
    bool waitForFrame(const char* name)
    {
        QElapsedTimer waited;
        waited.start();
        while (!showsFrame()) {
            if (const auto message = failure()) {
                std::printf("%s: the screen shows no frame: %s\n", name, qPrintable(*message));
                return false;
            }
            if (waited.elapsed() > 600'000) {
                std::printf("%s: no frame within 600 s\n", name);
                return false;
            }
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
        return true;
    }
    ~OpenScreen()
    {
        if (screen)
            screen->letGo();
    }

    std::optional<VideoEditorConfiguration> configuration;
};

int openCase(int words, bool captions)
{
    const auto take = takeOf(words);
    if (!take) {
        std::printf("open %6d words: a take holds 1 to %lld words\n", words,
                    static_cast<long long>(runtime::longestTakeWords));
        return 1;
    }
    const double seconds = take->seconds;
    OpenScreen open({*take}, seconds, captions);
    // The peak from here on.
    if (QFile clear(QStringLiteral("/proc/self/clear_refs")); clear.open(QIODevice::WriteOnly))
        clear.write("5");
    const double before = statusMegabytes("VmRSS:");
    bench::MainThreadWatch watch;
    QElapsedTimer sinceFrame;
    QElapsedTimer total;
    total.start();
    std::optional<QString> failure;
    watch.run([&] { open.open(); },
              [&] {
                  if (!sinceFrame.isValid() && open.showsFrame())
                      sinceFrame.start();
                  if (!sinceFrame.isValid())
                      failure = open.failure();
                  return failure || (sinceFrame.isValid() && sinceFrame.elapsed() > 2000) ||
                         total.elapsed() > 600'000;
              });
    if (failure) {
        std::printf("open %6d words: the screen shows no frame: %s\n", words, qPrintable(*failure));
        return 1;
    }
    if (!sinceFrame.isValid()) {
        std::printf("open %6d words: no frame within 600 s\n", words);
        return 1;
    }
    std::printf("open %6d words (%5.0f min), captions %s: longest main-thread stretch %9.1f ms; resident %6.0f MB "
                "once open (peak %6.0f MB, %4.0f MB before)\n",
                words, seconds / 60, captions ? "on " : "off", watch.longestMilliseconds(), statusMegabytes("VmRSS:"),
                statusMegabytes("VmHWM:"), before);
    return 0;
}

int editCase(int words)
{
    const auto take = takeOf(words);
    if (!take) {
        std::printf("edit %6d words: a take holds 1 to %lld words\n", words,
                    static_cast<long long>(runtime::longestTakeWords));
        return 1;
    }
    OpenScreen open({*take}, take->seconds, true);
    open.open();
    if (!open.waitForFrame(qPrintable(QStringLiteral("edit %1 words").arg(words, 6))))
        return 1;
    turnFor(2);
    // The clip at the edit's middle, as the edit stands when asked.
    const auto middle = [](const EditProject& project) { return project.clips.size() / 2; };
    struct Edit {
        const char* name;
        VideoEditorViewController::Step step;
    };
    int newClips = 0;
    const std::vector<Edit> edits{
        {"cut", [&](const EditProject& project) {
             EditProject cut = project;
             std::vector<EditClip> clips(cut.clips.begin(), cut.clips.end());
             clips.erase(clips.begin() + std::ptrdiff_t(middle(project)));
             cut.clips = clips;
             return cut;
         }},
        {"look", [](const EditProject& project) {
             EditProject changed = project;
             changed.captions.look.color = QStringLiteral("#FFD60A");
             return changed;
         }},
        {"split", [&](const EditProject& project) {
             EditProject split = project;
             std::vector<EditClip> clips(split.clips.begin(), split.clips.end());
             const std::size_t at = middle(project);
             EditClip second = clips[at];
             const double half = (second.inPoint + second.outPoint) / 2;
             second.id = bench::idNumber(900000 + newClips++);
             second.inPoint = half;
             clips[at].outPoint = half;
             clips.insert(clips.begin() + std::ptrdiff_t(at) + 1, second);
             split.clips = clips;
             return split;
         }},
        {"trim", [&](const EditProject& project) {
             EditProject trimmed = project;
             std::vector<EditClip> clips(trimmed.clips.begin(), trimmed.clips.end());
             clips[middle(project) + 1].outPoint -= 10;
             trimmed.clips = clips;
             return trimmed;
         }},
    };
    for (const Edit& edit : edits) {
        bench::MainThreadWatch watch;
        QElapsedTimer since;
        bool changed = false;
        watch.run(
            [&] {
                since.start();
                changed = open.screen->applyChange(edit.step);
            },
            [&] { return since.elapsed() > 1000; });
        if (!changed) {
            std::printf("edit %6d words: the %s was not taken\n", words, edit.name);
            return 1;
        }
        std::printf("edit %6d words, %-5s: longest main-thread stretch %7.1f ms\n", words, edit.name,
                    watch.longestMilliseconds());
    }
    std::printf("edit %6d words: resident %6.0f MB after the edits\n", words, statusMegabytes("VmRSS:"));
    return 0;
}

int playCase(int minutes, bool captions)
{
    const double total = minutes * 60.0;
    std::vector<Take> takes;
    for (double left = total; left > 0.05; left -= kLongestPlayedTake)
        takes.push_back(Take{bench::idNumber(1 + int(takes.size())), std::min(left, kLongestPlayedTake)});
    OpenScreen open(takes, total, captions);
    open.open();
    if (!open.waitForFrame(qPrintable(QStringLiteral("play %1 min").arg(minutes, 3))))
        return 1;
    auto* playback = open.screen->playback();
    playback->seek(total / 2, true);
    turnFor(2);
    const double from = playback->position();
    const double busyBefore = bench::threadSeconds();
    QElapsedTimer wall;
    wall.start();
    playback->togglePlayback();
    turnFor(10);
    const double played = double(wall.nsecsElapsed()) / 1e9;
    const double busy = bench::threadSeconds() - busyBefore;
    const double moved = playback->position() - from;
    if (playback->isPlaying())
        playback->togglePlayback();
    std::printf("play %3d min, captions %s (%zu takes): main thread %5.1f %% of %.1f s; the position moved %.2f s\n",
                minutes, captions ? "on " : "off", takes.size(), busy / played * 100, played, moved);
    return 0;
}

// One key pressed and released in `field`, as the window system hands it over.
void pressKey(QWidget* field, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &release);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// An open editor of `words` words, ready to type into a caption line in place.
struct TypingScreen {
    std::optional<Take> take;
    std::optional<OpenScreen> open;
    InlineCaptionTextView* field = nullptr;
    std::size_t lines = 0;
    std::vector<std::size_t> lineWords; // each line's words, as last read
    // The editor's own cost over a settling time with the field open (what a key's time
    // holds besides the key) and before it opened (printed beside it: the field's caret,
    // strip and selection may cost the idle editor more or less).
    double idleSeconds = 0;
    double closedIdleSeconds = 0;
    static constexpr double settle = 0.1;

    // False, having said why, when the screen cannot be typed into. `added` is how many
    // words the typing's spaces leave in the edit: the take holds that many fewer than the
    // most a take holds, so that no split is refused for the limit it would pass.
    bool start(const char* name, int words, int added, bool sentences = false)
    {
        const int room = int(runtime::longestTakeWords) - added;
        if (words > room && words <= runtime::longestTakeWords) {
            std::printf("%s %6d words: %d, the most a take holds less the %d the typing adds\n", name, words, room,
                        added);
            words = room;
        }
        take = takeOf(words, sentences);
        if (!take) {
            std::printf("%s %6d words: a take holds 1 to %lld words\n", name, words,
                        static_cast<long long>(runtime::longestTakeWords));
            return false;
        }
        open.emplace(std::vector<Take>{*take}, take->seconds, true);
        open->open();
        if (!open->waitForFrame(qPrintable(QStringLiteral("%1 %2 words").arg(QString::fromUtf8(name)).arg(words, 6))))
            return false;
        // The field's caret blinks on a timer of its own, twice a second whatever is typed:
        // left on, one key in five would pay for a blink's repaint in its settling time.
        // Stopped, a key's time holds its own paints only (the caret it moves included).
        QApplication::setCursorFlashTime(0);
        turnFor(1);
        readLines();
        closedIdleSeconds = idleCost();
        return true;
    }
    // The edit's caption lines as they stand.
    void readLines()
    {
        const std::vector<CaptionLine> shown = open->screen->captions()->captionLines();
        lines = shown.size();
        lineWords.clear();
        for (const CaptionLine& line : shown)
            lineWords.push_back(line.words.size());
    }
    // What the open editor's main thread spends on its own over the settling time.
    static double idleCost()
    {
        std::vector<double> idle;
        for (int i = 0; i < 10; ++i) {
            const double before = bench::threadSeconds();
            turnFor(settle);
            idle.push_back(bench::threadSeconds() - before);
        }
        return median(idle);
    }
    // Opens the field over caption line `index`; false, having said so, when none shows.
    bool edit(const char* name, int index)
    {
        open->screen->captions()->beginInlineEdit(index);
        turnFor(0.5);
        field = nullptr;
        for (QWidget* child : open->screen->view()->findChildren<QWidget*>())
            if (auto* found = dynamic_cast<InlineCaptionTextView*>(child); found && found->isVisible())
                field = found;
        if (!field) {
            std::printf("%s %6d words: no field to type in\n", name, take->words);
            return false;
        }
        idleSeconds = idleCost();
        return true;
    }
    // Ends the typing as the Done button does. The field and strip let go are deleted as
    // the application's event loop deletes them once the press returns; turned by hand
    // from here, outside any event, the loop would never delete them, and the next edit
    // would repaint the last one's strip under its own on every key.
    void finish()
    {
        open->screen->captions()->finishInlineEdit();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The first key the field did not take as typed (a refused split, a letter lost):
    // what follows it times something other than typing, so the case fails.
    QString refused;

    // One key and the settling time after it: the main thread's milliseconds, less idle.
    double key(int code, const QString& text)
    {
        const QString was = field->toPlainText();
        const int at = field->textCursor().position();
        const QString wanted =
            code == Qt::Key_Backspace ? QString(was).remove(at - 1, 1) : QString(was).insert(at, text);
        const double before = bench::threadSeconds();
        pressKey(field, code, text);
        turnFor(settle);
        const double milliseconds = std::max(0.0, bench::threadSeconds() - before - idleSeconds) * 1000;
        if (const QString now = field->toPlainText(); now != wanted && refused.isEmpty())
            refused =
                QStringLiteral("the field made \"%1\" of \"%2\" where the key makes \"%3\"").arg(now, was, wanted);
        return milliseconds;
    }
};

int typeCase(int words)
{
    TypingScreen typing;
    // Each split is taken back before the next: one word more at most.
    if (!typing.start("type", words, 1) || !typing.edit("type", int(typing.lines / 2)))
        return 1;
    InlineCaptionTextView* field = typing.field;
    field->moveCursor(QTextCursor::End);
    std::vector<double> letters, spaces;
    for (int round = 0; round < 10; ++round) {
        letters.push_back(typing.key(Qt::Key_X, QStringLiteral("x")));
        letters.push_back(typing.key(Qt::Key_Backspace, QString()));
        // A space before the last letter splits the line's last word in two.
        field->moveCursor(QTextCursor::Left);
        spaces.push_back(typing.key(Qt::Key_Space, QStringLiteral(" ")));
        spaces.push_back(typing.key(Qt::Key_Backspace, QString()));
        field->moveCursor(QTextCursor::End);
    }
    const QString typed = field->toPlainText();
    typing.finish();
    if (!typing.refused.isEmpty()) {
        std::printf("type %6d words: failed, %s\n", typing.take->words, qPrintable(typing.refused));
        return 1;
    }
    std::printf("type %6d words (%5.0f min): main thread %6.2f ms a letter, %6.2f ms a space (median of %zu, less "
                "%.2f ms idle in %.1f s with the field open, %.2f before it opened); the field reads \"%s\"\n",
                typing.take->words, typing.take->seconds / 60, median(letters), median(spaces), letters.size(),
                typing.idleSeconds * 1000, TypingScreen::settle, typing.closedIdleSeconds * 1000, qPrintable(typed));
    return 0;
}

double ninetieth(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[(values.size() - 1) * 9 / 10];
}

// The paints Qt sends, summed by the kind of widget, while `paintTally` is set.
struct PaintSum {
    long events = 0;
    long long pixels = 0;
    double nanoseconds = 0;
};
using PaintTally = std::map<std::string, PaintSum>;
PaintTally* paintTally = nullptr;

// A widget by its own C++ class; a plain Qt widget by the nearest ancestor of a class of
// its own, and its object name. A scroll area's viewport is its scroll area's, told apart
// from the scroll area's own frame and background.
std::string className(const QObject& object)
{
    const char* mangled = typeid(object).name();
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : mangled;
    std::free(readable);
    return name;
}

std::string paintedKind(QWidget* widget)
{
    std::string viewport;
    if (widget->objectName() == QLatin1String("qt_scrollarea_viewport") && widget->parentWidget()) {
        widget = widget->parentWidget();
        viewport = " viewport";
    }
    std::string kind = className(*widget) + viewport;
    if (kind.rfind("Q", 0) == 0)
        for (QObject* up = widget->parent(); up; up = up->parent())
            if (const std::string own = className(*up); own.rfind("Q", 0) != 0) {
                kind += " in " + own;
                break;
            }
    if (!widget->objectName().isEmpty())
        kind += " " + widget->objectName().toStdString();
    return kind;
}

// Qt sends a window's paints widget by widget, none inside another's handler, so each
// handler's time is its own.
class PaintCountingApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        if (!paintTally || event->type() != QEvent::Paint || !receiver->isWidgetType())
            return QApplication::notify(receiver, event);
        QElapsedTimer timer;
        timer.start();
        const bool handled = QApplication::notify(receiver, event);
        PaintSum& sum = (*paintTally)[paintedKind(static_cast<QWidget*>(receiver))];
        sum.nanoseconds += double(timer.nsecsElapsed());
        ++sum.events;
        for (const QRect& rect : static_cast<QPaintEvent*>(event)->region())
            sum.pixels += qint64(rect.width()) * rect.height();
        return handled;
    }
};

void printPaints(const char* where, const char* keys, const PaintTally& tally, std::size_t count)
{
    const double n = double(std::max<std::size_t>(count, 1));
    for (const auto& [kind, sum] : tally)
        std::printf("  paints, %s %s: %-60s %5.2f events %8.0f px %7.1f us a key\n", where, keys, kind.c_str(),
                    double(sum.events) / n, double(sum.pixels) / n, sum.nanoseconds / n / 1000);
}

// Typing forward as a writer does: a sentence word by word after a line's first word, so
// each letter lands at a new place and each space splits the line at a new position.
int typeForwardCase(int words, bool sentences, bool paints)
{
    const QString sentence = QStringLiteral("and then we went home to see the sea ");
    constexpr int places = 3; // the middle line, the second, the last
    constexpr int rounds = 2;
    TypingScreen typing;
    if (!typing.start("type forward", words, places * rounds * int(sentence.count(QLatin1Char(' '))), sentences))
        return 1;
    // Each place as the lines stand once the places before it are typed (their splits add
    // lines): the last line is the last one then.
    const std::array<std::pair<const char*, std::function<int()>>, places> lines = {
        {{"middle", [&] { return int(typing.lines / 2); }},
         {"start", [] { return 1; }},
         {"end", [&] { return int(typing.lines) - 1; }}}};
    for (const auto& [where, place] : lines) {
        typing.readLines();
        const int index = place();
        if (!typing.edit("type forward", index))
            return 1;
        typing.field->moveCursor(QTextCursor::Start);
        typing.field->moveCursor(QTextCursor::EndOfWord);
        typing.field->moveCursor(QTextCursor::Right);
        // A line of one word would leave the caret at the field's end, where every space is
        // a trailing one the edit keeps as it was: inside the word instead, so that each
        // space splits a word at every place.
        if (typing.field->textCursor().atEnd()) {
            typing.field->moveCursor(QTextCursor::Start);
            typing.field->moveCursor(QTextCursor::Right);
            typing.field->moveCursor(QTextCursor::Right);
        }
        std::vector<double> letters, spaces;
        PaintTally letterPaints, spacePaints;
        // The first keys of an edit, in order: the ones that change the line at the playhead.
        QString first;
        for (int round = 0; round < rounds; ++round)
            for (const QChar c : sentence) {
                if (paints)
                    paintTally = c == QLatin1Char(' ') ? &spacePaints : &letterPaints;
                const double milliseconds = c == QLatin1Char(' ')
                                                ? typing.key(Qt::Key_Space, QStringLiteral(" "))
                                                : typing.key(Qt::Key_A + (c.unicode() - 'a'), QString(c));
                paintTally = nullptr;
                (c == QLatin1Char(' ') ? spaces : letters).push_back(milliseconds);
                if (letters.size() + spaces.size() <= 6)
                    first += QStringLiteral(" %1").arg(milliseconds, 0, 'f', 2);
            }
        if (!typing.refused.isEmpty()) {
            typing.finish();
            std::printf("type forward %6d words, line %6d (%s): failed, %s\n", typing.take->words, index, where,
                        qPrintable(typing.refused));
            return 1;
        }
        std::printf("type forward %6d words%s, line %6d of %zu (%s, %zu words): main thread %6.2f ms a letter (p90 %6.2f), %6.2f "
                    "ms a space (p90 %6.2f) (%zu letters, %zu spaces, less %.2f ms idle in %.1f s with the field open, %.2f "
                    "before it opened); the first six "
                    "keys%s ms\n",
                    typing.take->words, sentences ? " in sentences" : "", index, typing.lines, where,
                    typing.lineWords[std::size_t(index)], median(letters),
                    ninetieth(letters), median(spaces),
                    ninetieth(spaces), letters.size(), spaces.size(), typing.idleSeconds * 1000, TypingScreen::settle,
                    typing.closedIdleSeconds * 1000,
                    qPrintable(first));
        if (paints) {
            printPaints(where, "letters", letterPaints, letters.size());
            printPaints(where, "spaces", spacePaints, spaces.size());
        }
        typing.finish();
        turnFor(0.5);
    }
    return 0;
}

// Runs each case in a process of its own.
int everyCase(const QString& program)
{
    std::vector<QStringList> cases;
    for (const int words : {1000, 5000, 10000, 20000, 27000, 64800})
        cases.push_back({QStringLiteral("--open"), QString::number(words)});
    cases.push_back({QStringLiteral("--open"), QStringLiteral("27000"), QStringLiteral("--off")});
    for (const int words : {1000, 27000, 64800})
        cases.push_back({QStringLiteral("--edit"), QString::number(words)});
    for (const int minutes : {1, 30, 90, 180})
        cases.push_back({QStringLiteral("--play"), QString::number(minutes)});
    cases.push_back({QStringLiteral("--play"), QStringLiteral("180"), QStringLiteral("--off")});
    for (const int words : {2000, 10000, 27000, 50000})
        cases.push_back({QStringLiteral("--type"), QString::number(words)});
    for (const int words : {2000, 10000, 27000, 50000})
        cases.push_back({QStringLiteral("--type-forward"), QString::number(words)});
    cases.push_back({QStringLiteral("--type-forward"), QStringLiteral("27000"), QStringLiteral("--sentences")});
    int failures = 0;
    for (const QStringList& arguments : cases) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(program, arguments);
        child.waitForFinished(-1);
        failures += child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0;
    }
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // The allocator as the application sets it up, so that the memory figures are its own.
    runtime::setUpAllocator();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    PaintCountingApplication app(argc, argv);
    try {
        for (int i = 1; i < argc; ++i) {
            if (std::strcmp(argv[i], "--open") == 0 && i + 1 < argc) {
                const bool off = i + 2 < argc && std::strcmp(argv[i + 2], "--off") == 0;
                return openCase(std::atoi(argv[i + 1]), !off);
            }
            if (std::strcmp(argv[i], "--edit") == 0 && i + 1 < argc)
                return editCase(std::atoi(argv[i + 1]));
            if (std::strcmp(argv[i], "--type") == 0 && i + 1 < argc)
                return typeCase(std::atoi(argv[i + 1]));
            if (std::strcmp(argv[i], "--type-forward") == 0 && i + 1 < argc) {
                bool sentences = false, paints = false;
                for (int k = i + 2; k < argc; ++k) {
                    sentences = sentences || std::strcmp(argv[k], "--sentences") == 0;
                    paints = paints || std::strcmp(argv[k], "--paints") == 0;
                }
                return typeForwardCase(std::atoi(argv[i + 1]), sentences, paints);
            }
            if (std::strcmp(argv[i], "--play") == 0 && i + 1 < argc) {
                const bool off = i + 2 < argc && std::strcmp(argv[i + 2], "--off") == 0;
                return playCase(std::atoi(argv[i + 1]), !off);
            }
        }
        footage();
        return everyCase(QCoreApplication::applicationFilePath());
    } catch (const std::exception& error) {
        std::printf("failed: %s\n", error.what());
        return 1;
    }
}
