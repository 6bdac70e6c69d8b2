/*
 * Checks how cmnPath builds an ordered list of directories, searches it for files and reports
 * through the class log. The plain tests mostly compare the list's text, while the fixture tests
 * first create directories and files under a temporary root, so that searches meet a real file
 * system. Environment variables and the class's log mask belong to the whole process, so small
 * scope objects change them and reset them when a block ends. Log text comes from a cmnLogCapture
 * alive during the calls, and the mask in force at that moment decides which lines it gets.
 */
#include "cmnLogCapture.h"

#include <cmnClassRegister.h>
#include <cmnPath.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sets or unsets an environment variable for the scope and puts the old value back.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char * name, const char * value): Name(name)
    {
        // The old value is copied into Previous before the change, because setenv and unsetenv may
        // invalidate the text getenv points to.
        const char * previous = std::getenv(name);
        // Kept apart from Previous, since an undefined variable and one set to an empty text both
        // leave Previous empty but must be restored differently.
        HadValue = (previous != nullptr);
        if (HadValue) {
            Previous = previous;
        }
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnvironment()
    {
        if (HadValue) {
            setenv(Name.c_str(), Previous.c_str(), 1);
        } else {
            unsetenv(Name.c_str());
        }
    }
private:
    std::string Name;
    std::string Previous;
    bool HadValue;
};

// Opens the class mask of cmnPath for the scope; declared before a capture, so that the
// register's own lines about the mask stay out of the captured text.
class ScopedPathMaskAll
{
public:
    ScopedPathMaskAll() { cmnLogger::SetMaskClass("cmnPath", CMN_LOG_ALLOW_ALL); }
    // This returns to the default mask, not to the one found on entry, so a nested scope would
    // close the mask for the outer one too.
    ~ScopedPathMaskAll() { cmnLogger::SetMaskClass("cmnPath", CMN_LOG_ALLOW_DEFAULT); }
};

// A fresh directory tree under the test's working directory.
class cmnPathFiles: public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array;
        // afterwards pattern holds the directory's real name.
        char pattern[] = "cmnPathTest-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        Root = cmnPath::GetWorkingDirectory() + "/" + pattern;
    }
    void TearDown() override
    {
        const std::string command = "rm -rf '" + Root + "'";
        EXPECT_EQ(0, std::system(command.c_str()));
    }
    std::string Directory(const std::string & relative)
    {
        const std::string full = Root + "/" + relative;
        // The quotes keep the shell from splitting names such as "env a" or "env;b"; relative must
        // not contain a single quote itself.
        const std::string command = "mkdir -p '" + full + "'";
        EXPECT_EQ(0, std::system(command.c_str()));
        return full;
    }
    // The parent directory must exist already, since opening a file does not create it; a missing
    // one shows up as a failed chmod.
    std::string File(const std::string & relative, mode_t mode = 0644)
    {
        const std::string full = Root + "/" + relative;
        std::ofstream(full.c_str()) << "content\n";
        // The temporary stream has closed the file by now, and chmod sets the exact mode, whereas
        // the mode at creation is subject to the umask.
        EXPECT_EQ(0, chmod(full.c_str(), mode));
        return full;
    }
    std::string Root;
};

}

TEST(cmnPath, AddKeepsOrderAtEitherEnd)
{
    cmnPath path;
    EXPECT_EQ("", path.ToString());
    path.Set("a;b");
    // The new entries go in front as a block and keep their own order: c;d;a;b, not d;c;a;b.
    path.Add("c;d", true);
    EXPECT_EQ("c;d;a;b", path.ToString());
    path.Add("e", false);
    EXPECT_EQ("c;d;a;b;e", path.ToString());
    path.Set("z");
    EXPECT_EQ("z", path.ToString());
    EXPECT_EQ("p;q", cmnPath("p;q").ToString());
}

TEST(cmnPath, AddSplitsExplicitLists)
{
    // Empty entries vanish, quotes of either kind protect separators and are stripped, backslashes
    // are ordinary characters, and a colon does not split an explicit list.
    const struct { const char * text; const char * expected; } cases[] = {
        {"a;;b;", "a;b"},
        {";;;", ""},
        {"\"dir;with;separators\";next", "dir;with;separators;next"},
        {"'single;quoted'", "single;quoted"},
        {"C:\\Program Files\\x;\\\\host\\share", "C:\\Program Files\\x;\\\\host\\share"},
        {"/usr/bin:/bin", "/usr/bin:/bin"},
    };
    for (const auto & entry : cases) {
        cmnPath path;
        path.Add(entry.text);
        EXPECT_EQ(entry.expected, path.ToString()) << entry.text;
    }
    cmnPath path;
    // ToString prints no quotes, so its text cannot tell one entry containing semicolons from
    // three entries; Has compares whole entries and can.
    path.Add("\"dir;with;separators\";next");
    EXPECT_TRUE(path.Has("dir;with;separators"));
    EXPECT_FALSE(path.Has("dir"));
}

TEST(cmnPath, UnclosedQuoteLeavesListUnchanged)
{
    cmnPath path("kept;also");
    // The well-formed entry "new" before the open quote is not added either: a failing Add changes
    // nothing.
    EXPECT_THROW(path.Add("new;\"open", true), std::runtime_error);
    EXPECT_EQ("kept;also", path.ToString());
    // Set drops the old entries even when the split fails, so the list ends up empty here, unlike
    // after a failed Add.
    EXPECT_THROW(path.Set("'x"), std::runtime_error);
    EXPECT_EQ("", path.ToString());
}

TEST(cmnPath, RemoveAndHas)
{
    cmnPath path("x;y;x");
    EXPECT_TRUE(path.Has("y"));
    EXPECT_FALSE(path.Has("X"));
    {
        ScopedPathMaskAll verbose;
        cmnLogCapture capture;
        // One call removes one occurrence, the first, so x;y;x becomes y;x and the later x stays
        // until the next call.
        EXPECT_TRUE(path.Remove("x"));
        EXPECT_EQ("y;x", path.ToString());
        EXPECT_FALSE(path.Remove("z"));
        EXPECT_EQ("y;x", path.ToString());
        EXPECT_NE(std::string::npos, capture.Text().find(
            "M- Class cmnPath: Directory x found and removed from current path. Path is now set to: y;x\n"));
        EXPECT_NE(std::string::npos, capture.Text().find(
            "M- Class cmnPath: Directory z not found in current path.\n"));
    }
    EXPECT_TRUE(path.Remove("x"));
    EXPECT_FALSE(path.Has("x"));
    EXPECT_EQ("y", path.ToString());
}

TEST(cmnPath, AddLogsAtInitVerbose)
{
    ScopedPathMaskAll verbose;
    cmnLogCapture capture;
    // Constructing from a text logs the same lines as an Add at the beginning, so the mask and the
    // capture must both be in place before this.
    cmnPath path("a");
    path.Add("b;c", false);
    EXPECT_EQ("M- Class cmnPath: Adding the following \"a\" at the beginning\n"
              "M- Class cmnPath: Path is now set to: a\n"
              "M- Class cmnPath: Adding the following \"b;c\" at the end\n"
              "M- Class cmnPath: Path is now set to: a;b;c\n",
              capture.Text());
}

TEST_F(cmnPathFiles, FindTakesFirstDirectoryInListOrder)
{
    const std::string first = Directory("first");
    const std::string second = Directory("second");
    const std::string third = Directory("third");
    // The directory called first gets no file, so the search must pass over it, and the order of
    // the other two decides the result.
    File("second/target.txt");
    File("third/target.txt");
    cmnPath path;
    path.Set(first + ";" + second + ";" + third);
    EXPECT_EQ(second + "/target.txt", path.Find("target.txt"));
    EXPECT_EQ(second + "/target.txt", path.Find("target.txt", cmnPath::AccessExists));
    // third is now listed twice, at the front and at the end; the front entry is reached before
    // second and wins.
    path.Add(third, true);
    EXPECT_EQ(third + "/target.txt", path.Find("target.txt"));
    EXPECT_EQ("", path.Find("absent.txt"));
    EXPECT_EQ("", cmnPath().Find("target.txt"));
}

TEST_F(cmnPathFiles, FindHandsAccessModeToTheSystem)
{
    // Even a privileged user passes the execute test only when an execute bit is set,
    // so the mode is seen to reach the access test unchanged.
    const std::string plain = Directory("plain");
    const std::string tools = Directory("tools");
    File("plain/run", 0644);
    File("tools/run", 0755);
    cmnPath path(plain + ";" + tools);
    EXPECT_EQ(plain + "/run", path.Find("run", cmnPath::AccessReadable));
    // plain/run comes first in the list, but mode 0644 has no execute bit, so this search moves on
    // to tools/run.
    EXPECT_EQ(tools + "/run", path.Find("run", 1));
}

TEST_F(cmnPathFiles, FindWithSubdirectoryTriesSubdirectoryFirstInEachDirectory)
{
    const std::string one = Directory("one");
    const std::string two = Directory("two");
    Directory("one/sub");
    Directory("two/sub");
    File("one/file");
    File("two/sub/file");
    cmnPath path(one + ";" + two);
    // one/file comes before two/sub/file: the directory is finished before moving on.
    EXPECT_EQ(one + "/file", path.FindWithSubdirectory("file", "sub"));
    // Created between two identical searches: the second one finds it, so the result follows the
    // files present at the time of the call.
    File("one/sub/file");
    EXPECT_EQ(one + "/sub/file", path.FindWithSubdirectory("file", "sub"));
    EXPECT_EQ(one + "/file", path.FindWithSubdirectory("file", ""));
    EXPECT_EQ("", path.FindWithSubdirectory("missing", "sub"));
}

TEST_F(cmnPathFiles, FindLogsMissAsWarningAndHitAsVerbose)
{
    const std::string a = Directory("a");
    const std::string b = Directory("b");
    File("b/here");
    cmnPath path(a + ";" + b);
    cmnLogCapture capture;
    EXPECT_EQ("", path.Find("f"));
    EXPECT_EQ(b + "/here", path.Find("here"));
    // With the class mask 0x33 the verbose line of the hit is filtered out.
    EXPECT_EQ("-W Class cmnPath: Couldn't find file \"f\" in path " + a + ";" + b + "\n", capture.Text());

    // Opened while the capture is already running, so Clear follows to drop whatever was captured
    // up to then.
    ScopedPathMaskAll verbose;
    capture.Clear();
    EXPECT_EQ(b + "/here", path.Find("here"));
    EXPECT_EQ("-M Class cmnPath: Found \"" + b + "/here\" in path " + a + ";" + b + "\n", capture.Text());
}

TEST_F(cmnPathFiles, EnvironmentListsSplitOnColon)
{
    const std::string a = Directory("env a");
    const std::string b = Directory("env;b");
    File("env;b/tool");
    // The leading, doubled and trailing colons produce empty entries, which are dropped: two
    // directories remain, and the semicolon inside b does not split it.
    const std::string list = ":" + a + "::" + b + ":";
    ScopedEnvironment variable("ORVEX_TEST_PATH_LIST", list.c_str());
    cmnPath path("front");
    EXPECT_TRUE(path.AddFromEnvironment("ORVEX_TEST_PATH_LIST", false));
    EXPECT_EQ("front;" + a + ";" + b, path.ToString());
    EXPECT_TRUE(path.Has(b));
    EXPECT_EQ(b + "/tool", path.Find("tool"));
    // Adding the same list again keeps its order at the front and leaves the earlier copies in
    // place; duplicates are not merged.
    EXPECT_TRUE(path.AddFromEnvironment("ORVEX_TEST_PATH_LIST", true));
    EXPECT_EQ(a + ";" + b + ";front;" + a + ";" + b, path.ToString());
}

TEST(cmnPath, RealPathFindsAShell)
{
    ScopedEnvironment variable("PATH", "/nonexistent-dir:/usr/local/bin:/usr/bin:/bin");
    cmnPath path;
    ASSERT_TRUE(path.AddFromEnvironment("PATH"));
    const std::string shell = path.Find("sh", 1);
    ASSERT_FALSE(shell.empty());
    EXPECT_EQ(0, access(shell.c_str(), X_OK));
    // Position 0 means the result starts with /usr/. Both /usr directories come before /bin in the
    // list, so the machine needs an sh in one of them.
    EXPECT_EQ(0u, shell.find("/usr/"));
}

TEST(cmnPath, UndefinedEnvironmentVariableIsAnError)
{
    ScopedEnvironment variable("ORVEX_TEST_UNDEFINED", nullptr);
    cmnPath path("kept");
    cmnLogCapture capture;
    EXPECT_FALSE(path.AddFromEnvironment("ORVEX_TEST_UNDEFINED"));
    EXPECT_EQ("kept", path.ToString());
    const std::string text = capture.Text();
    // The match stops before the line number, so edits that move code within cmnPath.cpp do not
    // break this test.
    EXPECT_EQ(0u, text.find("E- Class cmnPath: File: cmnPath.cpp Line: ")) << text;
    EXPECT_NE(std::string::npos,
              text.find(" -  The environment variable \"ORVEX_TEST_UNDEFINED\" doesn't seem to be defined\n"))
        << text;
}

TEST(cmnPath, RelativeToRootAndShare)
{
    // A marker text: the failing queries below must return false without touching the caller's
    // string.
    std::string value = "unchanged";
    {
        ScopedEnvironment root("ORVEX_ROOT", nullptr);
        EXPECT_FALSE(cmnPath::GetOrvexRoot(value));
        EXPECT_FALSE(cmnPath::GetOrvexShare(value));
        EXPECT_EQ("unchanged", value);

        // Initial overall mask and class mask 0x33: the error reaches the channel, the
        // verbose "Adding path" line does not.
        cmnPath path("kept");
        cmnLogCapture capture;
        EXPECT_FALSE(path.AddRelativeToOrvexShare("orvexMultiTask/Ice"));
        EXPECT_FALSE(path.AddRelativeToOrvexRoot("lib"));
        EXPECT_EQ("kept", path.ToString());
        const std::string text = capture.Text();
        EXPECT_EQ(std::string::npos, text.find("Adding path")) << text;
        EXPECT_NE(std::string::npos, text.find(" -  AddRelativeToOrvexShare: the environment variable "
                                               "\"ORVEX_ROOT\" doesn't seem to be defined\n")) << text;
        EXPECT_NE(std::string::npos, text.find(" -  AddRelativeToOrvexRoot: the environment variable "
                                               "\"ORVEX_ROOT\" doesn't seem to be defined\n")) << text;
        EXPECT_EQ(0u, text.find("E- Class cmnPath: File: cmnPath.cpp Line: ")) << text;
    }
    {
        ScopedEnvironment root("ORVEX_ROOT", "/opt/orvex");
        EXPECT_TRUE(cmnPath::GetOrvexRoot(value));
        EXPECT_EQ("/opt/orvex", value);
        EXPECT_TRUE(cmnPath::GetOrvexShare(value));
        EXPECT_EQ("/opt/orvex/share/orvex-1.0", value);

        ScopedPathMaskAll verbose;
        cmnLogCapture capture;
        cmnPath path("middle");
        EXPECT_TRUE(path.AddRelativeToOrvexShare("orvexMultiTask/Ice", true));
        EXPECT_TRUE(path.AddRelativeToOrvexRoot("lib", false));
        EXPECT_EQ("/opt/orvex/share/orvex-1.0/orvexMultiTask/Ice;middle;/opt/orvex/lib", path.ToString());
        const std::string text = capture.Text();
        EXPECT_NE(std::string::npos, text.find("M- Class cmnPath: Adding path \"orvexMultiTask/Ice\" relative to "
                                               "ORVEX_ROOT/share/orvex-1.0/ at the beginning\n")) << text;
        EXPECT_NE(std::string::npos, text.find("M- Class cmnPath: Adding path \"lib\" relative to "
                                               "ORVEX_ROOT at the end\n")) << text;
    }
    {
        // The value goes through the explicit-list split.
        ScopedEnvironment root("ORVEX_ROOT", "/r1;/r2");
        cmnPath path;
        // Root and relative part are joined as text before the split, so the suffix lands on the
        // last entry alone: "/r1;/r2" with "x" gives /r1 and /r2/x.
        EXPECT_TRUE(path.AddRelativeToOrvexRoot("x"));
        EXPECT_EQ("/r1;/r2/x", path.ToString());
    }
}

TEST(cmnPath, ClassLevelQueriesAndRegistration)
{
    EXPECT_EQ("/", cmnPath::DirectorySeparator());
    char buffer[4096];
    // getcwd returns null if the path does not fit the buffer, so the assertion stops the test
    // before buffer is read.
    ASSERT_NE(nullptr, getcwd(buffer, sizeof(buffer)));
    EXPECT_EQ(std::string(buffer), cmnPath::GetWorkingDirectory());

    const cmnClassServicesBase * services = cmnClassRegister::FindClassServices("cmnPath");
    ASSERT_NE(nullptr, services);
    // The pointers are compared, not the contents: the register and an object must hand out the
    // same services object.
    EXPECT_EQ(services, cmnPath().Services());
    EXPECT_EQ("orvexCommon", services->GetLibraryName());
    EXPECT_FALSE(services->HasDynamicCreation());
    EXPECT_EQ(CMN_LOG_ALLOW_DEFAULT, services->GetLogLoD());
    EXPECT_EQ(nullptr, services->GetParentServices());
}
