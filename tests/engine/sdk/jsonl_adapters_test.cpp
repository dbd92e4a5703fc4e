/*
 * Drives the two adapters that record SDK calls as JSON lines, with a temporary folder for each
 * adapter setup, and reads the result back as parsed lines or raw text. The analytics adapter
 * holds events until Flush or destruction, while the social adapter writes during the call, so the
 * tests differ in when lines must appear. Float formatting is checked both through ToJsonLine
 * directly and through the text both adapters leave on disk. Construction is where a bad folder
 * must surface, as an exception; a write that fails later must stay silent.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/sdk/jsonl_analytics.h"
#include "engine/sdk/jsonl_file.h"
#include "engine/sdk/jsonl_reader.h"
#include "engine/sdk/jsonl_social.h"
#include "support/float_cases.h"
#include "support/temp_folder.h"

namespace motorcade {
namespace {

using nlohmann::ordered_json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// ordered_json iterates in insertion order, so comparing this list checks the order of the keys as
// well as their names.
std::vector<std::string> Keys(const ordered_json& object) {
  std::vector<std::string> keys;
  for (const auto& item : object.items()) keys.push_back(item.key());
  return keys;
}

// A missing file counts as no lines, so a test can look before anything has been written.
std::vector<ordered_json> LinesIn(const std::filesystem::path& file) {
  if (!std::filesystem::exists(file)) return {};
  return ReadJsonLines(file);
}

// Mixes the value kinds that are easy to confuse in JSON: 100.0f would look like an integer if its
// point were dropped, and 0.1f would become 0.10000000149011612 if it were widened to a double.
SdkParams FinishParams() {
  return SdkParams()
      .Add("Level", int32_t{3})
      .Add("Finish_Type", std::string("lose"))
      .Add("Spent_Time", int32_t{12})
      .Add("Level_Progress", 100.0f)
      .Add("Share", 0.1f);
}

TEST(JsonlAnalytics, BuffersEventsUntilFlushThenWritesThemInCallOrder) {
  TempFolder folder;
  const auto file = folder.path() / "analytics.jsonl";
  JsonlAnalytics analytics(folder.path());

  analytics.ReportEvent("level_start", SdkParams().Add("Level", int32_t{1}));
  analytics.ReportEvent("level_finish", FinishParams());
  EXPECT_TRUE(LinesIn(file).empty());

  analytics.Flush();
  const auto lines = LinesIn(file);
  // Two events plus the flush, which gets a line and a sequence number of its own.
  ASSERT_EQ(lines.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(lines[i]["seq"], i + 1);
    // regex_match must consume the whole string, so the time needs exactly three digits of
    // milliseconds and a closing Z.
    EXPECT_TRUE(std::regex_match(lines[i]["time"].get<std::string>(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")))
        << lines[i]["time"];
  }
  EXPECT_EQ(lines[0]["op"], "event");
  EXPECT_EQ(lines[0]["name"], "level_start");
  EXPECT_EQ(lines[0]["params"], ordered_json({{"Level", 1}}));
  EXPECT_EQ(lines[2]["op"], "flush");

  const ordered_json& params = lines[1]["params"];
  EXPECT_EQ(lines[1]["name"], "level_finish");
  EXPECT_THAT(Keys(params),
              ElementsAre("Level", "Finish_Type", "Spent_Time", "Level_Progress", "Share"));
  // The kinds are tested apart from the values because nlohmann's equality treats 3 and 3.0 as
  // equal.
  EXPECT_TRUE(params["Level"].is_number_integer());
  EXPECT_TRUE(params["Finish_Type"].is_string());
  EXPECT_TRUE(params["Spent_Time"].is_number_integer());
  EXPECT_TRUE(params["Level_Progress"].is_number_float());
  EXPECT_EQ(params["Level_Progress"].get<float>(), 100.0f);
  // Read as a float on purpose: the parsed double 0.1 narrows to 0.1f, whereas 0.1f widened for a
  // double comparison would differ from it.
  EXPECT_EQ(params["Share"].get<float>(), 0.1f);

  // The file text itself: floats keep their point and their short form.
  std::ifstream in(file);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  // The closing brace in the pattern ends the number, so 0.1 cannot match the start of a longer
  // form such as 0.10000000149.
  EXPECT_THAT(text, HasSubstr(R"("Level_Progress":100.0,"Share":0.1})"));
}

TEST(JsonlAnalytics, DestructionWritesWaitingEventsAndALaterRunAppends) {
  TempFolder folder;
  const auto file = folder.path() / "analytics.jsonl";
  {
    // The inner scope ends this adapter before the next one opens the same file, so the
    // level_finish event can only have been written by the destructor.
    JsonlAnalytics analytics(folder.path());
    analytics.ReportEvent("level_start", SdkParams().Add("Level", int32_t{1}));
    analytics.Flush();
    analytics.ReportEvent("level_finish", FinishParams());
  }
  {
    JsonlAnalytics analytics(folder.path());
    analytics.ReportEvent("level_start", SdkParams().Add("Level", int32_t{2}));
  }
  const auto lines = LinesIn(file);
  std::vector<std::string> ops;
  // The flush line has an empty name, so its entry keeps the joining space and reads "flush ".
  for (const auto& line : lines)
    ops.push_back(line["op"].get<std::string>() + " " + line["name"].get<std::string>());
  // Destruction writes the waiting events without a flush line, so the single flush here comes
  // from the explicit call.
  EXPECT_THAT(
      ops, ElementsAre("event level_start", "flush ", "event level_finish", "event level_start"));
  EXPECT_EQ(lines[3]["params"]["Level"], 2);
}

TEST(JsonlAnalytics, TextThatIsNotUtf8IsReplacedInsteadOfFailingTheCall) {
  TempFolder folder;
  JsonlAnalytics analytics(folder.path());
  // The byte 0xFF cannot occur in UTF-8, and nlohmann's default dump throws on such text.
  analytics.ReportEvent("level_finish", SdkParams().Add("Finish_Type", std::string("w\xffn")));
  ASSERT_NO_THROW(analytics.Flush());
  const auto lines = LinesIn(folder.path() / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 2u);
  // EF BF BD is the UTF-8 form of U+FFFD, the replacement character: the one bad byte becomes
  // three and its neighbours stay.
  EXPECT_EQ(lines[0]["params"]["Finish_Type"], "w\xef\xbf\xbdn");
}

TEST(JsonlAnalytics, AFullDiskNeitherThrowsNorStopsLaterCalls) {
  TempFolder folder;
  // Linux lets /dev/full be opened but fails writes to it with "no space left", so construction
  // succeeds and the error first shows when data is written out.
  std::filesystem::create_symlink("/dev/full", folder.path() / "analytics.jsonl");
  JsonlAnalytics analytics(folder.path());
  analytics.ReportEvent("level_start", SdkParams().Add("Level", int32_t{1}));
  EXPECT_NO_THROW(analytics.Flush());
  // The second round shows that the failed write leaves the adapter usable.
  analytics.ReportEvent("level_start", SdkParams().Add("Level", int32_t{2}));
  EXPECT_NO_THROW(analytics.Flush());
}

TEST(JsonlSocial, WritesEveryCallAtOnceAndRunsTheInitCallbackOnceInsideInit) {
  TempFolder folder;
  const auto file = folder.path() / "social.jsonl";
  JsonlSocial social(folder.path());

  int initCalls = 0;
  bool initialisedInCallback = false;
  std::vector<bool> shown;
  social.Init(
      [&] {
        ++initCalls;
        // Captured inside the callback, since checking after Init returns would not show that the
        // state was already set when the callback ran.
        initialisedInCallback = social.IsInitialized();
        // These calls re-enter the adapter while Init is still running; their lines must follow
        // the init line, as the order of ops below confirms.
        social.ActivateApp();
        social.SetAutoLogAppEventsEnabled(true);
      },
      [&](bool isGameShown) { shown.push_back(isGameShown); });
  EXPECT_EQ(initCalls, 1);
  EXPECT_TRUE(initialisedInCallback);
  // Read with no flush in between: init, activate and autolog are already in the file.
  EXPECT_EQ(LinesIn(file).size(), 3u);

  social.LogAppEvent("fb_mobile_tutorial_completion", std::nullopt,
                     SdkParams()
                         .Add("fb_content_id", std::string("Level 0"))
                         .Add("fb_description", std::string("Level Completed")));
  EXPECT_EQ(LinesIn(file).size(), 4u);
  social.LogAppEvent("purchase", 2.5f, SdkParams().Add("count", int32_t{2}).Add("rate", 1.0f));
  social.NotifyVisibility(false);
  social.NotifyVisibility(true);
  EXPECT_THAT(shown, ElementsAre(false, true));
  EXPECT_EQ(initCalls, 1);

  const auto lines = LinesIn(file);
  ASSERT_EQ(lines.size(), 7u);
  std::vector<std::string> ops;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i]["seq"], i + 1);
    ops.push_back(lines[i]["op"]);
  }
  EXPECT_THAT(ops, ElementsAre("init", "activate", "autolog", "app_event", "app_event",
                               "visibility", "visibility"));
  EXPECT_EQ(lines[2]["enabled"], true);

  EXPECT_EQ(lines[3]["name"], "fb_mobile_tutorial_completion");
  // A call without a value writes an explicit null, which keeps it distinct from a value of 0.
  EXPECT_TRUE(lines[3]["valueToSum"].is_null());
  EXPECT_THAT(Keys(lines[3]["params"]), ElementsAre("fb_content_id", "fb_description"));
  EXPECT_EQ(lines[3]["params"]["fb_content_id"], "Level 0");

  EXPECT_TRUE(lines[4]["valueToSum"].is_number_float());
  EXPECT_EQ(lines[4]["valueToSum"].get<float>(), 2.5f);
  EXPECT_TRUE(lines[4]["params"]["count"].is_number_integer());
  // The whole-valued 1.0f stays a float although it sits beside an integer in the same object.
  EXPECT_TRUE(lines[4]["params"]["rate"].is_number_float());

  EXPECT_EQ(lines[5]["shown"], false);
  EXPECT_EQ(lines[6]["shown"], true);
}

TEST(JsonlSocial, ASecondInitReplacesTheVisibilityCallback) {
  TempFolder folder;
  JsonlSocial social(folder.path());
  std::vector<std::string> heard;
  // The empty braces pass no init callback, which Init has to accept.
  social.Init({}, [&](bool) { heard.push_back("first scene"); });
  social.Init({}, [&](bool) { heard.push_back("second scene"); });
  social.NotifyVisibility(true);
  EXPECT_THAT(heard, ElementsAre("second scene"));
}

// A data folder that cannot be written is refused when the adapter is made, naming the file.
std::string FileText(const std::filesystem::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The JSON text of `value` as a parameter in a file's line: {"v":<number>}.
std::string NumberText(float value) {
  const std::string line = ToJsonLine(ParamsToJson(SdkParams().Add("v", value)));
  // Drops the five characters before the number and the two after it, the brace and the line end.
  // With 0.1 the line has 10 characters, so 10 - 7 = 3 are kept from position 5.
  return line.substr(5, line.size() - 7);
}

// The significant digits of a number's text, without sign, point, exponent or the zeros around
// them: "123456790.0" and "1.2345679e+08" both give "12345679".
std::string SignificantDigits(const std::string& text) {
  std::string digits;
  // Without an exponent find_first_of returns npos, and substr then keeps the whole text.
  for (char ch : text.substr(0, text.find_first_of("eE"))) {
    if (ch >= '0' && ch <= '9') digits.push_back(ch);
  }
  // "0.00125" has become "000125" here and leaves as "125". For zero both searches find nothing:
  // this erase empties the string, and in the next one npos + 1 wraps to 0, which is valid on an
  // empty string.
  digits.erase(0, digits.find_first_not_of('0'));
  digits.erase(digits.find_last_not_of('0') + 1);
  return digits;
}

// Floats in both SDK files: the shortest number that reads back as the same 32-bit float, never
// the float widened to a double (1e20f is 1e+20, not 1.0000000200408773e+20).
TEST(JsonlFiles, FloatsAreTheShortestNumberThatReadsBack) {
  TempFolder folder;
  {
    // Both adapters live in this scope only, so their files are complete before they are read
    // below.
    JsonlAnalytics analytics(folder.path());
    JsonlSocial social(folder.path());
    for (const auto& c : testing::kFloatCases) {
      EXPECT_EQ(NumberText(c.value), c.json) << c.plain;
      analytics.ReportEvent("e", SdkParams().Add("v", c.value));
      social.LogAppEvent("e", c.value, SdkParams().Add("v", c.value));
    }
    analytics.Flush();
  }
  const std::string events = FileText(folder.path() / JsonlAnalytics::kFileName);
  const std::string social = FileText(folder.path() / JsonlSocial::kFileName);
  for (const auto& c : testing::kFloatCases) {
    // The first brace closes params and the second the line, so the number is bounded on both
    // sides and params must come last.
    const std::string param = std::string(R"("params":{"v":)") + c.json + "}}";
    EXPECT_THAT(events, HasSubstr(param)) << c.plain;
    EXPECT_THAT(social, HasSubstr(std::string(R"("valueToSum":)") + c.json + "," + param))
        << c.plain;
  }

  // A spread over the finite floats of both signs: each reads back, and where the standard
  // library can write floats itself its shortest form has the same digits.
  for (uint64_t bits = 0; bits < 0xFF800000u; bits += 40009) {
    float value = 0;
    const auto b = static_cast<uint32_t>(bits);
    // Copying the bytes turns the bit pattern into a float without breaking the aliasing rules.
    // The step of 40009 visits about 107,000 patterns, and the loop stops before 0xFF800000,
    // negative infinity.
    std::memcpy(&value, &b, sizeof value);
    // Skips the patterns from 0x7F800000 to 0x7FFFFFFF, positive infinity and NaN, which JSON
    // numbers cannot express.
    if (!std::isfinite(value)) continue;
    const std::string text = NumberText(value);
    ASSERT_EQ(std::strtof(text.c_str(), nullptr), value) << text;
#if defined(__cpp_lib_to_chars) || (defined(__GLIBCXX__) && __GNUC__ >= 11)
    char native[64];
    // to_chars writes no terminating zero, so the string below is built from the start and the
    // returned end.
    char* end =
        std::to_chars(native, native + sizeof native, value, std::chars_format::scientific).ptr;
    ASSERT_EQ(SignificantDigits(text), SignificantDigits(std::string(native, end))) << text;
#endif
  }
}

TEST(JsonlAdapters, RefuseAnUnwritableDataFolderAtCreation) {
  struct Case {
    const char* what;
    // Prepares `root` and returns the data folder to hand to the adapter.
    std::filesystem::path (*prepare)(const std::filesystem::path& root, const char* fileName);
  };
  // Both obstacles are about file kinds, not permissions, so they also stop a superuser.
  const Case cases[] = {
      {"folder below a regular file",
       [](const std::filesystem::path& root, const char*) {
         // The temporary stream closes at the end of this statement, leaving a regular file where
         // a parent folder would be needed.
         std::ofstream(root / "plain").put('x');
         return root / "plain" / "data";
       }},
      {"file name taken by a folder",
       [](const std::filesystem::path& root, const char* fileName) {
         std::filesystem::create_directories(root / "data" / fileName);
         return root / "data";
       }},
  };
  for (const Case& c : cases) {
    for (const char* fileName : {JsonlAnalytics::kFileName, JsonlSocial::kFileName}) {
      SCOPED_TRACE(std::string(c.what) + ", " + fileName);
      TempFolder root;
      const auto folder = c.prepare(root.path(), fileName);
      try {
        if (std::string(fileName) == JsonlAnalytics::kFileName) {
          JsonlAnalytics analytics(folder);
        } else {
          JsonlSocial social(folder);
        }
        ADD_FAILURE() << "the adapter accepted an unwritable folder";
      } catch (const std::runtime_error& e) {
        // The message must hold the full path of the file, not just the folder. Exceptions of
        // unrelated types are not caught here and fail the test.
        EXPECT_THAT(e.what(), HasSubstr((folder / fileName).string()));
      }
    }
  }
}

}  // namespace
}  // namespace motorcade
