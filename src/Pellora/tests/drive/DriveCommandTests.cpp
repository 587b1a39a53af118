// The driver's command lines: what each command reads, and the lines it refuses with a
// reason a test author can act on.

#include "Pellora/drive/DriveCommand.h"

#include <gtest/gtest.h>

using namespace Pellora::drive;
using namespace std::chrono_literals;

namespace {

// One line the parser must accept, with the whole command it must yield rather than a few chosen
// fields.
struct Accepted {
    const char* line;
    DriveCommand command;
};

// Takes the fields by value and sets the kind last, so a row names only the fields its line sets
// and the rest keep the defaults of `DriveCommand`. A tap with "left" and one with no button
// expect the same command, which pins the left button as the default.
DriveCommand made(DriveCommand::Kind kind, DriveCommand fields = {})
{
    fields.kind = kind;
    return fields;
}

} // namespace

TEST(DriveCommand, readsEveryCommand)
{
    using Kind = DriveCommand::Kind;
    // Several rows sit on an edge. Key order doesn't matter, empty text is allowed for "type", and
    // "/tmp/a/../b.mp4" comes back as "/tmp/b.mp4". A wait without "until" or "timeoutMs" means
    // appears with `defaultDriveWait`; 0 and 600000 ms are both accepted, the latter equal to
    // 600s. A drag may run backwards, from 1 to 0.5, and its positions include both 0 and 1.
    const Accepted cases[] = {
        {R"({"command":"find","identifier":"macWelcome.signIn"})", made(Kind::find, {.identifier = "macWelcome.signIn"})},
        {R"({"identifier":"a","command":"tap"})", made(Kind::tap, {.identifier = "a"})},
        {R"({"command":"tap","identifier":"a","button":"left"})", made(Kind::tap, {.identifier = "a"})},
        {R"({"command":"tap","identifier":"a","button":"right"})",
         made(Kind::tap, {.identifier = "a", .button = Qt::RightButton})},
        {R"({"command":"scroll","identifier":"earnings.link.copy"})", made(Kind::scroll, {.identifier = "earnings.link.copy"})},
        {R"({"command":"minimize","identifier":"macShell.root"})", made(Kind::minimize, {.identifier = "macShell.root"})},
        {R"({"command":"close","identifier":"editor.topBar.save"})", made(Kind::close, {.identifier = "editor.topBar.save"})},
        {R"({"command":"type","text":"Trip é 🎬"})", made(Kind::type, {.text = "Trip é 🎬"})},
        {R"({"command":"type","identifier":"f","text":""})", made(Kind::type, {.identifier = "f"})},
        {R"({"command":"key","key":"Ctrl+Z"})", made(Kind::key, {.key = QKeyCombination(Qt::ControlModifier, Qt::Key_Z)})},
        {R"({"command":"key","identifier":"t","key":"Backspace"})",
         made(Kind::key, {.identifier = "t", .key = QKeyCombination(Qt::Key_Backspace)})},
        {R"({"command":"drop","identifier":"d","paths":["/tmp/a/../b.mp4"]})",
         made(Kind::drop, {.identifier = "d", .paths = {"/tmp/b.mp4"}})},
        {R"({"command":"answerFileDialog","paths":["/x/a.mp4","/x/b.mp4"]})",
         made(Kind::answerFileDialog, {.paths = {"/x/a.mp4", "/x/b.mp4"}})},
        {R"({"command":"wait","identifier":"w"})",
         made(Kind::wait, {.identifier = "w", .until = DriveCommand::Until::appears, .timeout = defaultDriveWait})},
        {R"({"command":"wait","identifier":"w","until":"changes","timeoutMs":0})",
         made(Kind::wait, {.identifier = "w", .until = DriveCommand::Until::changes, .timeout = 0ms})},
        {R"({"command":"wait","identifier":"w","until":"disappears","timeoutMs":600000})",
         made(Kind::wait, {.identifier = "w", .until = DriveCommand::Until::disappears, .timeout = 600s})},
        {R"({"command":"screenshot","name":"01-welcome.after_sign-in"})", made(Kind::screenshot, {.name = "01-welcome.after_sign-in"})},
        {R"({"command":"clipboard"})", made(Kind::clipboard, {})},
        {R"({"command":"drag","identifier":"t","from":0,"to":0.75})", made(Kind::drag, {.identifier = "t", .from = 0, .to = 0.75})},
        {R"({"command":"drag","identifier":"t","from":1,"to":0.5})", made(Kind::drag, {.identifier = "t", .from = 1, .to = 0.5})},
        {R"({"command":"drag","identifier":"t","from":0.2,"fromY":0,"to":0.4,"toY":1})",
         made(Kind::drag, {.identifier = "t", .from = 0.2, .to = 0.4, .fromY = 0, .toY = 1})},
    };
    for (const auto& [line, command] : cases) {
        SCOPED_TRACE(line);
        try {
            // The literal's bytes go in as they are, so the row with "é 🎬" also checks that text
            // outside ASCII survives parsing.
            EXPECT_EQ(parseDriveCommand(QByteArray(line)), command);
        } catch (const DriveCommandError& error) {
            // Caught inside the loop, so a refused row fails with the parser's own reason and the
            // rows after it still run.
            ADD_FAILURE() << error.what();
        }
    }
}

// Each row must be refused for the expected reason, not merely refused: a line rejected on other
// grounds fails the test.
TEST(DriveCommand, refusesLinesThatAreNotCommandsSayingWhy)
{
    // The text alone fills the limit and the JSON around it adds 28 bytes, so the line is too long
    // by that much. It is well formed otherwise, which leaves its length as the only ground for
    // refusal.
    const std::string tooLong = R"({"command":"type","text":")" + std::string(size_t(maxDriveLineBytes), 'a') + R"("})";
    std::string manyPaths = R"({"command":"answerFileDialog","paths":[)";
    // `<=` makes one path more than allowed: with a limit of 64 the paths run from "/a0" to
    // "/a64", 65 in all. Each is absolute, so only their number is wrong. The comma goes before
    // every path but the first, as JSON takes none at the end.
    for (int index = 0; index <= maxDrivePaths; ++index)
        manyPaths += (index ? ",\"/a" : "\"/a") + std::to_string(index) + "\"";
    // Without this ending the line would be refused as not JSON before its paths could be counted.
    manyPaths += "]}";
    // The second member is a part of the message, not all of it. Some lines break two rules and so
    // fix which one is reported: the tap with "identifer" also lacks its identifier, yet the
    // misspelt key must be named, since that is what the author can correct. A "command" of the
    // wrong type counts as missing. The limits are tried one step past the edge: 257 characters
    // for an identifier, and -1 and 600001 for a timeout.
    const std::pair<std::string, const char*> cases[] = {
        {"", "not JSON"},
        {"{\"command\":\"tap\"", "not JSON"},
        {"[1]", "one flat JSON object"},
        {R"({"command":"drop","identifier":"d","paths":[["/a"]]})", "one flat JSON object"},
        {R"({"identifier":"a"})", "\"command\" is missing"},
        {R"({"command":7})", "\"command\" is missing"},
        {R"({"command":"click","identifier":"a"})", "unknown command \"click\""},
        {R"({"command":"tap","identifer":"a"})", "takes no \"identifer\""},
        {R"({"command":"screenshot","name":"a","identifier":"b"})", "takes no \"identifier\""},
        {R"({"command":"clipboard","identifier":"b"})", "takes no \"identifier\""},
        {R"({"command":"tap","identifier":"a","button":"middle"})", "\"button\" must be \"left\" or \"right\""},
        {R"({"command":"tap","identifier":"a","button":2})", "button"},
        {R"({"command":"find","identifier":"a","button":"right"})", "takes no \"button\""},
        {R"({"command":"scroll"})", "\"identifier\" is missing"},
        {R"({"command":"scroll","identifier":"a","to":1})", "takes no \"to\""},
        {R"({"command":"minimize"})", "\"identifier\" is missing"},
        {R"({"command":"close"})", "\"identifier\" is missing"},
        {R"({"command":"tap"})", "\"identifier\" is missing"},
        {R"({"command":"tap","identifier":""})", "\"identifier\" is empty"},
        {R"({"command":"tap","identifier":5})", "identifier"},
        {R"({"command":"tap","identifier":")" + std::string(257, 'x') + "\"}", "longer than 256"},
        {R"({"command":"type"})", "text"},
        {R"({"command":"key","key":"Ctrl+Z, Ctrl+Y"})", "one key"},
        {R"({"command":"key","key":"NoSuchKey"})", "one key"},
        {R"({"command":"key","key":""})", "one key"},
        {R"({"command":"drop","identifier":"d","paths":[]})", "1 to 64 paths"},
        {R"({"command":"drop","identifier":"d","paths":["relative/a.mp4"]})", "absolute paths"},
        {R"({"command":"drop","identifier":"d","paths":"/a.mp4"})", "absolute paths"},
        {R"({"command":"answerFileDialog","paths":[1]})", "absolute paths"},
        {manyPaths, "1 to 64 paths"},
        {R"({"command":"wait","identifier":"w","until":"soon"})", "\"until\" must be"},
        {R"({"command":"wait","identifier":"w","timeoutMs":-1})", "timeoutMs"},
        {R"({"command":"wait","identifier":"w","timeoutMs":1.5})", "timeoutMs"},
        {R"({"command":"wait","identifier":"w","timeoutMs":600001})", "timeoutMs"},
        {R"({"command":"screenshot","name":"../escape"})", "\"name\" must be"},
        {R"({"command":"screenshot","name":".hidden"})", "\"name\" must be"},
        {R"({"command":"screenshot","name":"a/b"})", "\"name\" must be"},
        {tooLong, "longer than 65536 bytes"},
        {R"({"command":"drag","identifier":"t","from":-0.1,"to":0.5})", "\"from\" must be a number from 0 to 1"},
        {R"({"command":"drag","identifier":"t","from":0.1,"to":"end"})", "\"to\" must be a number from 0 to 1"},
        {R"({"command":"drag","from":0.1,"to":0.5})", "\"identifier\" is missing"},
        {R"({"command":"drag","identifier":"t","from":0.1,"to":0.5,"toY":1.5})", "\"toY\" must be a number from 0 to 1"},
    };
    for (const auto& [line, why] : cases) {
        // Cut to 120 characters so a failure in the row with the overlong line doesn't print all
        // of it.
        SCOPED_TRACE(line.substr(0, 120));
        try {
            // Passed with its length, so the parser sees exactly these bytes, none at all for the
            // empty line. The view owns nothing; the row's string outlives the call.
            parseDriveCommand(QByteArrayView(line.data(), qsizetype(line.size())));
            // Reached only if the parser returned instead of throwing, which is itself the
            // failure.
            ADD_FAILURE() << "accepted";
        } catch (const DriveCommandError& error) {
            // `npos` means the expected words are absent; the full message is then printed to show
            // which reason was given instead.
            EXPECT_NE(std::string(error.what()).find(why), std::string::npos) << error.what();
        }
    }
}
