// Content that loads but cannot be played, edited into a copy of the shipped content the way a
// level designer or a hostile file would: `check` refuses it with one line, and `run` refuses it
// before the first frame with the same line, both with exit code 3 (the content cannot be used).
// Content that only looks extreme (a huge pickup, a one-scene build) plays through.

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "scenario_support.h"

namespace motorcade::scenario {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Throws on a file that is missing or not JSON, so an edit that names a wrong path fails the test.
// The parsed objects keep their keys sorted and each key once, so a file that goes through here
// and WriteJson may come back with its keys in another order.
json ReadJson(const fs::path& file) {
  std::ifstream in(file);
  return json::parse(in);
}
// Replaces the whole file. The stream is a temporary that closes at the end of the statement, so
// the text is on disk before the program under test is started.
void WriteJson(const fs::path& file, const json& doc) {
  std::ofstream(file) << doc.dump(1);
}

// Edits one JSON file of the copy.
std::function<void(const fs::path&)> Edit(std::string file, std::function<void(json&)> change) {
  // The path and the change are captured by value, because the returned edit runs long after this
  // call, when the loop over the cases reaches its row.
  return [file, change](const fs::path& root) {
    json doc = ReadJson(root / file);
    change(doc);
    // Nothing is written when the change throws, since the write comes last.
    WriteJson(root / file, doc);
  };
}

// The object of level 1 named `name`.
json& Object(json& level, const std::string& name) {
  // Only the top of the tree is searched, and the first match wins; objects inside `children` are
  // reached through Child. The result refers into `level`, so an assignment through it changes the
  // document that Edit writes back. It must not be kept across an insertion into or a removal from
  // `objects`, which can move the elements.
  for (json& o : level["objects"]) {
    if (o["name"] == name) return o;
  }
  // A renamed object stops the test here, rather than leaving the content unedited and the case
  // failing for a reason hard to read.
  throw std::logic_error("level 1 has no " + name);
}
// Takes away the first top-level object of that name, with its children. A name that is not there
// is no error: the file stays as it was, and the case then fails on its expected line.
void Remove(json& level, const std::string& name) {
  auto& objects = level["objects"];
  for (auto it = objects.begin(); it != objects.end(); ++it) {
    if ((*it)["name"] == name) {
      // Erasing invalidates the iterator, so the search ends here and does not go on with the
      // loop.
      objects.erase(it);
      return;
    }
  }
}
// The child `name` of the level 1 object `parent`.
json& Child(json& level, const std::string& parent, const std::string& name) {
  // Direct children only. A missing parent is reported by Object, a missing child by the throw
  // below.
  for (json& o : Object(level, parent)["children"]) {
    if (o["name"] == name) return o;
  }
  throw std::logic_error(parent + " has no " + name);
}
// Most rows change the first level, so they give only the change to its document, and the path
// stands in one place.
std::function<void(const fs::path&)> Level1(std::function<void(json&)> change) {
  return Edit("scenes/level_1.json", std::move(change));
}
// Sets one field in the first component of the object named GameManager, which has to stay the
// first for these rows to hit their mark. A json value lets the same helper set a whole number, a
// float or an asset path, and a field that is not there yet is added.
std::function<void(const fs::path&)> Hub(const std::string& field, json value) {
  return Level1(
      [=](json& l) { Object(l, "GameManager")["components"][0]["fields"][field] = value; });
}

// One row: an edit made to a fresh copy of the content, and what both commands must then say. The
// order of the members matters, as the rows fill them by position and leave the later ones at
// their defaults.
struct Case {
  const char* what;
  std::function<void(const fs::path&)> edit;
  // Looked for anywhere in the output, so a row may give only the part of the line it cares about.
  const char* line;  // the problem line; empty: the content is good
  // Added after the common arguments of `run`; `check` does not get them.
  std::vector<std::string> runArgs = {};
  // Read only when `line` is empty, since refused content must end with kExitBadContent.
  int runCode = 0;   // for content that plays
  // 0 leaves the count unchecked, because one edit may rightly cause several problem lines.
  int problems = 0;  // the lines `check` prints for it, when that is part of the case
};

// The program's code for content or a data folder that cannot be used (docs/run.md).
constexpr int kExitBadContent = 3;

TEST(ContentContract, RunRefusesWhatCheckRefusesWithTheSameLine) {
  const Case cases[] = {
      {"no president", Level1([](json& l) { Remove(l, "President"); }),
       "scenes/level_1.json: expected exactly one object tagged \"President\", found 0"},
      {"no finish", Level1([](json& l) { Remove(l, "Finish"); }),
       "scenes/level_1.json: expected exactly one object tagged \"FinishTrigger\", found 0"},
      {"no objects", Level1([](json& l) { l["objects"] = json::array(); }),
       "scenes/level_1.json: expected exactly one object tagged \"FinishTrigger\", found 0"},
      {"no hub", Level1([](json& l) { Remove(l, "GameManager"); }),
       "scenes/level_1.json: expected exactly one object with a GameManager component (the level "
       "hub), found 0"},
      {"two hubs", Level1([](json& l) {
         // A copy rather than a reference: the rename must not reach the first hub, and the
         // push_back below may move the elements of the array.
         json copy = Object(l, "GameManager");
         copy["name"] = "SecondHub";
         l["objects"].push_back(copy);
       }),
       "scenes/level_1.json: expected exactly one object with a GameManager component (the level "
       "hub), found 2"},
      {"no HUD", Level1([](json& l) { Remove(l, "HUD"); }),
       "scenes/level_1.json: expected exactly one object with a UIManager component (the HUD), "
       "found 0"},
      {"no touch input", Level1([](json& l) { Remove(l, "InputManager"); }),
       "scenes/level_1.json: expected exactly one object with an InputManager component (the "
       "touch input), found 0"},
      {"a convoy speed of 0", Hub("convoySpeed", 0),
       "scenes/level_1.json: GameManager \"GameManager\" convoySpeed is 0: it must be above 0 (the "
       "convoy would never move)"},
      {"a negative convoy speed", Hub("convoySpeed", -3),
       "scenes/level_1.json: GameManager \"GameManager\" convoySpeed is -3: it must be above 0"},
      {"guards that take no hit", Hub("guardMaxCrash", 0),
       "scenes/level_1.json: GameManager \"GameManager\" guardMaxCrash is 0: it must be at least "
       "1"},
      {"a president that cannot be wrecked",
       Edit("templates/cars/president_0.json",
            [](json& t) { t["components"][0]["fields"]["maxCrash"] = -1; }),
       "templates/cars/president_0.json: President \"President\" maxCrash is -1: it must be at "
       "least 1 (the president could not be wrecked)"},
      {"the finish behind the start", Level1([](json& l) {
         // The distance is measured from the president, not from the origin: with the president at
         // z 0.75, a finish at -40 lies -40 - 0.75 = -40.75 units ahead.
         Object(l, "Finish")["transform"]["position"] = {0, 0, -40};
       }),
       "scenes/level_1.json: the FinishTrigger \"Finish\" lies -40.75 units ahead of the President "
       "\"President\": it must lie at least 10 units ahead (along +z), or the level is won before "
       "it starts"},
      {"the finish on the start", Level1([](json& l) {
         // Here the finish is ahead, but by 2 - 0.75 = 1.25 units, less than the 10 required. This
         // row covers the margin, the one above the wrong side.
         Object(l, "Finish")["transform"]["position"] = {0, 0, 2};
       }),
       "the FinishTrigger \"Finish\" lies 1.25 units ahead of the President"},
      {"a negative speed row",
       Edit("upgrades.json", [](json& u) { u["speedLevels"][1]["val"] = -6; }),
       "upgrades.json: /speedLevels/1/val is -6: it must be at least 0 (the speed upgrade would "
       "slow the convoy down)"},
      {"a negative price",
       Edit("upgrades.json", [](json& u) { u["guardLevels"][0]["money"] = -50; }),
       "upgrades.json: /guardLevels/0/money is -50: it must be at least 0 (a price below 0 would "
       "pay the player for buying)"},
      {"a president row of no hits",
       Edit("upgrades.json", [](json& u) { u["presidentLevels"][2]["health"] = 0; }),
       "upgrades.json: /presidentLevels/2/health is 0: it must be at least 1"},
      {"a level without a road", Level1([](json& l) { Remove(l, "Road"); }),
       "scenes/level_1.json: expected exactly one object named \"Road\" (the road, whose width "
       "the autopilot steers within), found 0"},
      {"a convoy faster than any street holds", Hub("convoySpeed", 3.4e38),
       "scenes/level_1.json: GameManager \"GameManager\" convoySpeed is 3.4e+38: it must be at "
       "most 100"},
      {"a pickup that takes money", Hub("increaseMoney", -100),
       "scenes/level_1.json: GameManager \"GameManager\" increaseMoney is -100: it must be at "
       "least 0 (a pickup would take money from the wallet)"},
      {"a pickup of 3e38", Hub("increaseMoney", 3e38),
       "scenes/level_1.json: GameManager \"GameManager\" increaseMoney is 3e+38: it must be at "
       "most 1000"},
      {"a money row of 1e38",
       Edit("upgrades.json", [](json& u) { u["moneyLevels"][0]["val"] = 1e38; }),
       "upgrades.json: /moneyLevels/0/val is 1e+38: it must be at most 200"},
      {"a speed row beyond the convoy's top speed",
       Edit("upgrades.json", [](json& u) { u["speedLevels"][5]["val"] = 1e9; }),
       "upgrades.json: /speedLevels/5/val is 1e+09: it must be at most 95"},
      {"a road 1e30 wide", Level1([](json& l) {
         // Only the width is out of range; the other two numbers are within it. The 10 in the
         // expected place is the index of Road in the level's `objects`, so reordering the shipped
         // level changes this line, as it does the other rows whose place holds an object index.
         Object(l, "Road")["transform"]["scale"] = {1e30, 0.1, 390};
       }),
       "scenes/level_1.json: /objects/10/transform/scale: expected an array of three numbers [x, "
       "y, z] from -10000 to 10000 (1e+30 is outside"},
      {"a pickup 1e30 away", Level1([](json& l) {
         // The place in the expected line goes through `children`, which shows that the range also
         // holds for nested objects.
         Object(l, "MoneyPickups")["children"][0]["transform"]["position"] = {0, 0, 1e30};
       }),
       "scenes/level_1.json: /objects/21/children/0/transform/position: expected an array of three "
       "numbers [x, y, z] from -10000 to 10000 (1e+30 is outside"},
      // The street's edges hold the convoy only while they are there to hold it.
      {"an inactive left edge",
       Level1([](json& l) { Child(l, "StreetEdges", "EdgeLeft")["active"] = false; }),
       "scenes/level_1.json: the street's left edge has no solid collider (on an active object, "
       "without a rigid body"},
      {"a left edge of negative size", Level1([](json& l) {
         Child(l, "StreetEdges", "EdgeLeft")["components"][0]["fields"]["size"] = {-4, -4, -390};
       }),
       "scenes/level_1.json: BoxCollider \"StreetEdges/EdgeLeft\" size is [-4, -4, -390]: each "
       "number must be at least 0 (a collider of negative size holds nothing)"},
      {"a sphere collider of negative radius",
       Edit("templates/props/money.json",
            [](json& t) {
              // The library turns a braced list into an object when every element is a pair that
              // starts with a string, so this appends one component with a `type` and a `fields`
              // object. The new collider comes after the template's own components and leaves
              // their indexes alone.
              t["components"].push_back(
                  {{"type", "SphereCollider"}, {"fields", {{"radius", -1}, {"isTrigger", true}}}});
            }),
       "templates/props/money.json: SphereCollider \"Money\" radius is -1: it must be at least 0 "
       "(a collider of negative size holds nothing)",
       {},
       0,
       1},  // one line for the template, not one per pickup
      // Colours run from 0 to 1 wherever they are authored.
      {"a spark colour below 0",
       Edit("templates/effects/hit_sparks.json",
            [](json& t) {
              // All four numbers are out of range, yet the refusal names the colour as a whole and
              // not the single number.
              t["components"][0]["fields"]["startColor"] = {-1, -2, -3, -4};
            }),
       "templates/effects/hit_sparks.json: /components/0/fields/startColor: expected an array of "
       "three or four numbers [r, g, b, a] from 0 to 1"},
      {"an end alpha of 3e38",
       Edit("templates/effects/hit_sparks.json",
            [](json& t) {
              // The three colour numbers are valid, so only a check that includes the alpha
              // refuses this. 3e38 still fits in a float, so it is the range that refuses it and
              // not an overflow to infinity.
              t["components"][0]["fields"]["endColor"] = {1, 1, 1, 3e38};
            }),
       "templates/effects/hit_sparks.json: /components/0/fields/endColor: expected an array of "
       "three or four numbers [r, g, b, a] from 0 to 1"},
      {"a confetti palette entry out of range", Level1([](json& l) {
         // One entry of a list of colours is replaced, with numbers on both sides of the range, so
         // the expected place ends in the index of that entry.
         Child(l, "Particles", "ConfettiLeft")["components"][0]["fields"]["palette"][0] = {
             -5, 9, -1e30, 2};
       }),
       "scenes/level_1.json: /objects/5/children/0/components/0/fields/palette/0: expected an "
       "array of three or four numbers [r, g, b, a] from 0 to 1"},
      {"a duplicated key",
       [](const fs::path& root) {
         // Edited as text, because a parsed json object holds a key only once and could not write
         // the duplicate.
         std::ifstream in(root / "upgrades.json");
         // The extra parentheses around the first argument keep the line from being read as the
         // declaration of a function.
         std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
         // 11 is the length of the text searched for, quotes, colon and space included. The first
         // place in the file with that price has to be the first speed row, as the expected line
         // says; if the price is nowhere in the file, find gives npos and replace throws.
         text.replace(text.find("\"money\": 70"), 11, "\"money\": 70, \"money\": 7");
         std::ofstream(root / "upgrades.json") << text;
       },
       "upgrades.json: /speedLevels/0/money: duplicate key \"money\": each key may appear once in "
       "its object (the last value would silently win)"},
      {"a missing WAV file", [](const fs::path& root) { fs::remove(root / "audio/horn.wav"); },
       "audio/horn.json: /path: \"audio/horn.wav\" cannot be played: the file does not exist"},
      {"a WAV path that is a folder",
       [](const fs::path& root) {
         // The file has to go first, as a folder cannot be created over it.
         fs::remove(root / "audio/horn.wav");
         fs::create_directory(root / "audio/horn.wav");
       },
       "audio/horn.json: /path: \"audio/horn.wav\" cannot be played: it is a folder, not a file"},
      {"a WAV path linked to an endless device",
       [](const fs::path& root) {
         // The link needs the name free too. A read of /dev/zero never reaches an end, so the file
         // must be refused by its kind and not by reading it through.
         fs::remove(root / "audio/horn.wav");
         fs::create_symlink("/dev/zero", root / "audio/horn.wav");
       },
       "audio/horn.json: /path: \"audio/horn.wav\" cannot be played: it is not a plain file (a "
       "device, a pipe or a socket)"},
      {"a WAV file cut short",
       [](const fs::path& root) { fs::resize_file(root / "audio/siren1.wav", 100); },
       "audio/siren1.json: /path: \"audio/siren1.wav\" cannot be played: the \"data\" chunk runs "
       "past the end of the file"},
      {"a text file named as a WAV",
       [](const fs::path& root) { std::ofstream(root / "audio/siren2.wav") << "not a sound"; },
       "audio/siren2.json: /path: \"audio/siren2.wav\" cannot be played: not a WAV file"},
      {"a clip file where the upgrade tables belong", Hub("upgradeManager", "audio/siren2.json"),
       "scenes/level_1.json: /objects/0/components/0/fields/upgradeManager: expected a "
       "UpgradeManager asset (\"audio/siren2.json\" is AudioClip)"},
      {"templates nested 40 files deep",
       [](const fs::path& root) {
         // An output stream does not create missing folders, so the folder is made before the
         // first file is written.
         fs::create_directories(root / "templates/chain");
         for (int i = 0; i < 40; ++i) {
           json t = {{"name", "T" + std::to_string(i)}};
           // Each file points to the next and t39 ends the chain, so the chain is no cycle and its
           // length alone is at fault. t0 to t31 are the 32 files allowed, which makes t32 the
           // first one too deep, as the expected line says.
           if (i + 1 < 40) {
             t["children"] = {
                 {{"template", "templates/chain/t" + std::to_string(i + 1) + ".json"}}};
           }
           WriteJson(root / ("templates/chain/t" + std::to_string(i) + ".json"), t);
         }
         // Level1 only builds an edit; the call with `root` at the end runs it at once and places
         // the head of the chain in the level.
         Level1([](json& l) {
           l["objects"].push_back({{"template", "templates/chain/t0.json"}});
         })(root);
       },
       "a template nested at most 32 files deep (templates/chain/t0.json -> ... -> "
       "templates/chain/t31.json -> templates/chain/t32.json is deeper)"},
      // Extreme but playable: an effect emits at most its particle cap.
      {"an effect emitting 1e30 particles a second",
       Edit("templates/effects/hit_sparks.json",
            [](json& t) { t["components"][0]["fields"]["emissionRate"] = 1e30; }),
       "",
       {"--levels", "2"}},
      // One scene: the second level is the same scene again, never a reload every frame.
      {"a one-scene build",
       Edit("build.json", [](json& b) { b["scenes"] = {"scenes/level_1.json"}; }),
       "",
       {"--levels", "2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A folder for each case keeps one edit out of the next, and the shipped content is only ever
    // read.
    const TempDir root;
    const fs::path content = root.path() / "content";
    fs::copy(ContentDir(), content, fs::copy_options::recursive);
    // The edit is made once, before either command, so both judge the same files.
    c.edit(content);
    const ProgramResult checked = RunProgram({"check", "--content", content.string()});
    const std::string line = c.line;
    // The data folder lies inside the case's own folder, so no stored progress or wallet from
    // another case can change the run.
    std::vector<std::string> args = {
        "run",      "--content", content.string(), "--data-dir", (root.path() / "data").string(),
        "--events", "none"};
    args.insert(args.end(), c.runArgs.begin(), c.runArgs.end());
    const ProgramResult run = RunProgram(args);
    // Content that is good has to pass `check` and then really play, since passing the check alone
    // would not show that the level can be finished.
    if (line.empty()) {
      EXPECT_EQ(checked.exitCode, 0) << checked.out;
      EXPECT_EQ(run.exitCode, c.runCode) << run.out;
      if (c.runCode == 0) {
        // The number is fixed, so a row that plays to the end has to pass `--levels 2`, as both
        // such rows do.
        EXPECT_NE(run.out.find("summary: 2 level(s)"), std::string::npos) << run.out;
      }
      continue;
    }
    EXPECT_EQ(checked.exitCode, kExitBadContent) << checked.out;
    EXPECT_NE(checked.out.find(line), std::string::npos) << checked.out;
    if (c.problems > 0) {
      // The count shows that a fault in a shared template is reported once, however many objects
      // use it.
      EXPECT_NE(checked.out.find("check: " + std::to_string(c.problems) + " problem(s)"),
                std::string::npos)
          << checked.out;
    }
    // From here on `run` is held to the same text as `check`, behind its own opening words.
    EXPECT_EQ(run.exitCode, kExitBadContent) << run.out;
    // "cannot be loaded" for what the reader refuses, "cannot be played" for the contract.
    EXPECT_EQ(run.out.rfind("motorcade run: the content cannot be ", 0), 0u) << run.out;
    EXPECT_NE(run.out.find(line), std::string::npos) << run.out;
    // A single newline, together with the opening words checked above, means the refusal is all
    // that `run` printed: no level output came before it and no second problem after it.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
  }
}

// Refusals stay one readable line: a long list of what was expected is cut to its first names
// and a count, and a deeply nested object is named by the start and end of its place.
TEST(ContentContract, RefusalsOfLongListsAndDeepTreesStayShort) {
  // 70 wraps around the leaf make 71 objects, one inside the other, well past the 64 levels
  // allowed. The last row captures the tree by reference, so it must live unchanged until the loop
  // below has run.
  json deep = {{"name", "Leaf"}};
  for (int i = 0; i < 70; ++i) deep = {{"name", "Nested"}, {"children", {deep}}};
  const Case cases[] = {
      {"an unknown hub field", Hub("convoySped", 1),
       "scenes/level_1.json: /objects/0/components/0/fields/convoySped: unknown field "
       "\"convoySped\" of GameManager; expected one of: "},
      {"an unknown component", Level1([](json& l) {
         // The type is the only thing wrong here: the component is added to an existing object and
         // has no fields that could be refused first.
         Object(l, "Road")["components"].push_back({{"type", "Hovercraft"}});
       }),
       "unknown component type \"Hovercraft\"; expected a registered component type: "},
      {"children 70 deep", Level1([&](json& l) { l["objects"].push_back(deep); }),
       "expected at most 64 levels of children"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TempDir root;
    const fs::path content = root.path() / "content";
    fs::copy(ContentDir(), content, fs::copy_options::recursive);
    c.edit(content);
    // Only `check` is run, since this test is about the shape of the line and not about the two
    // commands agreeing.
    const ProgramResult checked = RunProgram({"check", "--content", content.string()});
    EXPECT_EQ(checked.exitCode, kExitBadContent) << checked.out;
    const auto at = checked.out.find(c.line);
    // Has to stop the test, as the line cannot be cut out of the output around a match that was
    // not found.
    ASSERT_NE(at, std::string::npos) << checked.out;
    const auto start = checked.out.rfind('\n', at) + 1;  // npos + 1 is 0: the first line
    // The whole line around the match, since the expected text may be only its middle. Without a
    // newline after the match the length becomes huge, and substr stops at the end of the output.
    const std::string line = checked.out.substr(start, checked.out.find('\n', at) - start);
    // Measured in bytes and over the whole line, the file name and place included.
    EXPECT_LE(line.size(), 300u) << line;
    // A list is cut to its first names and a count of the rest.
    if (std::string_view(c.line).ends_with(": ")) {
      EXPECT_NE(line.find(" more)"), std::string::npos) << line;
    }
  }
}

}  // namespace
}  // namespace motorcade::scenario
