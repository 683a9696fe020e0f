// Resource paths and the writable directory.

#include "engine/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

namespace fs = std::filesystem;
using eng::FileUtils;

TEST(FilesTest, RelativePathsAreReadFromTheResourceRoot) {
    FileUtils& files = FileUtils::get();
    files.setResourceRoot(KORVANTA_TEST_DATA);
    // The data directory is a string literal from a macro, joined to the rest at compile time.
    EXPECT_EQ(files.fullPath("atlas/good.plist"), KORVANTA_TEST_DATA "/atlas/good.plist");
    // An absolute path is returned unchanged, without the root in front.
    EXPECT_EQ(files.fullPath("/etc/hostname"), "/etc/hostname");
    EXPECT_TRUE(files.exists("atlas/good.png"));
    EXPECT_FALSE(files.exists("atlas/absent.png"));
    EXPECT_FALSE(files.exists(""));
    std::string text;
    ASSERT_TRUE(files.readFile("atlas/good.plist", text));
    EXPECT_NE(text.find("trimmed.png"), std::string::npos);
    EXPECT_FALSE(files.readFile("atlas/absent.plist", text));
    // FileUtils is shared by all tests in the process. An empty root puts back the current
    // directory, so later tests don't read from the test data.
    files.setResourceRoot("");
    EXPECT_EQ(files.resourceRoot(), ".");
}

TEST(FilesTest, WritableDirectoryIsMadeUnderTheDataHome) {
    std::string templ = (fs::temp_directory_path() / "korvanta-files-XXXXXX").string();
    // mkdtemp writes the generated name over the X's, so it needs the string's own writable
    // buffer.
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied, because the setenv below may invalidate the pointer.
    std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;

    FileUtils& files = FileUtils::get();
    ::setenv("XDG_DATA_HOME", templ.c_str(), 1);
    files.setWritablePath(""); // forget any directory worked out before
    EXPECT_EQ(files.getWritablePath(), templ + "/korvanta/");
    EXPECT_TRUE(fs::is_directory(templ + "/korvanta"));

    // A path set by hand is also created and given a closing slash, but gets no "korvanta" added.
    files.setWritablePath(templ + "/elsewhere");
    EXPECT_EQ(files.getWritablePath(), templ + "/elsewhere/");
    EXPECT_TRUE(fs::is_directory(templ + "/elsewhere"));

    // Forgets the path before its directory is deleted; the next caller works it out anew from the
    // restored variable.
    files.setWritablePath("");
    if (saved)
        ::setenv("XDG_DATA_HOME", saved->c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    fs::remove_all(templ);
}

} // namespace
