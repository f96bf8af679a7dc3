/*
 * Checks that saved preferences survive crashes, damaged files, unreadable files, a second running
 * copy and odd data, and that obscured values and JSON records convert exactly. The fixture gives
 * a test its own temporary data folder, where PlayerPrefs keeps prefs.json and ObscuredPrefs keeps
 * scrambled.json. A change goes to memory and straight to the file through an atomic write, which
 * a hook can interrupt. Reload stands in for a restart: the next access reads the file again, so a
 * test that wants to prove something was saved must call it first. The data folder option and the
 * write hook are process-wide.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <vector>

#include "platform/runtime/app_options.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/log.h"
#include "platform/store/atomic_file.h"
#include "platform/store/data_folder.h"
#include "platform/store/json_utility.h"
#include "platform/store/prefs.h"
#include "platform/store/scrambled_store.h"
#include "platform/store/store_file.h"
#include "platform/store/temp_data_folder.h"
#include "support/deep_json.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Mixes the four obscured types with a plain vector, so one record covers both kinds of field. The
// order in the ENGINE_DEFINE_RECORD list is the order in which the JSON text is written.
struct Loot {
  ObscuredInt id;
  ObscuredLong amount;
  ObscuredFloat weight;
  ObscuredString label;
  std::vector<int> tags;
  ENGINE_REFLECT(Loot)
};
ENGINE_DEFINE_RECORD(Loot, id, amount, weight, label, tags)

struct Bag {
  std::string owner;
  std::vector<Loot> items;
  ENGINE_REFLECT(Bag)
};
ENGINE_DEFINE_RECORD(Bag, owner, items)

class StoreTest : public ::testing::Test {
 protected:
  // The hook is global, and one left behind by a test would make the writes of later tests fail.
  void TearDown() override { SetAtomicWriteHookForTests(nullptr); }
  // A failed read is reported as a test failure but does not stop the test; the caller then goes
  // on with whatever text was read.
  static std::string Read(const fs::path& p) {
    std::string s;
    EXPECT_TRUE(ReadWholeFile(p, s));
    return s;
  }
  // Directory iteration has no defined order, so the names are sorted to make them comparable.
  // Only the top level is listed: what lies inside a subfolder does not appear.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Must stay declared above dir_, because members are initialized in declaration order and dir_
  // takes its value from this one.
  testsupport::TempDataFolder data_;
  fs::path dir_ = data_.path();
};

// ---- Atomic writes

TEST_F(StoreTest, InterruptedWriteNeverReplacesTheOldFile) {
  PlayerPrefs::SetInt("level", 3);
  std::string before = Read(dir_ / "prefs.json");

  fs::path leftover;
  SetAtomicWriteHookForTests([&](const fs::path& tmp) {
    leftover = tmp;
    return false;  // "crash" after the temporary file is complete, before the rename
  });
  LogCapture log;
  PlayerPrefs::SetInt("level", 4);
  EXPECT_EQ(PlayerPrefs::GetInt("level"), 4) << "the change stays visible in memory";
  // The failed write is reported once, at the change that caused it.
  EXPECT_EQ(log.Count(LogLevel::Error, "could not be written"), 1);
  // A rename replaces its target in one step only within one file system, which a neighbour in the
  // same folder ensures.
  EXPECT_EQ(leftover.parent_path(), dir_) << "temporary file must live beside the target for rename";
  EXPECT_EQ(Read(dir_ / "prefs.json"), before);

  // A restart reads the old file and ignores the orphaned temporary one.
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("level"), 3);

  // Once writes work again the next change lands whole.
  SetAtomicWriteHookForTests(nullptr);
  PlayerPrefs::SetInt("level", 5);
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("level"), 5);
}

// A failed write must leave the change pending. The first Save tries again and fails while the
// hook is set; the second succeeds without a new SetString, and the reload proves the value came
// from the file.
TEST_F(StoreTest, SaveRetriesAFailedWrite) {
  SetAtomicWriteHookForTests([](const fs::path&) { return false; });
  ObscuredPrefs::SetString("record", "{\"a\":1}");
  EXPECT_FALSE(ObscuredPrefs::Save());
  SetAtomicWriteHookForTests(nullptr);
  EXPECT_TRUE(ObscuredPrefs::Save());
  ObscuredPrefs::Reload();
  EXPECT_EQ(ObscuredPrefs::GetString("record"), "{\"a\":1}");
}

TEST_F(StoreTest, WriteFileAtomicReportsFailureAndLeavesNoTemporary) {
  std::string error;
  // The parent folder is not created by WriteFileAtomic, and the error text has to name the path
  // so that a log line is enough to find it.
  EXPECT_FALSE(WriteFileAtomic(dir_ / "missing-folder" / "x.json", "data", &error));
  EXPECT_NE(error.find("missing-folder"), std::string::npos) << error;
  // Renaming onto a non-empty directory fails after the temporary was written: it must be cleaned up.
  fs::create_directories(dir_ / "busy" / "inside");
  EXPECT_FALSE(WriteFileAtomic(dir_ / "busy", "data", &error));
  EXPECT_EQ(Files(), std::vector<std::string>{"busy"});
}

// ---- Writes reach the file at once

TEST_F(StoreTest, EveryChangeIsInTheFileImmediately) {
  PlayerPrefs::SetInt("CURRENT_LEVEL", 7);
  // 16777217 is 2^24 + 1, which a float cannot hold. The literal already rounds to 16777216, and
  // that is the number the file has to contain.
  PlayerPrefs::SetFloat("CURRENT_GOLD", 16777217.0f);
  ObscuredPrefs::SetBool("user_consent", true);
  StoreTable prefs, scrambled;
  std::string error;
  // Decoding the file's bytes directly goes around the stores' memory, so a change that was only
  // cached would be noticed here.
  ASSERT_TRUE(DecodePrefsFile(Read(dir_ / "prefs.json"), prefs, error)) << error;
  ASSERT_TRUE(DecodeScrambledFile(Read(dir_ / "scrambled.json"), scrambled, error)) << error;
  EXPECT_EQ(std::get<int32_t>(prefs.at("CURRENT_LEVEL")), 7);
  EXPECT_EQ(std::get<float>(prefs.at("CURRENT_GOLD")), 16777216.0f);
  EXPECT_TRUE(std::get<bool>(scrambled.at("user_consent")));

  PlayerPrefs::DeleteKey("CURRENT_LEVEL");
  // The table still holds CURRENT_LEVEL from the first decode. The count of 0 therefore needs both
  // the deletion in the file and a decoder that replaces the table's content instead of adding to
  // it.
  ASSERT_TRUE(DecodePrefsFile(Read(dir_ / "prefs.json"), prefs, error));
  EXPECT_EQ(prefs.count("CURRENT_LEVEL"), 0u);
}

// Values are not converted between types: a float 2.5 read as an int gives the caller's default,
// not 2. Setting a key with another type replaces the old value, so the float is gone once the int
// is stored.
TEST_F(StoreTest, AKeyHoldsOneTypeAndOtherTypesReadTheDefault) {
  PlayerPrefs::SetFloat("k", 2.5f);
  EXPECT_EQ(PlayerPrefs::GetInt("k", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetString("k", "d"), "d");
  PlayerPrefs::SetInt("k", 2);
  EXPECT_EQ(PlayerPrefs::GetFloat("k", -1.0f), -1.0f);
  EXPECT_EQ(PlayerPrefs::GetInt("k"), 2);
  ObscuredPrefs::SetString("s", "1");
  EXPECT_FALSE(ObscuredPrefs::GetBool("s", false));
  EXPECT_TRUE(ObscuredPrefs::HasKey("s"));
  ObscuredPrefs::DeleteAll();
  EXPECT_FALSE(ObscuredPrefs::HasKey("s"));
}

TEST_F(StoreTest, NumbersSurviveARestartExactly) {
  // The hard cases for a text format: a fraction with no exact binary form, negative zero, the
  // smallest denormal, the largest finite float, and the infinities, for which JSON has no number.
  const float floats[] = {0.1f, -0.0f, 1e-45f, 3.4028235e38f, std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()};
  const int ints[] = {std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 0, -1};
  for (size_t i = 0; i < std::size(floats); ++i) PlayerPrefs::SetFloat("f" + std::to_string(i), floats[i]);
  for (size_t i = 0; i < std::size(ints); ++i) PlayerPrefs::SetInt("i" + std::to_string(i), ints[i]);
  // NaN is kept out of the array because it never compares equal to itself, so the loop below
  // could not check it.
  PlayerPrefs::SetFloat("nan", std::nanf(""));
  PlayerPrefs::Reload();
  for (size_t i = 0; i < std::size(floats); ++i) {
    // The default 99 is none of the stored values, so a lost key cannot pass as a correct read.
    float got = PlayerPrefs::GetFloat("f" + std::to_string(i), 99.0f);
    EXPECT_EQ(got, floats[i]) << i;
    // Negative zero equals positive zero under ==, so only the sign bit shows whether the minus
    // survived.
    EXPECT_EQ(std::signbit(got), std::signbit(floats[i])) << i;
  }
  for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(PlayerPrefs::GetInt("i" + std::to_string(i), 99), ints[i]);
  EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan")));
}

// ---- Awkward texts, as keys and as values, through both stores and a restart

TEST_F(StoreTest, AnyByteStringRoundTripsUnchanged) {
  // JSON text has to be valid Unicode, so the malformed sequences here need an encoding that
  // brings the exact bytes back. The text with a zero byte is built with its length, 10 = 3 + 1 +
  // 6, because a plain literal would end at the zero.
  const std::vector<std::string> texts = {
      "",
      std::string("nul\0inside", 10),
      "\x01\x02\x1f\x7f tabs\tand\nnewlines\r",
      "quote \" backslash \\ slash /",
      "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9a\xb2",   // valid multi-byte
      "\xff\xfe latin-1 bytes \xe9",                  // invalid
      "truncated \xe2\x82",                           // cut sequence
      "overlong \xc0\xaf",                            // overlong slash
      "surrogate \xed\xa0\x80",                       // UTF-16 surrogate encoded in UTF-8
      "\xe2\x80\xa8 line separator",
      std::string(5000, 'x'),
  };
  for (size_t i = 0; i < texts.size(); ++i) {
    PlayerPrefs::SetString("v" + std::to_string(i), texts[i]);
    // The prefix keeps these keys apart from "v0", "v1" and so on, which hold the same texts as
    // values.
    PlayerPrefs::SetInt("key:" + texts[i], static_cast<int>(i));
    ObscuredPrefs::SetString("v" + std::to_string(i), texts[i]);
    ObscuredPrefs::SetBool("key:" + texts[i], i % 2 == 1);
  }
  PlayerPrefs::Reload();
  ObscuredPrefs::Reload();
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(PlayerPrefs::GetString("v" + std::to_string(i), "absent"), texts[i]);
    EXPECT_EQ(PlayerPrefs::GetInt("key:" + texts[i], -1), static_cast<int>(i));
    EXPECT_EQ(ObscuredPrefs::GetString("v" + std::to_string(i), "absent"), texts[i]);
    EXPECT_TRUE(ObscuredPrefs::HasKey("key:" + texts[i]));
    // The default is the opposite of the stored flag: for i = 1 true was stored and the default is
    // false. A missing key therefore fails here.
    EXPECT_EQ(ObscuredPrefs::GetBool("key:" + texts[i], i % 2 == 0), i % 2 == 1);
  }
}

// The first search uses only the beginning of the key, so the check also catches a key that is
// left readable in part.
TEST_F(StoreTest, ScrambledFileShowsNoPlainKeysOrValues) {
  ObscuredPrefs::SetString("dataCreatePlayerObscured", "{\"currentSkinSelected\":1}");
  std::string file = Read(dir_ / "scrambled.json");
  EXPECT_EQ(file.find("dataCreatePlayer"), std::string::npos);
  EXPECT_EQ(file.find("currentSkinSelected"), std::string::npos);
}

// ---- Files that do not read

struct CorruptCase {
  const char* name;
  std::string bytes;
  const char* reason;  // as the warning gives it
};

TEST_F(StoreTest, UnreadableFilesAreMovedAsideAndDefaultsUsed) {
  PlayerPrefs::SetInt("CURRENT_LEVEL", 12);
  ObscuredPrefs::SetString("x", "y");
  // Real files from both stores serve as raw material: half of the prefs file is the truncated
  // case, and the whole scrambled file is the case of a file that belongs to the other store.
  std::string goodPrefs = Read(dir_ / "prefs.json");
  std::string goodScrambled = Read(dir_ / "scrambled.json");
  const std::vector<CorruptCase> cases = {
      {"truncated", goodPrefs.substr(0, goodPrefs.size() / 2), "not valid JSON"},
      {"empty", "", "not valid JSON"},
      {"wrong shape", "[1,2,3]", "not a \"inkbike-prefs\" file"},
      {"wrong value type", R"({"format":"inkbike-prefs","version":1,"entries":[{"key":"a","int":"7"}]})",
       "entry 0: int is not an integer"},
      {"int out of range",
       R"({"format":"inkbike-prefs","version":1,"entries":[{"key":"a","int":4294967296}]})", "entry 0"},
      {"other store's file", goodScrambled, "not a \"inkbike-prefs\" file"},
      {"nested too deep", R"({"format":"inkbike-prefs","version":1,"entries":)" + testsupport::NestedArrays() + "}",
       "not valid JSON"},
  };
  // Selects the expected name of the moved file. The first is prefs.json.corrupt, and from the
  // second on the number is appended, so round 3 expects prefs.json.corrupt.3.
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ++round;
    ASSERT_TRUE(WriteFileAtomic(dir_ / "prefs.json", c.bytes));
    PlayerPrefs::Reload();
    // Capturing can start after Reload because the file is not read until the GetInt below, which
    // is where the warning appears.
    LogCapture log;
    EXPECT_EQ(PlayerPrefs::GetInt("CURRENT_LEVEL"), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning, "moved aside"), 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, std::string("(") + c.reason), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "a damaged save is a warning: the game goes on from defaults";
    // Every earlier bad file is still there: nothing is overwritten.
    fs::path aside = dir_ / (round == 1 ? std::string("prefs.json.corrupt") : "prefs.json.corrupt." + std::to_string(round));
    EXPECT_EQ(Read(aside), c.bytes);
    // The bad file is moved, not copied. If it stayed, the next start would read it and warn
    // again.
    EXPECT_FALSE(fs::exists(dir_ / "prefs.json"));
  }
  // The store works from defaults afterwards.
  PlayerPrefs::SetInt("CURRENT_LEVEL", 1);
  PlayerPrefs::Reload();
  EXPECT_EQ(PlayerPrefs::GetInt("CURRENT_LEVEL"), 1);

  // The scrambled store follows the same rule; losing the last five bytes is enough to make its
  // file unreadable.
  ASSERT_TRUE(WriteFileAtomic(dir_ / "scrambled.json", goodScrambled.substr(0, goodScrambled.size() - 5)));
  ObscuredPrefs::Reload();
  LogCapture log;
  EXPECT_EQ(ObscuredPrefs::GetString("x", "default"), "default");
  EXPECT_TRUE(log.Contains("scrambled.json.corrupt"));
}

// A file that cannot be read for a reason other than its bytes may be fine: it stays where it is,
// untouched, and the run goes on from defaults without writing over it.
TEST_F(StoreTest, FilesThatCannotBeOpenedAreLeftAsTheyAre) {
  ObscuredPrefs::SetString("record", "progress");
  const std::string saved = Read(dir_ / "scrambled.json");
  // A way to make the file unreadable and the way to undo it. The two must match, since the bytes
  // are compared after mending and the next case starts from the same file.
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> spoil;  // makes the file unreadable but keeps its bytes
    std::function<void(const fs::path&)> mend;
    bool needsNonRoot;
  } cases[] = {
      {"permission denied", [](const fs::path& p) { fs::permissions(p, fs::perms::none); },
       [](const fs::path& p) { fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write); }, true},
      {"a folder in its place",
       [](const fs::path& p) {
         fs::rename(p, p.string() + ".kept");
         fs::create_directory(p);
       },
       [](const fs::path& p) {
         fs::remove(p);
         fs::rename(p.string() + ".kept", p);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsNonRoot && geteuid() == 0) continue;  // root reads any file
    const fs::path file = dir_ / "scrambled.json";
    c.spoil(file);
    ObscuredPrefs::Reload();
    LogCapture log;
    EXPECT_EQ(ObscuredPrefs::GetString("record", "default"), "default");
    // These changes would normally be written at once. Here they must stay in memory, because a
    // write would replace a file that may still hold good progress.
    ObscuredPrefs::SetString("record", "overwritten?");
    ObscuredPrefs::SetString("other", "x");
    EXPECT_EQ(ObscuredPrefs::GetString("record"), "overwritten?") << "changes stay visible in memory";
    // Save has to admit that nothing reached the disk, even though the values read back correctly.
    EXPECT_FALSE(ObscuredPrefs::Save());
    EXPECT_EQ(log.Count(LogLevel::Warning, "cannot be read"), 1) << "said once, not at every change";
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_FALSE(fs::exists(dir_ / "scrambled.json.corrupt"));
    // Mending comes before the comparison because the test itself cannot read the file while it is
    // spoiled.
    c.mend(file);
    EXPECT_EQ(Read(file), saved);
  }
  ObscuredPrefs::Reload();
  EXPECT_EQ(ObscuredPrefs::GetString("record"), "progress");
}

TEST_F(StoreTest, TemporariesOfInterruptedWritesGoAtTheNextStart) {
  // What a crash between writing and renaming leaves, beside files that only look alike.
  const std::vector<std::string> leftovers = {".scrambled.json.tmp.4242.0", ".prefs.json.tmp.17.3"};
  // Near misses of the pattern: no store name in front, a letter where a number belongs, one
  // number too few, and the live file itself.
  const std::vector<std::string> kept = {"notes.tmp.1.2", ".prefs.json.tmp.x.1", ".prefs.json.tmp.5", "prefs.json"};
  for (const auto& n : leftovers) ASSERT_TRUE(WriteFileAtomic(dir_ / n, "half"));
  // prefs.json gets a valid empty table. With other bytes it would be moved aside as damaged at
  // the first access, and the check that it still exists would fail.
  for (const auto& n : kept) ASSERT_TRUE(WriteFileAtomic(dir_ / n, n == "prefs.json" ? EncodePrefsFile({}) : "mine"));
  PlayerPrefs::Reload();
  // The cleanup happens at the first access, not in Reload's caller. One access to PlayerPrefs
  // also removes the scrambled store's leftover, so it covers the folder and not just one store's
  // files.
  PlayerPrefs::GetInt("anything");
  for (const auto& n : leftovers) EXPECT_FALSE(fs::exists(dir_ / n)) << n;
  for (const auto& n : kept) EXPECT_TRUE(fs::exists(dir_ / n)) << n;
}

// A second run on the same data folder (the lock is held elsewhere) reads the saves but never
// writes over them; the first run's progress wins.
TEST_F(StoreTest, ASecondRunOnOneDataFolderSavesNothing) {
  ObscuredPrefs::SetString("record", "first run's progress");
  PlayerPrefs::SetInt("level", 7);
  const std::string scrambled = Read(dir_ / "scrambled.json"), prefs = Read(dir_ / "prefs.json");
  // Both stores drop their memory here, so that the reads made under the foreign lock really come
  // from the files.
  ObscuredPrefs::Reload();
  PlayerPrefs::Reload();
  Options().dataDir = dir_ / "elsewhere";  // this process lets go of the folder's lock
  // The access, not the assignment above, makes the store move to the other folder and release the
  // lock of the first.
  PlayerPrefs::GetInt("x");
  Options().dataDir = dir_;

  // Opened without O_CREAT: the lock file must already be there from the first writes.
  int other = ::open((dir_ / "inkbike.lock").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(other, 0);
  // A flock lock belongs to the open file, not to the process, so this second descriptor acts as
  // another run although it is in the same process. LOCK_NB makes a lock that is still held fail
  // the test at once instead of hanging it.
  ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
  // The name fits the pattern of an abandoned temporary, so a run that cleaned up without holding
  // the lock would delete it.
  const fs::path leftover = dir_ / ".prefs.json.tmp.99.1";  // the other run's write in progress
  ASSERT_TRUE(WriteFileAtomic(leftover, "theirs"));
  {
    LogCapture log;
    EXPECT_EQ(ObscuredPrefs::GetString("record"), "first run's progress");
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 7);
    ObscuredPrefs::SetString("record", "second run's progress");
    PlayerPrefs::SetInt("level", 1);
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 1);
    EXPECT_FALSE(ObscuredPrefs::Save());
    // Two stores and several refused writes lead to a single warning.
    EXPECT_EQ(log.Count(LogLevel::Warning, "another inkbike"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
  }
  EXPECT_EQ(Read(dir_ / "scrambled.json"), scrambled);
  EXPECT_EQ(Read(dir_ / "prefs.json"), prefs);
  EXPECT_TRUE(fs::exists(leftover)) << "only the lock holder cleans up";

  ::close(other);  // the first run ends
  // Closing the only descriptor released the lock. After the reload the store can take it and
  // write again, and it now removes the leftover too.
  ObscuredPrefs::Reload();
  ObscuredPrefs::SetString("record", "third run's progress");
  ObscuredPrefs::Reload();
  EXPECT_EQ(ObscuredPrefs::GetString("record"), "third run's progress");
  EXPECT_FALSE(fs::exists(leftover));
}

// ---- Data folder

TEST_F(StoreTest, DataFolderFollowsOptionThenXdgThenHome) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  // The values are copied because setenv may invalidate the pointers that getenv returned.
  // Afterwards the pointers only tell whether a variable was set at all.
  std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
  // An explicit folder is used exactly as given, while the two fallbacks get "inkbike" appended. A
  // relative or empty XDG path counts as unset, so those rows end under HOME.
  struct Case {
    const char* dataDir;
    const char* xdg;  // nullptr: unset
    const char* expected;
  } cases[] = {
      {"/d/explicit", "/x", "/d/explicit"},
      {"", "/x/data", "/x/data/inkbike"},
      {"", "relative/ignored", "/h/.local/share/inkbike"},
      {"", "", "/h/.local/share/inkbike"},
      {"", nullptr, "/h/.local/share/inkbike"},
  };
  setenv("HOME", "/h", 1);
  for (const auto& c : cases) {
    Options().dataDir = c.dataDir;
    if (c.xdg) setenv("XDG_DATA_HOME", c.xdg, 1);
    else unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(DataFolder(), fs::path(c.expected)) << c.dataDir << " / " << (c.xdg ? c.xdg : "(unset)");
  }
  if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
  if (oldHome) setenv("HOME", savedHome.c_str(), 1);
  Options().dataDir = dir_;
}

TEST_F(StoreTest, StoresFollowADataFolderChange) {
  PlayerPrefs::SetString("who", "first");
  fs::path other = dir_ / "nested" / "second";
  Options().dataDir = other;
  // Memory belongs to the folder it was read from: the value of the first folder must not show in
  // the second, or it would be saved there.
  EXPECT_FALSE(PlayerPrefs::HasKey("who"));
  PlayerPrefs::SetString("who", "second");  // creates the folder
  EXPECT_TRUE(fs::exists(other / "prefs.json"));
  Options().dataDir = dir_;
  EXPECT_EQ(PlayerPrefs::GetString("who"), "first");
}

// A data folder that cannot be made (a file in its place) or not written in (its lock file cannot be
// made: a folder holds the name, which refuses even a run with every permission) is a store that
// cannot be written: one error naming it, whatever is changed, and nothing written anywhere.
TEST_F(StoreTest, ADataFolderThatCannotBeCreatedOrWrittenIsOneError) {
  struct Case {
    const char* what;
    fs::path folder;
    std::string error;
  };
  const fs::path file = dir_ / "not-a-folder";
  const fs::path unwritable = dir_ / "unwritable";
  const Case cases[] = {
      {"a file in its place", file, "cannot create data folder " + file.string()},
      {"no lock file can be made in it", unwritable, "Data folder " + unwritable.string() + ": cannot open"},
  };
  ASSERT_TRUE(WriteFileAtomic(file, "a file"));
  fs::create_directories(unwritable / "inkbike.lock");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Options().dataDir = c.folder;
    PlayerPrefs::Reload();
    ObscuredPrefs::Reload();
    {
      LogCapture log;
      PlayerPrefs::SetInt("level", 3);
      ObscuredPrefs::SetString("record", "progress");
      EXPECT_EQ(PlayerPrefs::GetInt("level"), 3) << "changes stay visible in memory";
      EXPECT_FALSE(PlayerPrefs::Save());
      EXPECT_FALSE(ObscuredPrefs::Save());
      // Both stores fail at the same folder, and changes and saves repeat the attempt, yet the
      // total is one error. The next check shows that it is the expected one.
      EXPECT_EQ(log.Count(LogLevel::Error), 1);
      EXPECT_EQ(log.Count(LogLevel::Error, c.error), 1);
      EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    }
    // Back in the good folder, the level set in memory above must be gone, as it never belonged
    // here.
    Options().dataDir = dir_;
    PlayerPrefs::Reload();
    ObscuredPrefs::Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("level"));
  }
  EXPECT_EQ(Read(file), "a file");
  // The single entry is the folder that blocks the lock file's name, so the attempts added
  // nothing.
  EXPECT_EQ(std::distance(fs::directory_iterator(unwritable), fs::directory_iterator()), 1) << "nothing written";
}

// ---- Scrambled values in memory and in records

TEST(ObscuredTypes, HoldPlainValuesButNotPlainBits) {
  // Zero is included because an untouched zero would be the easiest plain value to find in memory.
  for (int32_t v : {0, 1, -7, std::numeric_limits<int32_t>::min()}) {
    ObscuredInt o = v;
    EXPECT_EQ(static_cast<int32_t>(o), v);
    int32_t raw[2];
    // memcpy looks at the object's bytes without breaking the aliasing rules. Neither of the first
    // two 32-bit words may equal the plain value.
    std::memcpy(raw, &o, sizeof raw);
    EXPECT_NE(raw[0], v);
    EXPECT_NE(raw[1], v);
  }
  // 2^40 does not fit in 32 bits, so a compound operation that narrowed the value would lose it.
  // Adding 5 and then 1 gives 2^40 + 6.
  ObscuredLong l = int64_t{1} << 40;
  l += 5;
  ++l;
  EXPECT_EQ(static_cast<int64_t>(l), (int64_t{1} << 40) + 6);
  ObscuredFloat f = 16777217.0f;
  EXPECT_EQ(static_cast<float>(f), 16777216.0f);
  f -= 0.5f;
  EXPECT_EQ(static_cast<float>(f), 16777215.5f);
  // Built with the length 8 because a plain literal would stop at the zero byte and lose the "x".
  ObscuredString s = std::string("bike_0\0x", 8);
  EXPECT_EQ(s.Get(), std::string("bike_0\0x", 8));
  ObscuredString name = "bike_1";
  // Comparison and concatenation are tried with the obscured string on either side, since each
  // order needs its own operator or conversion.
  EXPECT_TRUE(name == "bike_1");
  EXPECT_TRUE(std::string("bike_1") == name);
  EXPECT_FALSE(name == std::string("bike_2"));
  EXPECT_EQ(name + "-lock", "bike_1-lock");
  EXPECT_EQ("Textures/" + name, "Textures/bike_1");
  ObscuredInt copy = ObscuredInt(9);
  ObscuredInt other = copy;
  EXPECT_EQ(static_cast<int>(other), 9);
  EXPECT_TRUE(copy == 9);
}

TEST(JsonUtilityTest, RecordsWriteFieldsInOrderWithPlainScrambledValues) {
  Bag bag;
  bag.owner = "me";
  Loot a;
  a.id = 3;
  // Larger than a 32-bit integer can hold, so the text shows whether the full 64 bits are written.
  a.amount = int64_t{5000000000};
  a.weight = 0.5f;
  a.label = "coin";
  a.tags = {2, 1};
  // The second item is left at its defaults and still appears with every field: zeros, an empty
  // text and an empty list are written, not left out.
  bag.items = {a, Loot{}};
  std::string text = JsonUtility::ToJson(bag);
  EXPECT_EQ(text,
            R"({"owner":"me","items":[{"id":3,"amount":5000000000,"weight":0.5,"label":"coin","tags":[2,1]},)"
            R"({"id":0,"amount":0,"weight":0.0,"label":"","tags":[]}]})");
  Bag back = JsonUtility::FromJson<Bag>(text);
  ASSERT_EQ(back.items.size(), 2u);
  EXPECT_EQ(static_cast<int64_t>(back.items[0].amount), 5000000000);
  EXPECT_EQ(back.items[0].label.Get(), "coin");
  EXPECT_EQ(back.items[0].tags, (std::vector<int>{2, 1}));
  EXPECT_EQ(JsonUtility::ToJson(back), text);
  // The second argument asks for the indented form. The default form is a single line, as the
  // exact comparison above shows.
  EXPECT_NE(JsonUtility::ToJson(bag, true).find('\n'), std::string::npos);
}

// Covers empty and cut-off text, a wrong type, an unknown field, an id one above the largest
// 32-bit integer, and an array in place of the object. In the unknown-field case the owner "x" is
// itself valid, so a reader that filled the target as it went would leave "x" behind instead of
// "kept".
TEST(JsonUtilityTest, BadTextThrowsAndLeavesTheTargetUntouched) {
  Bag kept;
  kept.owner = "kept";
  for (const char* text : {"", "{\"owner\":", "{\"owner\":1}", "{\"owner\":\"x\",\"nope\":1}",
                           "{\"items\":[{\"id\":2147483648}]}", "[]"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(JsonUtility::FromJson<Bag>(text), JsonError);
    std::string error;
    EXPECT_FALSE(JsonUtility::TryFromJson(text, kept, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(kept.owner, "kept");
  }
  Bag invalid;
  // The byte 0xff is not valid UTF-8. Records refuse such text, whereas the preference stores
  // above bring it back unchanged.
  invalid.owner = "\xff";
  EXPECT_THROW(JsonUtility::ToJson(invalid), JsonError);
}

}  // namespace
