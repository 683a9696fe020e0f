// The settings store: values by key, atomic saves, damaged files moved aside.

#include "engine/settings.h"

#include "engine/captured_log.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using eng::Settings;

// Each test works in a directory of its own, so files one test quarantines or leaves behind never
// reach another. The read and write helpers handle raw bytes, which lets a test see what is on
// disk without a Settings object in between.
class SettingsTest : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so it needs a buffer it may change; the
        // directory's real name is in templ only after the call.
        std::string templ = (fs::temp_directory_path() / "korvanta-settings-XXXXXX").string();
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        dir = templ;
    }
    void TearDown() override {
        // With an error code given, remove_all reports a failed removal there instead of throwing
        // out of the teardown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    std::string file(const std::string& name) const { return (dir / name).string(); }

    static void write(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
    // A file that cannot be opened gives nullopt and an empty one gives "". The quarantine test
    // relies on that difference when its damaged file has no bytes.
    static std::optional<std::string> read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return std::nullopt;
        std::ostringstream s;
        // Inserting an empty buffer sets the fail bit on s. That does no harm, as str() still
        // returns the empty text.
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(SettingsTest, ValuesSurviveASaveAndFallBackOnMissingOrOtherTypes) {
    const std::string path = file("settings.json");
    {
        // The inner scope ends this store before the next one opens the path, so the checks below
        // read values that went through the file.
        Settings s(path);
        s.setBool("Music", true);
        s.setInt("PlayerPoint", -42);
        s.setFloat("MusicValue", 0.7f);
        // The text mixes punctuation with two- and three-byte UTF-8 sequences, which must come
        // back byte for byte.
        s.setString("exit_key", "pkg-30-pic.png;caf\xc3\xa9-\xe4\xb8\xad");
        // A stored zero must stay apart from a missing key: it is read below with the fallback 5
        // and has to give 0.
        s.setInt("LevelUnlock", 0);
        ASSERT_TRUE(s.flush());
    }
    Settings s(path);
    EXPECT_TRUE(s.quarantinedPath().empty());
    EXPECT_TRUE(s.getBool("Music"));
    EXPECT_EQ(s.getInt("PlayerPoint"), -42);
    // Compared exactly, so the saved text has to carry enough digits to give back the very same
    // float.
    EXPECT_EQ(s.getFloat("MusicValue"), 0.7f);
    EXPECT_EQ(s.getString("exit_key"), "pkg-30-pic.png;caf\xc3\xa9-\xe4\xb8\xad");
    EXPECT_TRUE(s.hasKey("LevelUnlock"));
    EXPECT_EQ(s.getInt("LevelUnlock", 5), 0);

    // Missing keys and keys of another type read as the fallback.
    EXPECT_EQ(s.getInt("Level01Score", 7), 7);
    EXPECT_FALSE(s.hasKey("Level01Score"));
    EXPECT_TRUE(s.getBool("PlayerPoint", true));
    EXPECT_EQ(s.getString("MusicValue", "none"), "none");
    EXPECT_EQ(s.getInt("exit_key", 9), 9);
    // Music holds true, which would read as 1 if it were converted; 0.25 shows that the fallback
    // was used.
    EXPECT_EQ(s.getFloat("Music", 0.25f), 0.25f);
    // A whole number is a number for either getter; 0.7 is no integer.
    EXPECT_EQ(s.getFloat("PlayerPoint"), -42.0f);
    EXPECT_EQ(s.getInt("MusicValue", 9), 9);
}

TEST_F(SettingsTest, HandWrittenFileKeepsWhatItCanRead) {
    const std::string path = file("settings.json");
    // One file holds both kinds of entry. 3.0 is whole and serves as the int 3, while 2.5 is kept
    // but gives getInt its fallback. 99999999999 is above the largest int, 2147483647, and is
    // dropped like the nested values and the null.
    write(path, R"({"Run": false, "FX": 3.0, "Touch": 2.5, "Big": 99999999999,
                    "Nested": {"a": 1}, "List": [1], "Nothing": null, "Name": "x"})");
    test::CapturedLog log;
    Settings s(path);
    // A value that cannot be kept costs only its own key; the file itself stays in place.
    EXPECT_TRUE(s.quarantinedPath().empty());
    EXPECT_TRUE(s.hasKey("Run"));
    EXPECT_FALSE(s.getBool("Run", true));
    EXPECT_EQ(s.getInt("FX"), 3);
    EXPECT_EQ(s.getInt("Touch", -1), -1);
    EXPECT_EQ(s.getFloat("Touch"), 2.5f);
    EXPECT_EQ(s.getString("Name"), "x");
    for (const char* skipped : {"Big", "Nested", "List", "Nothing"}) {
        EXPECT_FALSE(s.hasKey(skipped)) << skipped;
        EXPECT_EQ(log.count(skipped), 1u) << skipped;
    }
}

TEST_F(SettingsTest, NumbersBeyondAFloatAreLeftOutAndNothingNonFiniteIsSaved) {
    const std::string path = file("settings.json");
    // The largest float is about 3.4028e38, so 1e39 and -3.5e38 are both out of range. -1e20 is
    // far beyond an int but fits a float.
    write(path, R"({"Level01Score": 1e39, "Level02Score": -3.5e38, "PlayerPoint": -1e20})");
    {
        test::CapturedLog log;
        Settings s(path);
        EXPECT_TRUE(s.quarantinedPath().empty());
        for (const char* key : {"Level01Score", "Level02Score"}) {
            EXPECT_FALSE(s.hasKey(key)) << key;
            EXPECT_EQ(log.count(key), 1u) << key;
        }
        // Fits a float: kept as the number it is, for the reader to judge.
        EXPECT_EQ(s.getNumber("PlayerPoint"), -1e20f);
        // One line for each of the two scores and none for PlayerPoint.
        EXPECT_EQ(log.lines().size(), 2u);

        s.setFloat("MusicValue", std::numeric_limits<float>::quiet_NaN());
        s.setFloat("FXValue", std::numeric_limits<float>::infinity());
        // Cleared after the setters, so the lines counted below must come from the save itself.
        log.clear();
        // The save succeeds although two values cannot be written: they are left out and named in
        // the log.
        ASSERT_TRUE(s.flush());
        EXPECT_EQ(log.count("MusicValue"), 1u);
        EXPECT_EQ(log.count("FXValue"), 1u);
    }
    const std::string saved = read(path).value_or("");
    // JSON has no form for NaN or infinity, and null is a common substitute. Finding none shows
    // that the keys were left out altogether.
    EXPECT_EQ(saved.find("null"), std::string::npos) << saved;
    Settings again(path);
    for (const char* key : {"Level01Score", "MusicValue", "FXValue"})
        EXPECT_FALSE(again.hasKey(key)) << key;
    // getNumber: ints exactly, floats as stored, nothing for other types.
    again.setInt("Big", 2147483647);
    again.setString("Name", "7");
    // A float would round this to 2147483648, so the comparison holds only if getNumber returns a
    // wider type.
    EXPECT_EQ(again.getNumber("Big"), 2147483647.0);
    EXPECT_EQ(again.getNumber("Name"), std::nullopt);
    EXPECT_EQ(again.getNumber("Missing"), std::nullopt);
}

// The rounds share one path and run in order: each writes a damaged file, opens it, then saves a
// good one that the next round overwrites. The expected name depends on how many copies came
// before.
TEST_F(SettingsTest, DamagedFilesAreMovedAsideWithoutReplacingOlderCopies) {
    const std::string path = file("settings.json");
    const std::string damaged[] = {
        "{\"Music\": true, \"PlayerPoint\": 1", // cut short by a crash
        std::string("\0\0\0\0", 4),             // zeroed by the file system
        "",
        "[1, 2, 3]",
        "\"only a string\"",
        "{\"a\":1} trailing",
    };
    std::vector<std::string> moved;
    for (const std::string& bytes : damaged) {
        SCOPED_TRACE(bytes);
        write(path, bytes);
        test::CapturedLog log;
        Settings s(path);
        // The first copy is settings.json.corrupt; later ones add the number already moved, so the
        // second ends in .corrupt.1 and the sixth in .corrupt.5.
        std::string expected = path + ".corrupt";
        if (!moved.empty())
            expected.append(".").append(std::to_string(moved.size()));
        EXPECT_EQ(s.quarantinedPath(), expected);
        EXPECT_EQ(read(expected), bytes);
        EXPECT_FALSE(fs::exists(path));
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("WARNING"), std::string::npos);
        EXPECT_NE(log.lines()[0].find(expected), std::string::npos);
        EXPECT_FALSE(s.hasKey("Music"));
        // The first damaged text still shows a PlayerPoint of 1 before it breaks off. Reading 11
        // proves that nothing is salvaged from the readable part.
        EXPECT_EQ(s.getInt("PlayerPoint", 11), 11);
        moved.push_back(expected);

        // Starts afresh: the next save is a good file again.
        s.setInt("PlayerPoint", 5);
        ASSERT_TRUE(s.flush());
        EXPECT_EQ(Settings(path).getInt("PlayerPoint"), 5);
    }
    // Every damaged copy is still there, each with its own bytes.
    for (size_t i = 0; i < moved.size(); ++i)
        EXPECT_EQ(read(moved[i]), damaged[i]) << moved[i];
}

TEST_F(SettingsTest, OpeningRemovesOnlyItsOwnStaleTemporaryFiles) {
    const std::string path = file("settings.json");
    write(path, R"({"gen": 3})");
    // A leftover counts as the store's own when its name is the settings file's name, then .tmp.
    // and exactly six letters or digits.
    const char* stale[] = {"settings.json.tmp.AbC123", "settings.json.tmp.zzzzzz"};
    // Each name misses that pattern in one respect, such as five or seven characters, a hyphen, or
    // another file name in front.
    const char* others[] = {"settings.json.tmp.AbC12",  "settings.json.tmp.AbC1234",
                            "settings.json.tmp.AbC-12", "other.json.tmp.AbC123",
                            "settings.json.corrupt",    "xsettings.json.tmp.AbC123",
                            "settings.json.tmp.AbC123~"};
    for (const char* name : stale)
        write(file(name), "{\"gen\": 4");
    for (const char* name : others)
        write(file(name), "keep");
    // This name fits the pattern, but it belongs to a directory, which must survive.
    fs::create_directory(file("settings.json.tmp.Dir123"));
    test::CapturedLog log;
    Settings s(path);
    // The leftovers hold the start of a generation 4. Reading 3 shows that they are removed and
    // never taken for the settings.
    EXPECT_EQ(s.getInt("gen"), 3);
    for (const char* name : stale)
        EXPECT_FALSE(fs::exists(file(name))) << name;
    for (const char* name : others)
        EXPECT_EQ(read(file(name)), "keep") << name;
    EXPECT_TRUE(fs::is_directory(file("settings.json.tmp.Dir123")));
    // Two files were removed, but the clean-up is reported in a single line.
    EXPECT_EQ(log.lines().size(), 1u);
    // A store whose file was never saved cleans up too.
    write(file("fresh.json.tmp.q1w2e3"), "");
    Settings fresh(file("fresh.json"));
    EXPECT_FALSE(fs::exists(file("fresh.json.tmp.q1w2e3")));
}

TEST_F(SettingsTest, ADirectoryInPlaceOfTheFileIsReportedAsOne) {
    const std::string path = file("settings.json");
    fs::create_directory(path);
    write(file("settings.json/inside"), "kept");
    test::CapturedLog log;
    Settings s(path);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("is a directory"), std::string::npos) << log.lines()[0];
    // Reading a directory as a file yields no bytes, so it could pass for an empty file; the
    // message must not say that.
    EXPECT_EQ(log.count("empty"), 0u);
    // Moved aside whole, with what it held; the store saves again.
    EXPECT_EQ(read(s.quarantinedPath() + "/inside"), "kept");
    s.setInt("k", 1);
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(Settings(path).getInt("k"), 1);
}

TEST_F(SettingsTest, SaveMakesMissingDirectoriesAndReportsFailure) {
    const std::string deep = file("a/b/c/settings.json");
    // None of a, b and c exists yet. Opening the store is fine without them, and the flush creates
    // the whole chain.
    Settings s(deep);
    s.setBool("isExisted", true);
    ASSERT_TRUE(s.flush());
    EXPECT_TRUE(Settings(deep).getBool("isExisted"));

    // A directory that cannot exist: a plain file stands in its place.
    write(file("plain"), "x");
    Settings blocked(file("plain/settings.json"));
    blocked.setInt("k", 1);
    // Capturing starts after the blocked store was opened, so the one line counted is the failed
    // flush's.
    test::CapturedLog log;
    EXPECT_FALSE(blocked.flush());
    EXPECT_EQ(log.lines().size(), 1u);

    // Without a path the store lives in memory only.
    Settings memory;
    memory.setInt("k", 2);
    // With no path there is nothing to write, and flush counts that as success.
    EXPECT_TRUE(memory.flush());
    EXPECT_EQ(memory.getInt("k"), 2);
}

TEST_F(SettingsTest, DefaultPathFollowsTheDataHome) {
    // The value is copied into a string because the pointer from getenv may not outlive the setenv
    // calls that follow.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    // Both variables are read before the first change, or the loop at the end would restore the
    // test's own values.
    std::optional<std::string> xdg = saved("XDG_DATA_HOME"), home = saved("HOME");

    ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
    EXPECT_EQ(Settings::defaultPath(), dir.string() + "/korvanta/settings.json");
    EXPECT_FALSE(fs::exists(dir / "korvanta"));   // made by the first save, not here
    ::setenv("XDG_DATA_HOME", "relative/dir", 1); // not absolute: ignored
    ::setenv("HOME", "/home/pilot", 1);
    EXPECT_EQ(Settings::defaultPath(), "/home/pilot/.local/share/korvanta/settings.json");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Settings::defaultPath(), "/home/pilot/.local/share/korvanta/settings.json");

    // The environment belongs to the whole process, so later tests would see what is left here. A
    // variable that was unset is unset again rather than made empty. The checks above are EXPECTs,
    // so a failed one still gets here.
    for (auto [name, value] : {std::pair{"XDG_DATA_HOME", xdg}, std::pair{"HOME", home}}) {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
}

// Each generation writes a large, self-checking set of values, so a file that
// mixed two generations or was cut short would be noticed.
void writeGeneration(Settings& s, int gen) {
    s.setInt("gen", gen);
    // The letter follows from the generation: 0 gives 'a', 27 gives 'b'. A blob cut short or taken
    // from a neighbouring generation therefore does not match.
    s.setString("blob", std::string(300000, static_cast<char>('a' + gen % 26)));
    s.setFloat("half", static_cast<float>(gen) * 0.5f);
    s.setBool("odd", gen % 2 != 0);
}

// In each round a child process saves generation after generation and reports each finished save
// by one byte through a pipe. The parent times a save in polls, kills the child partway through a
// later one, then opens the file and checks it as a whole.
TEST_F(SettingsTest, KilledDuringASaveLeavesTheOldOrTheNewContent) {
    const std::string path = file("settings.json");
    {
        Settings s(path);
        writeGeneration(s, 0);
        ASSERT_TRUE(s.flush());
    }
    // The fixed seed repeats the random sequence, but not the exact moment of the kill, which also
    // depends on how fast the child runs.
    std::mt19937 rng(20240601);
    int lastGen = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            Settings s(path);
            // The child carries on from the generation the last round left. Had the file lost it,
            // counting would start at -1000, far below what the parent expects.
            int gen = s.getInt("gen", -1000);
            for (int i = 0; i < 10000; ++i) {
                writeGeneration(s, ++gen);
                // The byte goes out only after flush has succeeded, so a byte received always
                // stands for a finished save. The child leaves through _exit so that it does not
                // run the parent's test clean-up as well.
                if (!s.flush() || ::write(pipeFds[1], "s", 1) != 1)
                    ::_exit(2);
            }
            ::_exit(0);
        }
        // A failed check must not leave the child saving on its own.
        struct Reaper {
            pid_t pid;
            // Runs on every way out of the round, including an ASSERT that returns early. A pid of
            // 0 means the child was already waited for.
            ~Reaper() {
                if (pid > 0) {
                    ::kill(pid, SIGKILL);
                    ::waitpid(pid, nullptr, 0);
                }
            }
        } reaper{child};
        ::close(pipeFds[1]);
        ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
        // Polls of the pipe until the child reports its next finished save;
        // the count measures a save without any clock. False when it died.
        int saves = 0;
        auto waitForSave = [&](unsigned& polls) {
            char c;
            for (polls = 0;; ++polls) {
                // The pipe does not block, so an empty one returns -1 and counts as one more poll.
                ssize_t n = ::read(pipeFds[0], &c, 1);
                if (n == 1) {
                    ++saves;
                    return true;
                }
                // Zero means that no writer is left, which can be seen only because the parent
                // closed its own copy of the write end.
                if (n == 0)
                    return false;
            }
        };
        unsigned cycle = 0;
        ASSERT_TRUE(waitForSave(cycle));
        // The first wait includes the child's start-up. This one starts counting from 0 again, so
        // cycle ends up as the polls for a single save.
        ASSERT_TRUE(waitForSave(cycle));
        // Kill it at a random point of a later save.
        unsigned at = std::uniform_int_distribution<unsigned>(0, cycle)(rng);
        // Polls as many times as were drawn, so the kill falls somewhere within about one save's
        // length. With a cycle of 500 and 125 drawn, that is about a quarter of the way.
        for (unsigned i = 0; i < at; ++i) {
            char c;
            // Saves finished during this delay still count, which keeps the lower bound on the
            // generation close.
            if (::read(pipeFds[0], &c, 1) == 1)
                ++saves;
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Once waited for, the pid may be given to another process, so the reaper must not signal
        // it.
        reaper.pid = 0;
        ::close(pipeFds[0]);
        // Fails if the child ended through _exit, either after a failed save or by finishing all
        // its rounds, since the kill then tested nothing.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself: " << status;

        test::CapturedLog log;
        Settings loaded(path);
        ASSERT_TRUE(loaded.quarantinedPath().empty()) << "a killed save damaged the file";
        // The only line a killed save may cause: its temporary file was removed.
        EXPECT_LE(log.lines().size(), 1u);
        EXPECT_EQ(log.count("temporary"), log.lines().size());
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
            << "only settings.json is left";
        int gen = loaded.getInt("gen", -1);
        // Each reported save raised the generation by one: from 40, five reports mean at least 45.
        // It can be more, because a save may finish after the last poll.
        EXPECT_GE(gen, lastGen + saves);
        EXPECT_EQ(loaded.getString("blob"), std::string(300000, static_cast<char>('a' + gen % 26)));
        EXPECT_EQ(loaded.getFloat("half"), static_cast<float>(gen) * 0.5f);
        // The fallback is the wrong answer on purpose, so a missing key fails the check too.
        EXPECT_EQ(loaded.getBool("odd", gen % 2 == 0), gen % 2 != 0);
        lastGen = gen;
    }
}

} // namespace
