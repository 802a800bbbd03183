// Malformed scene and prefab files, made by mutating the shipped ones, loaded in this process
// by the game's own scene loader. A case fails when loading crashes, hangs, throws, refuses the
// file without an error that names a file, or builds a scene from a file that is surely wrong
// (a value of the wrong JSON type, a number beyond float range, a prefab that includes itself
// or lives outside the assets folder). A scene that does build is played for a few frames.
//
//   scene_fuzz [--seed N] [--cases N] [--case I] [--time-limit S] [--show]
//
// Every case is made from the seed and its index alone, so `--seed N --case I` repeats it.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/core.h"
#include "platform/scenefile/scenefile.h"
#include "robust/case_guard.h"
#include "robust/headless_game.h"
#include "robust/mutation.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using robust::Random;

// The shipped files, parsed once.
struct Source {
  std::string folder;  // "scenes" or "prefabs"
  std::string name;    // without ".json"
  std::string text;
  json parsed;
};

struct Case {
  std::string summary;
  std::string folder;
  std::string name;
  std::string text;                                 // the mutated file
  std::vector<std::pair<std::string, std::string>> alsoWritten;  // prefab name, text (a loop's partner)
  bool mustFail = false;
};

constexpr const char* kWrapperScene = "fuzz_wrapper";

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

class SceneFuzzer {
 public:
  SceneFuzzer(const fs::path& work, const fs::path& shipped) : work_(work), assets_(work / "assets") {
    for (const char* folder : {"scenes", "prefabs"}) {
      fs::create_directories(assets_ / folder);
      for (const auto& entry : fs::directory_iterator(shipped / folder)) {
        if (entry.path().extension() != ".json") continue;
        fs::copy_file(entry.path(), assets_ / folder / entry.path().filename());
        Source source{folder, entry.path().stem().string(), readFile(entry.path()), {}};
        source.parsed = json::parse(source.text, nullptr, true, true);
        sources_.push_back(std::move(source));
      }
    }
    // A valid prefab outside the assets folder: names that reach it must be refused.
    fs::copy_file(shipped / "prefabs" / "cone.json", work_ / "outside.json");
    for (const Source& s : sources_) {
      if (s.folder == "prefabs") prefabNames_.push_back(s.name);
    }
  }

  const fs::path& assets() const { return assets_; }

  Case make(std::uint64_t seed, std::uint64_t index) {
    Random random(seed, index);
    // Prefabs are small and many: most cases mutate one, loaded through a one-object scene.
    const Source& source = pickSource(random);
    Case c;
    c.folder = source.folder;
    c.name = source.name;
    c.summary = source.folder + "/" + source.name + ".json:";
    if (random.chance(0.12)) {
      c.text = robust::mutateText(source.text, random, c.summary);
      return c;
    }
    robust::TreeMutator mutator(source.parsed, random);
    const int plain = random.below(3);
    for (int i = 0; i < plain; ++i) mutator.mutatePlain(c.summary);
    if (random.chance(0.7)) {
      strictMutation(mutator, source, random, c);
    }
    c.text = mutator.text();
    return c;
  }

  // Writes the case, loads it, plays a built scene a little; returns what went wrong, or "".
  std::string run(const Case& c, bool& loaded) {
    const fs::path file = assets_ / c.folder / (c.name + ".json");
    writeFile(file, c.text);
    for (const auto& [name, text] : c.alsoWritten) writeFile(assets_ / "prefabs" / (name + ".json"), text);

    fs::path sceneFile = file;
    std::string sceneName = c.name;
    if (c.folder == "prefabs") {
      sceneName = kWrapperScene;
      sceneFile = assets_ / "scenes" / (sceneName + ".json");
      writeFile(sceneFile, json({{"objects", {{{"name", "FuzzInstance"}, {"prefab", c.name}}}}}).dump());
    }
    std::string problem;
    platform::SceneFileResult result;
    try {
      result = platform::loadSceneFile(sceneFile, sceneName);
    } catch (const std::exception& e) {
      problem = std::string("the loader threw: ") + e.what();
    } catch (...) {
      problem = "the loader threw something that is not an exception";
    }
    loaded = static_cast<bool>(result.scene);
    if (problem.empty()) {
      if (result.scene && c.mustFail) problem = "the file loaded without an error";
      if (!result.scene) problem = unclearError(result.error);
    }
    if (problem.empty() && result.scene) {
      platform::Engine::instance().scenes().adopt(std::move(result.scene));
      for (int i = 0; i < 3; ++i) platform::Engine::instance().runFrame(1.0 / 60.0);
      platform::Engine::instance().scenes().unload();
    }
    restore(c);
    return problem;
  }

 private:
  const Source& pickSource(Random& random) {
    std::vector<const Source*> pool;
    const bool scene = random.chance(0.2);
    for (const Source& s : sources_) {
      if ((s.folder == "scenes") == scene) pool.push_back(&s);
    }
    return *pool[static_cast<std::size_t>(random.below(static_cast<int>(pool.size())))];
  }

  void strictMutation(robust::TreeMutator& mutator, const Source& source, Random& random, Case& c) {
    const int kind = random.below(source.folder == "prefabs" ? 6 : 4);
    switch (kind) {
      case 0: c.mustFail = mutator.wrongType(c.summary); break;
      case 1: c.mustFail = mutator.numberBeyondFloat(c.summary); break;
      case 2: c.mustFail = mutator.deepWrap(c.summary); break;
      case 3: c.mustFail = mutator.prefabOutside(c.summary, (work_ / "outside").string()); break;
      case 4: c.mustFail = mutator.includeItself(c.summary, source.name); break;
      case 5: {
        // Two prefabs that include each other.
        const std::string& other = prefabNames_[static_cast<std::size_t>(random.below(static_cast<int>(prefabNames_.size())))];
        if (other == source.name) {
          c.mustFail = mutator.includeItself(c.summary, source.name);
          break;
        }
        c.mustFail = mutator.includeOther(c.summary, other);
        for (const Source& s : sources_) {
          if (s.folder == "prefabs" && s.name == other) {
            json partner = s.parsed;
            partner["children"].push_back({{"name", "LoopBack"}, {"prefab", source.name}});
            c.alsoWritten.emplace_back(other, partner.dump());
          }
        }
        c.summary += " (" + other + " includes it back)";
        break;
      }
    }
  }

  // A refusal must say why, in lines that name the file at fault.
  std::string unclearError(const std::string& error) const {
    if (error.empty()) return "refused without an error";
    std::size_t start = 0;
    while (start < error.size()) {
      std::size_t end = error.find('\n', start);
      if (end == std::string::npos) end = error.size();
      const std::string line = error.substr(start, end - start);
      const bool namesFile = line.rfind(work_.string(), 0) == 0 && line.find(".json") != std::string::npos;
      if (!namesFile && line != "(further errors not shown)") return "an error line that names no file: " + line.substr(0, 300);
      start = end + 1;
    }
    return "";
  }

  void restore(const Case& c) {
    auto put = [&](const std::string& folder, const std::string& name) {
      for (const Source& s : sources_) {
        if (s.folder == folder && s.name == name) writeFile(assets_ / folder / (name + ".json"), s.text);
      }
    };
    put(c.folder, c.name);
    for (const auto& [name, text] : c.alsoWritten) put("prefabs", name);
  }

  fs::path work_;
  fs::path assets_;
  std::vector<Source> sources_;
  std::vector<std::string> prefabNames_;
};

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"Loads mutated scene and prefab files; fails on a crash, a hang or an unclear error."};
  std::uint64_t seed = std::random_device{}();
  int cases = 2000;
  std::int64_t only = -1;
  std::int64_t from = 0;
  double timeLimit = 20.0;
  bool show = false;
  cli.add_option("--seed", seed, "seed of the generator (printed, so a run repeats)");
  cli.add_option("--cases", cases, "how many cases");
  cli.add_option("--case", only, "run this one case only");
  cli.add_option("--from", from, "start at this case");
  cli.add_option("--time-limit", timeLimit, "seconds one case may take");
  cli.add_flag("--show", show, "print each case's file");
  CLI11_PARSE(cli, argc, argv);

  robust::guardCases("scene_fuzz", timeLimit, 3L * 1024 * 1024);
  const fs::path work = robust::makeTempFolder("sd-scene-fuzz");
  int loaded = 0;
  int refused = 0;
  std::vector<std::string> failures;
  {
    SceneFuzzer fuzzer(work, robust::shippedAssets());
    robust::HeadlessGame game(work / "data", fuzzer.assets());
    std::printf("scene fuzz: seed %llu, %d cases\n", static_cast<unsigned long long>(seed), only >= 0 ? 1 : cases);
    std::fflush(stdout);
    const std::int64_t first = only >= 0 ? only : from;
    const std::int64_t last = only >= 0 ? only + 1 : cases;
    for (std::int64_t i = first; i < last; ++i) {
      const std::string which = "--seed " + std::to_string(seed) + " --case " + std::to_string(i);
      robust::beginCase(which + " (while making it)");
      Case c = fuzzer.make(seed, static_cast<std::uint64_t>(i));
      const std::string description = which + ": " + c.summary;
      if (show) std::printf("%s\n%s\n", description.c_str(), c.text.substr(0, 4000).c_str());
      robust::beginCase(description);
      bool built = false;
      const std::string problem = fuzzer.run(c, built);
      robust::endCase();
      if (!problem.empty()) {
        failures.push_back(description + "\n    " + problem);
      } else if (built) {
        ++loaded;
      } else {
        ++refused;
      }
    }
  }
  std::error_code ec;
  fs::remove_all(work, ec);
  for (const std::string& f : failures) std::printf("FAILED %s\n", f.c_str());
  std::printf("scene fuzz: seed %llu: %d built and played, %d refused with a clear error, %zu failed\n",
              static_cast<unsigned long long>(seed), loaded, refused, failures.size());
  return failures.empty() ? 0 : 1;
}
