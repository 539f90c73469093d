// The frostvale program end to end: the demo, refused lines under --strict, reopening a world,
// standard input and the command line.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_server.hpp"

namespace console_test {
namespace {

namespace fs = std::filesystem;

const fs::path source_dir = FROSTVALE_SOURCE_DIR;

struct ProgramRun {
    // Stays -1 unless the shell ended normally, so it cannot be mistaken for a real exit status.
    int status = -1;
    std::vector<std::string> out;  // stdout, line by line
    std::string err;
};

// A file that cannot be opened reads as an empty text; the transcript test relies on this to
// notice a missing transcript.
std::string read_file(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool has_line(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}
bool has_line_starting(const std::vector<std::string>& lines, const std::string& start) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(start); });
}
bool mentions(const std::vector<std::string>& lines, const std::string& fragment) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(fragment) != l.npos; });
}

// Single quotes keep the shell from expanding anything inside; the text itself must not contain
// one, as that would end the quoting early.
std::string quoted(const std::string& text) { return "'" + text + "'"; }

// Runs the real binary through a shell, with its three streams in files under dir_. The world is a
// subdirectory that the fixture does not create, so a test can also check that the program made
// none.
class Program : public ::testing::Test {
protected:
    ~Program() override {
        // With an error code a failed removal is ignored; the throwing form would end the test
        // process from inside a destructor.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Runs the program with those arguments, its standard input read from `input`.
    // `shell_prefix` runs before the program in the same shell (e.g. a ulimit).
    ProgramRun run(const std::vector<std::string>& args, const std::string& input = "",
                   const std::string& shell_prefix = "") {
        const fs::path in = dir_ / "stdin.txt", out = dir_ / "stdout.txt", err = dir_ / "stderr.txt";
        // The temporary stream is flushed and closed at the end of this statement, before the
        // shell opens the file.
        std::ofstream(in) << input;
        std::string command = shell_prefix + quoted(FROSTVALE_BINARY);
        for (const auto& arg : args) command += " " + quoted(arg);
        command += " <" + quoted(in.string()) + " >" + quoted(out.string()) + " 2>" + quoted(err.string());
        // Waits until the program has ended, so the output files are complete when they are read
        // below.
        const int raw = std::system(command.c_str());
        ProgramRun result;
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::istringstream lines(read_file(out));
        for (std::string line; std::getline(lines, line);) result.out.push_back(line);
        result.err = read_file(err);
        return result;
    }
    fs::path script(const std::string& name, const std::string& text) {
        const fs::path path = dir_ / name;
        std::ofstream(path) << text;
        return path;
    }
    std::string world() const { return (dir_ / "world").string(); }

    fs::path dir_ = frostvale_test::fresh_world_dir();
};

TEST_F(Program, TheDemoPlaysUnderStrictAndItsWorldReopens) {
    std::vector<std::string> args{"--strict", "--world", world()};
    std::vector<fs::path> parts;
    for (const auto& entry : fs::directory_iterator(source_dir / "apps/frostvale/demo"))
        if (entry.path().extension() == ".txt") parts.push_back(entry.path());
    // A directory lists its entries in no fixed order; sorting by name puts the numbered parts
    // into playing order.
    std::sort(parts.begin(), parts.end());
    for (const auto& part : parts) {
        args.push_back("--script");
        args.push_back(part.string());
    }
    const ProgramRun first = run(args);
    std::string logged_errors;  // a failed shutdown save says why only in the log
    std::string refused;        // the line before each error answer is the line refused
    for (std::size_t i = 0; i < first.out.size(); ++i) {
        if (first.out[i].starts_with("log error")) logged_errors += first.out[i] + "\n";
        // The guard on i covers an error on the very first line, which has no line before it.
        if (first.out[i].starts_with("error:")) refused += (i ? first.out[i - 1] + "\n" : "") + first.out[i] + "\n";
    }
    EXPECT_EQ(first.status, 0) << first.err << logged_errors;
    EXPECT_TRUE(refused.empty()) << refused;
    EXPECT_TRUE(has_line(first.out, "node -1,201,0 default:wood 0 0"));

    // A second process on the same world: what it prints about the node can come only from what
    // the first one stored. The whole-line match "ok: Alice joined" also shows that she is known,
    // since a first join answers "joined as a new player".
    const ProgramRun second =
        run({"--strict", "--world", world(), "--script", (source_dir / "apps/frostvale/demo-reopen.txt").string()});
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_TRUE(has_line(second.out, "ok: Alice joined"));
    EXPECT_TRUE(has_line(second.out, "node -1,201,0 default:wood 0 0"));
}

// The parts of the demo that draw no random numbers (no drops, creatures, growth or program
// ids) answer, on a fresh world of a fixed seed, exactly as their recorded transcripts say.
// FROSTVALE_RECORD_TRANSCRIPTS=1 writes the transcripts anew instead.
TEST_F(Program, TheDemosDeterministicPartsAnswerAsRecorded) {
    // Any value counts, even an empty one; only an unset variable means comparing.
    const bool record = std::getenv("FROSTVALE_RECORD_TRANSCRIPTS") != nullptr;
    for (const char* part : {"36-sawcut", "50-circuits", "60-teamplay", "70-worldedit"}) {
        SCOPED_TRACE(part);
        std::error_code ec;
        // Each part starts on a fresh world; otherwise nodes and players left by the part before
        // would change its answers.
        fs::remove_all(world(), ec);
        // The seed fixes the generated terrain, without which the answers could differ from run to
        // run.
        const ProgramRun played = run({"--strict", "--world", world(), "--set", "fixed_map_seed=7", "--script",
                                       (source_dir / "apps/frostvale/demo" / (std::string(part) + ".txt")).string()});
        ASSERT_EQ(played.status, 0) << played.err;
        const fs::path transcript = source_dir / "tests/console/transcripts" / (std::string(part) + ".txt");
        std::string text;
        for (const auto& line : played.out) text += line + "\n";
        if (record) {
            std::ofstream(transcript) << text;
            continue;
        }
        std::istringstream expected(read_file(transcript));
        std::vector<std::string> lines;
        for (std::string line; std::getline(expected, line);) lines.push_back(line);
        ASSERT_FALSE(lines.empty()) << "no transcript at " << transcript;
        // Runs to the longer of the two, so a transcript that stops early or output that goes on
        // is reported against "(the end)".
        for (std::size_t i = 0; i < std::max(lines.size(), played.out.size()); ++i) {
            const std::string want = i < lines.size() ? lines[i] : "(the end)";
            const std::string got = i < played.out.size() ? played.out[i] : "(the end)";
            ASSERT_EQ(got, want) << "line " << i + 1 << " of " << transcript;
        }
    }
}

TEST_F(Program, TheCreativeDemoPlaysOnAWorldOfItsOwn) {
    const ProgramRun creative =
        run({"--strict", "--world", world(), "--set", "creative_mode=true", "--set", "give_initial_stuff=true",
             "--script", (source_dir / "apps/frostvale/demo-creative.txt").string()});
    EXPECT_EQ(creative.status, 0) << creative.err;
    EXPECT_TRUE(has_line(creative.out, "list main 6 default:cobble 99"));
    EXPECT_TRUE(has_line(creative.out, "list main 7 default:dirt"));
    EXPECT_TRUE(has_line(creative.out, "node 1,201,0 default:cobble 0 0"));
}

TEST_F(Program, StrictStopsAtTheFirstRefusedLineAndKeepsWhatCameBefore) {
    // The third line is refused and the fourth is valid, so the node at y 1002 tells whether the
    // run stopped. The first line loads the column, without which setnode would be refused for
    // another reason.
    const std::string lines =
        "emerge 0 1000 0 0 1002 0\n"
        "setnode 0 1000 0 default:stone\n"
        "setnode 0 1001 0 default:no_such_node\n"
        "setnode 0 1002 0 default:stone\n";
    const ProgramRun strict = run({"--strict", "--world", world(), "--script", script("bad.txt", lines).string()});
    EXPECT_EQ(strict.status, 1);
    ASSERT_FALSE(strict.out.empty());
    EXPECT_EQ(strict.out.back(), "error: no node is named default:no_such_node");

    // Reopens the world after the run that ended with status 1: the stone set before the refusal
    // was saved, and the two places after it are still air. The column has to be loaded again,
    // since this is a new process.
    const ProgramRun look =
        run({"--world", world()}, "emerge 0 1000 0 0 1002 0\nnode 0 1000 0\nnode 0 1001 0\nnode 0 1002 0\n");
    EXPECT_EQ(look.status, 0) << look.err;
    EXPECT_TRUE(has_line(look.out, "node 0,1000,0 default:stone 0 0"));
    EXPECT_TRUE(has_line_starting(look.out, "node 0,1001,0 air "));
    EXPECT_TRUE(has_line_starting(look.out, "node 0,1002,0 air "));

    // Without --strict the refused line is answered and the rest runs.
    const ProgramRun lenient = run({"--world", world(), "--script", script("bad.txt", lines).string()});
    EXPECT_EQ(lenient.status, 0);
    EXPECT_TRUE(has_line_starting(lenient.out, "error: "));
    // The last answer belongs to the fourth line, which ran although the third was refused.
    EXPECT_EQ(lenient.out.back(), "ok");
}

TEST_F(Program, StandardInputRunsUntilItEndsOrShutdown) {
    const ProgramRun first = run({"--world", world()}, "join Bob\nBob say hi\n");
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_TRUE(has_line(first.out, "ok: Bob joined as a new player"));
    EXPECT_TRUE(has_line(first.out, "chat Bob: <Bob> hi"));

    // Bob is known now, so the answer lacks "as a new player". Input after shutdown must not be
    // read, and the word "never" would show up in the output if it were.
    const ProgramRun second = run({"--world", world()}, "join Bob\nshutdown\nBob say never\n");
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_TRUE(has_line(second.out, "ok: Bob joined"));
    EXPECT_FALSE(mentions(second.out, "never"));
}

TEST_F(Program, HelpNamesEveryOptionAndTheConsoleLanguage) {
    const ProgramRun help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    std::string text;
    for (const auto& line : help.out) text += line + "\n";
    for (const char* word :
         {"--world", "--script", "--strict", "--set", "--without-storage", "--help", "docs/console.md"})
        EXPECT_NE(text.find(word), std::string::npos) << word;
    EXPECT_FALSE(fs::exists(world()));
}

TEST_F(Program, AWorldOpenElsewhereIsRefused) {
    fs::create_directories(world());
    // Lives in this process to the end of the test, so the world is held open while the program
    // tries to open it.
    frostvale_test::TestServer holder({}, world());
    holder.keep_dir();
    const ProgramRun second = run({"--world", world()}, "save\n");
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.err.find("open in another program"), std::string::npos) << second.err;
    // Nothing on standard output means that the save line was never answered: the program gave up
    // before reading its input.
    EXPECT_TRUE(second.out.empty());
}

TEST_F(Program, AnUnreadableDatabaseIsRefusedAndLeftAsItWas) {
    fs::create_directories(world());
    const fs::path file = fs::path(world()) / "map.sqlite";
    std::ofstream(file) << "not a database\n";
    const ProgramRun refused = run({"--world", world()}, "save\n");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("is not an SQLite database"), std::string::npos) << refused.err;
    EXPECT_TRUE(refused.out.empty());
    // The refused file keeps its exact content and is not replaced by a new database.
    EXPECT_EQ(read_file(file), "not a database\n");

    // Without storage the same world starts, since the database is not opened, and even the save
    // line leaves the file alone.
    const ProgramRun without = run({"--world", world(), "--without-storage"}, "save\n");
    EXPECT_EQ(without.status, 0) << without.err;
    EXPECT_EQ(read_file(file), "not a database\n");
}

// Ctrl-C, SIGTERM and a closed terminal (SIGHUP) each shut the server down and save.
TEST_F(Program, AStopSignalShutsDownAndSaves) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        const std::string dir = world() + "-" + std::to_string(signal);
        int to_program[2], from_program[2];
        // The program is started by hand here because the test needs its process id and has to
        // talk to it while it runs, which run() cannot do.
        ASSERT_EQ(pipe(to_program), 0);
        ASSERT_EQ(pipe(from_program), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child reads its lines from one pipe and writes its answers to the other, as its
            // standard input and output.
            dup2(to_program[0], 0);
            dup2(from_program[1], 1);
            close(to_program[1]);
            close(from_program[0]);
            execl(FROSTVALE_BINARY, FROSTVALE_BINARY, "--world", dir.c_str(), static_cast<char*>(nullptr));
            // Reached only if the program could not be started. _exit skips the cleanup and
            // buffered output that the child copied from the test process.
            _exit(127);
        }
        // The parent drops the child's ends; if it kept the writing end, read below would never
        // report the end of the output when the program dies.
        close(to_program[0]);
        close(from_program[1]);
        const std::string lines = "join Sig\nSig at 5 50 5\n";
        ASSERT_EQ(write(to_program[1], lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
        std::string out;
        char buffer[256];
        // The signal must come after the position was set, so the test waits for that answer.
        // Output may arrive in pieces, hence the search in the collected text; an end or error
        // stops the wait.
        while (out.find("ok: Sig is at") == std::string::npos) {
            const ssize_t n = read(from_program[0], buffer, sizeof buffer);
            if (n <= 0) break;
            out.append(buffer, static_cast<std::size_t>(n));
        }
        kill(pid, signal);
        int raw = 0;
        waitpid(pid, &raw, 0);
        // The program's input is closed only after it has ended. Closed earlier, the end of input
        // would stop the program too, and the test would prove nothing about the signal.
        close(to_program[1]);
        close(from_program[0]);
        // A signal left to its default action would end the process abnormally; a normal exit
        // shows that it was caught.
        ASSERT_TRUE(WIFEXITED(raw)) << "killed by signal " << signal;
        EXPECT_EQ(WEXITSTATUS(raw), 0) << signal;

        // The player's stored position is the proof of the save: it was set moments before the
        // signal and no save line was sent.
        const ProgramRun reopened = run({"--world", dir}, "join Sig\nplayer Sig\n");
        EXPECT_TRUE(has_line_starting(reopened.out, "player Sig pos=5,50,5 "))
            << signal << ::testing::PrintToString(reopened.out);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
}

// A file-size limit (ulimit -f) makes the save fail as a full disk does: an error, not death.
TEST_F(Program, AFileSizeLimitFailsTheSaveInsteadOfEndingTheProgram) {
    // The area of 151 x 61 x 151 nodes, about 1.39 million, is meant to outgrow the limit, which
    // the program inherits from the shell. Passing it raises SIGXFSZ, which by default kills a
    // process, so status 1 shows that the failed write came back as an error.
    const ProgramRun limited = run({"--world", world()}, "emerge 0 0 0 150 60 150\nsave\n", "ulimit -f 200; ");
    EXPECT_EQ(limited.status, 1) << "the final save failed: " << limited.err;
    EXPECT_TRUE(has_line_starting(limited.out, "error:")) << ::testing::PrintToString(limited.out);
}

// A run without storage writes nothing in the world directory, the game's own files included.
TEST_F(Program, WithoutStorageNothingIsWrittenInTheWorld) {
    fs::create_directories(world());
    std::ofstream(fs::path(world()) / "keep.txt") << "kept\n";
    // Joining, changing the weather, stepping and saving are each occasions to write, yet the
    // listing below must hold nothing but the file put there beforehand.
    const ProgramRun without = run({"--world", world(), "--without-storage"}, "join ann\nweather snow\nstep 6\nsave\n");
    EXPECT_EQ(without.status, 0) << without.err;
    EXPECT_NE(without.err.find("running without storage: nothing is written in"), std::string::npos) << without.err;
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(world())) names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"keep.txt"});
}

TEST_F(Program, AReopenedWorldReadsAsStoredAndAJoinedPlayerFindsTheMapLoaded) {
    const ProgramRun first = run({"--strict", "--world", world(), "--set", "static_spawnpoint=500,20,500"},
                                 "join Ann\nnode 500 20 500\nemerge 0 -40 0 15 -25 15\nsetnode 1 -30 1 default:wood\n"
                                 "give Ann default:wood 3\nleave Ann\n");
    ASSERT_EQ(first.status, 0) << first.err << ::testing::PrintToString(first.out);
    ASSERT_GE(first.out.size(), 2u);
    // The second answer is that of the node line, sent right after the join at a spawn point far
    // from the origin. The name ignore would mean that the map there was not loaded.
    EXPECT_FALSE(first.out[1].find("ignore") != std::string::npos) << "no step ran, yet the join loaded the map";

    // No emerge line here: node, find and light have to read the stored map by themselves. The
    // spawn setting is left out as well, so x 500 comes from Ann's saved position.
    const ProgramRun second =
        run({"--strict", "--world", world()},
            "node 1 -30 1\nfind 0 -40 0 15 -25 15 default:wood\nlight 1 -29 1\ninv Ann\nplayer Ann\n");
    EXPECT_EQ(second.status, 0) << second.err << ::testing::PrintToString(second.out);
    EXPECT_TRUE(has_line(second.out, "node 1,-30,1 default:wood 0 0")) << ::testing::PrintToString(second.out);
    EXPECT_TRUE(has_line(second.out, "count 1"));
    EXPECT_TRUE(has_line_starting(second.out, "light "));
    EXPECT_TRUE(has_line(second.out, "list main 1 default:wood 3"));
    EXPECT_TRUE(has_line_starting(second.out, "player Ann pos=500,"));
}

TEST_F(Program, CommandLineProblemsGiveUsageAndTouchNoWorld) {
    // Nothing given, an unknown option, a setting without "=", and a script that does not exist.
    // The last must be noticed before the world is opened, as no world directory may appear.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"--world", world(), "--fast"},
        {"--world", world(), "--set", "novalue"},
        {"--world", world(), "--script", (dir_ / "missing.txt").string()},
    };
    for (const auto& args : bad) {
        const ProgramRun result = run(args);
        // Status 2 is kept for a bad command line; a refused line under --strict or a failed save
        // gives 1.
        EXPECT_EQ(result.status, 2) << ::testing::PrintToString(args);
        EXPECT_NE(result.err.find("frostvale: "), std::string::npos) << ::testing::PrintToString(args);
        EXPECT_TRUE(result.out.empty());
        EXPECT_FALSE(fs::exists(world()));
    }
}

}  // namespace
}  // namespace console_test
