/*
 * Checks a preference store that keeps typed values in a JSON file, working against real files in
 * a temporary directory. A restart is played by building a second store on the same path, so its
 * values can only come from disk. Reading, the logging of damage and the clearing of leftovers
 * happen in the constructor, while changes are written out by Save. The tests therefore set up the
 * directory first, then build the store, then look at its values, the captured log and the names
 * left in the directory.
 */
#include "engine/prefs/file_preference_store.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "tests/engine/helpers/test_environment.hpp"

namespace engine {
namespace {

// GoogleTest builds a new fixture for each test, so no test sees the files of another.
class FilePreferenceStoreTest : public ::testing::Test {
  protected:
    // The echo switch is static and outlives the fixture, so TearDown has to turn it back on for
    // tests that run later in the same process.
    void SetUp() override { Log::SetEcho(false); }
    void TearDown() override { Log::SetEcho(true); }

    // Replaces the whole file. Binary mode and the string's own length let zero bytes and invalid
    // text through unchanged, and the stream closes on return, so a store built next sees
    // everything.
    void Write(const std::string& text) {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    // A file that cannot be opened gives an empty string, the same as an empty file.
    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Sorted because directory iteration has no set order. Subdirectories are listed by name but
    // not entered.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Must stay above path, whose initializer uses it: members are initialized in the order of
    // declaration.
    test_env::TempDirectory dir;
    std::filesystem::path path = dir.Path() / "prefs.json";
};

TEST_F(FilePreferenceStoreTest, ValuesSurviveARestartExactly) {
    // Values that are easily lost in text: 1/3 needs nine significant digits, negative zero can
    // lose its sign, and JSON has no number for infinity or NaN.
    const std::vector<float> floats = {0.1f,
                                       1.0f / 3.0f,
                                       -0.0f,
                                       std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity(),
                                       std::numeric_limits<float>::quiet_NaN()};
    {
        FilePreferenceStore store(path);
        store.SetInt("Chapter4Level9", 3);
        store.SetInt("Min", std::numeric_limits<int>::min());
        store.SetInt("Max", std::numeric_limits<int>::max());
        for (size_t i = 0; i < floats.size(); ++i)
            store.SetFloat("f" + std::to_string(i), floats[i]);
        // The literal is split before the e because a hex escape takes in every hex digit that
        // follows. The quotes, backslash and newline need escaping in JSON.
        store.SetString("Name",
                        "Gr\xC3\xB6\xC3\x9F"
                        "e \"quoted\"\\\n");
        store.SetString("Gone", "soon");
        ASSERT_TRUE(store.Save());
    }
    {
        FilePreferenceStore store(path);
        // This run touches one key only, so its save must carry over the values it loaded from the
        // first run.
        store.DeleteKey("Gone");
        ASSERT_TRUE(store.Save());
    }

    // Capturing starts before the store is built, since loading is done by the constructor.
    LogCapture log;
    FilePreferenceStore store(path);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(store.GetInt("Chapter4Level9", 0), 3);
    EXPECT_EQ(store.GetInt("Min", 0), std::numeric_limits<int>::min());
    EXPECT_EQ(store.GetInt("Max", 0), std::numeric_limits<int>::max());
    for (size_t i = 0; i < floats.size(); ++i) {
        SCOPED_TRACE(i);
        // Bits are compared because NaN is unequal to itself and -0.0f equals 0.0f. The default of
        // 7 is not among the values, so a missing key fails too.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(store.GetFloat("f" + std::to_string(i), 7.0f)),
                  std::bit_cast<std::uint32_t>(floats[i]));
    }
    EXPECT_EQ(store.GetString("Name", ""),
              "Gr\xC3\xB6\xC3\x9F"
              "e \"quoted\"\\\n");
    EXPECT_FALSE(store.HasKey("Gone"));
    // The file stays readable: short decimals where they read back exactly.
    EXPECT_NE(Read(path).find("\"value\": 0.1\n"), std::string::npos);
}

TEST_F(FilePreferenceStoreTest, MissingFileIsAnEmptyStoreWithoutComplaint) {
    auto nested = dir.Path() / "a" / "b" / "prefs.json";
    LogCapture log;
    FilePreferenceStore store(nested);
    EXPECT_FALSE(store.HasKey("Chapter4Level9"));
    EXPECT_TRUE(log.Entries().empty());

    store.SetInt("Chapter4Level9", 1);
    ASSERT_TRUE(store.Save());  // creates the missing directories
    // A fresh store reads the value back from disk, not from the memory of the one that saved it.
    EXPECT_EQ(FilePreferenceStore(nested).GetInt("Chapter4Level9", 0), 1);
}

TEST_F(FilePreferenceStoreTest, DamagedFileIsLoggedReadAsEmptyAndReplacedByTheNextSave) {
    // From broken JSON through wrong structure to single bad entries: 1.5 is not whole, and
    // 4294967296 is 2^32, which would become 0 if cut to 32 bits. The last text is given its
    // length of 3, as it would otherwise end at its leading zero byte.
    const std::vector<std::string> damaged = {
        "",
        "{\"version\": 1, \"values\": {\"Chapter4Level9\": {\"type\": \"int\", \"val",
        "[1, 2]",
        "{\"version\": 1}",
        "{\"values\": {\"a\": 3}}",
        "{\"values\": {\"a\": {\"type\": \"int\", \"value\": 1.5}}}",
        "{\"values\": {\"a\": {\"type\": \"int\", \"value\": 4294967296}}}",
        "{\"values\": {\"a\": {\"type\": \"float\", \"value\": \"x\"}}}",
        "{\"values\": {\"a\": {\"type\": \"bool\", \"value\": true}}}",
        std::string("\x00\xFF\xFE", 3),
    };
    for (const auto& text : damaged) {
        SCOPED_TRACE(text);
        Write(text);
        {
            LogCapture log;
            FilePreferenceStore store(path);
            // An ASSERT, because the lines below index the first entry.
            ASSERT_EQ(log.Entries().size(), 1u);
            EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);
            EXPECT_NE(log.Entries()[0].text.find(path.string()), std::string::npos);
            EXPECT_FALSE(store.HasKey("Chapter4Level9"));
            EXPECT_FALSE(store.HasKey("a"));

            store.SetInt("Chapter4Level9", 2);
            ASSERT_TRUE(store.Save());
        }
        LogCapture log;
        FilePreferenceStore reread(path);
        // Silence here shows that the save left a file that loads without complaint.
        EXPECT_TRUE(log.Entries().empty());
        EXPECT_EQ(reread.GetInt("Chapter4Level9", 0), 2);
    }
}

TEST_F(FilePreferenceStoreTest,
       DamagedFileKeepsItsReadableEntriesAndIsKeptBesideUnderADamagedName) {
    // 3e9 is a whole number but above the int limit of 2147483647. The bad entry stands between
    // two good ones, so reading must go on past it.
    const std::string original = R"({"version": 1, "values": {
        "Chapter0Level0": {"type": "int", "value": 3}, "Bad": {"type": "int", "value": 3e9},
        "Name": {"type": "string", "value": "Ann"}}})";
    Write(original);
    {
        LogCapture log;
        FilePreferenceStore store(path);
        EXPECT_EQ(store.GetInt("Chapter0Level0", 0), 3);
        EXPECT_EQ(store.GetString("Name", ""), "Ann");
        EXPECT_FALSE(store.HasKey("Bad"));
        ASSERT_EQ(log.Entries().size(), 1u);
        // The whole message is compared, so a change of wording has to be made here too. The 2
        // counts Chapter0Level0 and Name.
        EXPECT_EQ(log.Entries()[0].text,
                  "The preferences file \"" + path.string() +
                      "\" is damaged (bad entry \"Bad\"); its 2 readable entries were kept and it "
                      "was moved to \"" +
                      path.string() + ".damaged\"");
    }
    EXPECT_EQ(Read(path.string() + ".damaged"), original);
    {
        // What was readable is in place at once: a restart without a save still has it.
        LogCapture log;
        FilePreferenceStore restarted(path);
        EXPECT_TRUE(log.Entries().empty());
        EXPECT_EQ(restarted.GetInt("Chapter0Level0", 0), 3);
    }

    // Cut short: the entries before the cut count; an earlier damaged file is not replaced.
    Write(R"({"version": 1, "values": {"Chapter0Level0": {"type": "int", "value": 2},
        "Chapter0Level1": {"type": "int", "value": 1}, "Chapter0Level2": {"type": "in)");
    LogCapture log;
    FilePreferenceStore cut(path);
    EXPECT_EQ(cut.GetInt("Chapter0Level0", 0), 2);
    EXPECT_EQ(cut.GetInt("Chapter0Level1", 0), 1);
    EXPECT_FALSE(cut.HasKey("Chapter0Level2"));
    ASSERT_EQ(log.Entries().size(), 1u);
    // The name ending in .damaged is taken by the first file, so numbering goes on with 2. The
    // third entry is cut off inside its type and is not counted.
    EXPECT_NE(log.Entries()[0].text.find("(not valid JSON); its 2 readable entries were kept and "
                                         "it was moved to \"" +
                                         path.string() + ".damaged.2\""),
              std::string::npos)
        << log.Entries()[0].text;
    EXPECT_EQ(Read(path.string() + ".damaged"), original);
    // prefs.json is listed although it was moved away: the kept entries were written to a new one.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"prefs.json", "prefs.json.damaged",
                                                   "prefs.json.damaged.2"}));
}

TEST_F(FilePreferenceStoreTest, TemporaryFilesOfAKilledSaveAreRemovedAtTheNextStart) {
    {
        FilePreferenceStore store(path);
        store.SetInt("Chapter0Level0", 3);
        ASSERT_TRUE(store.Save());
    }
    // What a save killed between writing and renaming leaves, and files that are not ours.
    for (const char* name : {"prefs.json.Ab12Cd", "prefs.json.zzzzzz", "prefs.json.Ab12C",
                             "prefs.json.damaged", "save.json.Ab12Cd"})
        std::ofstream(dir.Path() / name) << "{\"version\": 1, \"values\": {}}";
    FilePreferenceStore restarted(path);
    // The leftovers hold valid but empty stores, so taking one of them for the real file would
    // give 0 here.
    EXPECT_EQ(restarted.GetInt("Chapter0Level0", 0), 3);
    // Removed are the names with exactly six characters after "prefs.json.": Ab12C has five,
    // damaged has seven, and save.json.Ab12Cd belongs to another file.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"prefs.json", "prefs.json.Ab12C",
                                                   "prefs.json.damaged", "save.json.Ab12Cd"}));
}

TEST_F(FilePreferenceStoreTest, SaveReplacesTheFileWholeAndLeavesNoTemporaryFile) {
    FilePreferenceStore store(path);
    store.SetInt("Chapter4Level9", 1);
    ASSERT_TRUE(store.Save());
    // A second name for the old file: rewriting in place would change it too, a rename does not.
    auto old = dir.Path() / "old.json";
    ASSERT_EQ(::link(path.c_str(), old.c_str()), 0);
    const std::string before = Read(old);

    store.SetInt("Chapter4Level9", 2);
    ASSERT_TRUE(store.Save());

    EXPECT_EQ(Read(old), before);
    EXPECT_EQ(FilePreferenceStore(path).GetInt("Chapter4Level9", 0), 2);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"old.json", "prefs.json"}));
}

TEST_F(FilePreferenceStoreTest, FailedSaveIsReportedAndLeavesNoTemporaryFile) {
    // The target is a directory: the rename cannot replace it.
    std::filesystem::create_directory(path);
    // Built before capturing starts, so the single entry expected below comes from Save alone.
    FilePreferenceStore blocked(path);
    blocked.SetInt("Chapter4Level9", 1);
    LogCapture log;
    EXPECT_FALSE(blocked.Save());
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);
    EXPECT_NE(log.Entries()[0].text.find(path.string()), std::string::npos);
    // The one name left is the directory standing in the way.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"prefs.json"}));

    // The parent is a regular file: the directory cannot be made.
    std::ofstream(dir.Path() / "file") << "x";
    FilePreferenceStore noDirectory(dir.Path() / "file" / "prefs.json");
    // Drops the entry of the first failure and anything logged while building the second store, so
    // that only its Save is counted.
    log.Clear();
    EXPECT_FALSE(noDirectory.Save());
    EXPECT_EQ(log.Entries().size(), 1u);
}

TEST_F(FilePreferenceStoreTest, DefaultPathIsInTheUserDataDirectory) {
    // Set before the path is asked for, so the result does not depend on the environment of
    // whoever runs the test.
    test_env::ScopedEnv xdg("XDG_DATA_HOME", dir.Path().string());
    EXPECT_EQ(DefaultPreferencesPath(), dir.Path() / "platformer" / "prefs.json");
}

}  // namespace
}  // namespace engine
