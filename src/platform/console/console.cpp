/*
 * Turns a line of text into a command call: execute() strips the line end, splits the rest into
 * words, finds the command by the first word, checks the argument count against its usage text and
 * runs it. Commands look up their objects through the reference resolver and check numbers with
 * the args helpers. A failed check at any depth throws CommandError through fail(), and execute()
 * turns that into one error line and a false result. Stepping frames and reporting a teleport go
 * through hooks_, which the commands read when they run, so hooks set after construction are seen.
 */
#include "platform/console/console.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "platform/console/refs.h"
#include "platform/log/log.h"
#include "platform/ui/widgets.h"

namespace platform {

// Does not return. Callers dereference a pointer or optional straight after a failed check, and
// rely on the throw to keep them from getting there.
void fail(const std::string& message) { throw CommandError(message); }

namespace {

// Words echoed in an error stay short enough to read.
std::string shortened(const std::string& text) {
  constexpr std::size_t kShown = 60;
  return text.size() <= kShown ? text : text.substr(0, kShown) + "...";
}

}  // namespace

namespace args {

void need(const Words& words, std::size_t count, std::string_view usage) {
  // words[0] is the command itself, so four arguments need at least five words.
  if (words.size() < count + 1) fail(fmt::format("usage: {}", usage));
}

std::optional<double> parseNumber(const std::string& text) {
  double value = 0;
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, value);
  // The end check refuses trailing text such as "12abc", and isfinite refuses "inf" and "nan",
  // which from_chars accepts. A leading plus sign or blank is refused too.
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int> parseInt(const std::string& text) {
  int value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // "1.5" stops at the point and is refused rather than cut to 1; a value too large for an int
  // comes back as an error code.
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

float number(const std::string& text, std::string_view what) {
  auto v = parseNumber(text);
  // Compared as a double before narrowing: 1e39 is a valid double but lies outside float's range,
  // where the cast would be undefined.
  if (!v || std::abs(*v) > static_cast<double>(std::numeric_limits<float>::max())) {
    fail(fmt::format("{} must be a number, got '{}'", what, shortened(text)));
  }
  return static_cast<float>(*v);
}

float numberIn(const std::string& text, std::string_view what, float low, float high) {
  const float v = number(text, what);
  // Both ends are allowed. NaN would slip through these comparisons, but parseNumber() has already
  // refused it.
  if (v < low || v > high) fail(fmt::format("{} runs from {} to {}, got '{}'", what, low, high, shortened(text)));
  return v;
}

int wholeNumber(const std::string& text, std::string_view what) {
  auto i = parseInt(text);
  if (!i) fail(fmt::format("{} takes a whole number", what));
  return *i;
}

int wholeNumberIn(const std::string& text, std::string_view what, int low, int high) {
  auto i = parseInt(text);
  if (!i || *i < low || *i > high) {
    fail(fmt::format("{} takes a whole number from {} to {}, got '{}'", what, low, high, shortened(text)));
  }
  return *i;
}

bool fitsTheFileSystem(std::string_view path) {
  // PATH_MAX counts the terminating null, so a path of exactly that length is already too long. A
  // null inside the path would cut it short at the system call.
  if (path.empty() || path.size() >= PATH_MAX || path.find('\0') != std::string_view::npos) return false;
  std::size_t start = 0;
  // Measures each piece between slashes against NAME_MAX. For "a/b" the pieces are 0 to 1 and 2 to
  // 3; start then becomes 4, past the size of 3, and the loop ends.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (end - start > NAME_MAX) return false;
    start = end + 1;
  }
  return true;
}

// Returns the caller's own string, not a copy, so the result lasts only as long as the argument.
const std::string& fileName(const std::string& text, std::string_view what) {
  if (!fitsTheFileSystem(text)) fail(fmt::format("{} '{}' is longer than the file system allows", what, shortened(text)));
  return text;
}

// Counts the words after the command name in a usage text, optional ones included: "teleport REF X
// Y Z [YAW]" gives 5. A word ending in three dots, as in "set REF VALUE...", means no upper limit
// and gives nullopt.
std::optional<std::size_t> mostArguments(std::string_view usage) {
  std::size_t words = 0;
  std::size_t start = usage.find(' ');
  while (start != std::string_view::npos) {
    const std::size_t next = usage.find(' ', start + 1);
    const std::string_view word = usage.substr(start + 1, next == std::string_view::npos ? next : next - start - 1);
    if (word.size() >= 3 && word.substr(word.size() - 3) == "...") return std::nullopt;
    // Two spaces in a row give an empty word, which is not an argument.
    if (!word.empty()) ++words;
    start = next;
  }
  return words;
}

bool onOff(const std::string& text, std::string_view usage) {
  if (text != "on" && text != "off") fail(fmt::format("usage: {}", usage));
  return text == "on";
}

}  // namespace args

Scene& currentScene() {
  Scene* scene = Engine::instance().scene();
  if (!scene) fail("no scene is loaded");
  return *scene;
}

Value readRef(const std::string& ref) { return resolve(ref).value; }

GameObject& objectAt(const std::string& ref) {
  GameObject* object = objectOf(resolve(ref).value);
  if (!object) fail(fmt::format("'{}' is not an object", ref));
  return *object;
}

namespace {

// Splits a line into words; double quotes keep spaces inside a word (and stay in it, so
// a REF can hold `:Animator."cam2lvl2 2"`).
Words splitWords(std::string_view line) {
  // For example, the line get :Animator."cam2lvl2 2" gives two words, the second with its quotes
  // and its space. No empty word is ever pushed, which execute() relies on when it looks at the
  // first character.
  Words words;
  std::string word;
  bool quoted = false;
  bool any = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      word += c;
      any = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  // The last word has no blank after it to end it. A quote left open also ends here, taking in the
  // rest of the line.
  if (any) words.push_back(word);
  return words;
}

std::string vec3Text(const Vec3& v) { return fmt::format("{} {} {}", v.x, v.y, v.z); }

// One run of `frames` or `advance` plays at most an hour of game time (at 60 frames a second),
// so that a mistyped number cannot keep a script running for days.
constexpr int kMostFrames = 216000;
constexpr float kMostSeconds = 3600.f;
// Teleports stay within the world a level can hold; physics loses all precision far beyond.
constexpr float kWorldExtent = 100000.f;
constexpr float kMostTimeScale = 100.f;

void runFrames(const ConsoleHooks& hooks, const Words& w) {
  args::need(w, 1, "frames N");
  const std::optional<int> n = args::parseInt(w[1]);
  if (!n || *n < 0) fail("frames takes a whole number of frames");
  if (*n > kMostFrames) fail(fmt::format("frames takes at most {} frames (an hour at 60 a second)", kMostFrames));
  if (!hooks.runFrame) fail("no frame loop");
  // The quit request is tested before each frame, so a quit raised during one frame stops the run
  // before the next.
  for (int i = 0; i < *n && !Engine::instance().quitRequested(); ++i) hooks.runFrame(hooks.frameSeconds);
}

// Runs whole frames until unscaled time reaches the target, so it also ends while the time scale
// is 0. It can overshoot by part of a frame: 0.05 s at 0.02 s a frame takes three frames and
// covers 0.06. The loop depends on the hook moving Time forward.
void advanceTime(const ConsoleHooks& hooks, const Words& w) {
  args::need(w, 1, "advance SECONDS");
  const double seconds = args::numberIn(w[1], "advance", 0.f, kMostSeconds);
  if (!hooks.runFrame) fail("no frame loop");
  const double until = Time::unscaledTime() + seconds - 1e-9;
  while (Time::unscaledTime() < until && !Engine::instance().quitRequested()) hooks.runFrame(hooks.frameSeconds);
}

void loading(Output& out) {
  // Holding the shared_ptr keeps the load alive while its state is printed.
  std::shared_ptr<const AsyncLoad> load = Engine::instance().scenes().loadInFlight();
  if (!load) {
    out.push_back("none");
    return;
  }
  out.push_back(fmt::format("progress={} done={} allowed={}", load->progress(), load->isDone() ? 1 : 0,
                            load->allowSceneActivation() ? 1 : 0));
}

void set(const Words& w) {
  args::need(w, 2, "set REF VALUE");
  Target t = resolve(w[1]);
  if (!t.assign) fail(fmt::format("'{}' is read-only", w[1]));
  // The value is parsed in full before assign runs, so text that does not fit the type throws and
  // leaves the target as it was.
  t.assign(parseForType(w, 2, t.type));
}

// The reference yields both the behaviour and the operation's name; the operation's entry in the
// behaviour's type then says which argument it takes. That is why the argument is checked only
// after the lookup, with a usage text for its kind.
void call(const Words& w) {
  args::need(w, 1, "call REF [ARG]");
  std::string opName;
  Target t = resolveOperation(w[1], opName);
  if (opName.empty() || !t.operationOwner) fail(fmt::format("'{}' names no operation", w[1]));
  Behaviour& owner = *t.operationOwner;
  const OperationInfo* op = owner.type().operation(opName);
  if (!op) fail(fmt::format("{} has no operation '{}'", owner.type().name, opName));
  // invoke always receives both an int and a string; the one the operation does not use stays 0 or
  // empty.
  int intArg = 0;
  std::string stringArg;
  if (op->argument == ArgumentKind::Int) {
    args::need(w, 2, "call REF INT");
    intArg = args::wholeNumber(w[2], fmt::format("'{}'", opName));
  } else if (op->argument == ArgumentKind::String) {
    args::need(w, 2, "call REF TEXT");
    stringArg = w[2];
  }
  op->invoke(owner, intArg, stringArg);
}

void tap(const Words& w, Output& out) {
  args::need(w, 1, "tap REF");
  GameObject& object = objectAt(w[1]);
  Button* button = object.getComponent<Button>();
  if (!button) fail(fmt::format("{} has no Button", object.path()));
  // A tap the button does not take is an answer, not an error, so the line still succeeds.
  out.push_back(button->tap() ? "tapped" : "ignored");
}

void slide(const Words& w) {
  args::need(w, 2, "slide REF VALUE");
  GameObject& object = objectAt(w[1]);
  Slider* slider = object.getComponent<Slider>();
  if (!slider) fail(fmt::format("{} has no Slider", object.path()));
  // Unlike an ignored tap, a refused slide fails the line.
  if (!slider->slide(args::number(w[2], "the slider value"))) fail(fmt::format("{} is not shown", object.path()));
}

void teleport(const ConsoleHooks& hooks, const Words& w) {
  args::need(w, 4, "teleport REF X Y Z [YAW]");
  GameObject& object = objectAt(w[1]);
  // Every number, yaw included, is checked before the object is touched, so a bad one leaves it
  // where it was.
  const Vec3 position{args::numberIn(w[2], "x", -kWorldExtent, kWorldExtent),
                      args::numberIn(w[3], "y", -kWorldExtent, kWorldExtent),
                      args::numberIn(w[4], "z", -kWorldExtent, kWorldExtent)};
  // The name, REF, X, Y and Z make five words, so a sixth is the yaw. Without it the object keeps
  // its rotation; with it pitch and roll become 0.
  const bool turns = w.size() > 5;
  const float yaw = turns ? args::numberIn(w[5], "yaw", -360.f, 360.f) : 0.f;
  object.transform().setPosition(position);
  if (turns) object.transform().setRotation(quatFromEulerDegrees({0.f, yaw, 0.f}));
  // Called last, so the hook sees the final position and rotation.
  if (hooks.teleported) hooks.teleported(object);
}

void timescale(const Words& w, Output& out) {
  if (w.size() < 2) {
    out.push_back(fmt::format("{}", Time::timeScale()));
    return;
  }
  const float scale = args::number(w[1], "the time scale");
  // Time::setTimeScale() would quietly turn a negative scale into 0, so it is refused here where
  // the user can be told.
  if (scale < 0.f) fail("the time scale is 0 or more");
  if (scale > kMostTimeScale) fail(fmt::format("the time scale is at most {}", kMostTimeScale));
  Time::setTimeScale(scale);
}

}  // namespace

Console::Console() { addOwnCommands(); }

// A command with a known name replaces the old one in its place, so names stay unique and the
// order that help prints does not change.
void Console::add(Command command) {
  for (Command& existing : commands_) {
    if (existing.name == command.name) {
      existing = std::move(command);
      return;
    }
  }
  commands_.push_back(std::move(command));
}

// The pointer leads into commands_ and holds only until the next add(), which may move or
// overwrite the entries.
const Command* Console::find(std::string_view name) const {
  for (const Command& command : commands_) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

// The usage text is more than help: execute() takes the greatest number of arguments from it, so
// changing it changes what a command accepts. The functions that capture this need the console to
// stay at one address.
void Console::addOwnCommands() {
  add({"frames", "frames N", false, [this](const Words& w, Output&) { runFrames(hooks_, w); }});
  add({"advance", "advance SECONDS", false, [this](const Words& w, Output&) { advanceTime(hooks_, w); }});
  add({"scene", "scene", true, [](const Words&, Output& out) { out.push_back(currentScene().name()); }});
  add({"help", "help", true, [this](const Words&, Output& out) {
         for (const Command& command : commands_) out.push_back(command.usage);
       }});
  add({"loading", "loading", true, [](const Words&, Output& out) { loading(out); }});
  add({"get", "get REF", true, [](const Words& w, Output& out) {
         args::need(w, 1, "get REF");
         out.push_back(formatValue(readRef(w[1])));
       }});
  add({"set", "set REF VALUE...", false, [](const Words& w, Output&) { set(w); }});
  add({"call", "call REF [ARG]", false, [](const Words& w, Output&) { call(w); }});
  add({"tap", "tap REF", true, tap});
  add({"slide", "slide REF VALUE", false, [](const Words& w, Output&) { slide(w); }});
  add({"active", "active REF", true, [](const Words& w, Output& out) {
         args::need(w, 1, "active REF");
         out.push_back(objectAt(w[1]).activeInHierarchy() ? "true" : "false");
       }});
  add({"pos", "pos REF", true, [](const Words& w, Output& out) {
         args::need(w, 1, "pos REF");
         out.push_back(vec3Text(objectAt(w[1]).transform().position()));
       }});
  add({"rot", "rot REF", true, [](const Words& w, Output& out) {
         args::need(w, 1, "rot REF");
         out.push_back(vec3Text(objectAt(w[1]).transform().eulerAngles()));
       }});
  add({"teleport", "teleport REF X Y Z [YAW]", false, [this](const Words& w, Output&) { teleport(hooks_, w); }});
  add({"tagged", "tagged TAG", true, [](const Words& w, Output& out) {
         args::need(w, 1, "tagged TAG");
         for (GameObject* o : currentScene().findAllWithTag(w[1])) {
           out.push_back(o->path() + " " + vec3Text(o->transform().position()));
         }
       }});
  add({"timescale", "timescale [S]", true, timescale});
  add({"log", "log", true, [](const Words&, Output& out) {
         for (std::string& l : takeLogLines()) out.push_back(std::move(l));
       }});
  // Only sets a flag; the line still finishes normally.
  add({"quit", "quit", false, [this](const Words&, Output&) { quit_ = true; }});
}

bool Console::execute(std::string_view rawLine, Output& out) {
  std::string_view line = rawLine;
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  const Words words = splitWords(line);
  // Blank lines and lines starting with # count as success, so a script may contain them.
  if (words.empty() || words[0].front() == '#') return true;
  try {
    const Command* command = find(words[0]);
    if (!command) fail(fmt::format("unknown command '{}'", words[0]));
    const std::optional<std::size_t> most = args::mostArguments(command->usage);
    // The command's own word is taken off first: "frames 5 5" has two arguments against a limit of
    // one. Too few arguments are left to the command's own need() call.
    if (most && words.size() - 1 > *most) fail(fmt::format("usage: {} (too many arguments)", command->usage));
    command->run(words, out);
  } catch (const CommandError& e) {
    // Lines the command wrote before it failed stay in out, ahead of the error. Exceptions of
    // other types are not caught here and reach the caller.
    out.push_back(std::string("error: ") + e.what());
    return false;
  }
  return true;
}

// std::visit picks the overload for the type held. An empty value and a null object both print
// "none".
std::string formatValue(const Value& value) {
  struct Printer {
    std::string operator()(std::monostate) const { return "none"; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(int i) const { return std::to_string(i); }
    // Fields are floats: print the float's shortest form (0.35, not 0.3499999940395355).
    std::string operator()(double d) const { return fmt::format("{}", static_cast<float>(d)); }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(const Vec3& v) const { return fmt::format("{} {} {}", v.x, v.y, v.z); }
    std::string operator()(const Color& c) const { return fmt::format("{} {} {} {}", c.r, c.g, c.b, c.a); }
    std::string operator()(GameObject* o) const { return o ? o->path() : "none"; }
    std::string operator()(Behaviour* b) const { return b ? b->gameObject().path() : "none"; }
    std::string operator()(const ValueList& list) const {
      std::string text;
      // Each element goes through formatValue() again, so nested values run together with single
      // spaces: a list of two Vec3 prints six numbers. An empty list prints an empty string.
      for (const Value& v : list) text += (text.empty() ? "" : " ") + formatValue(v);
      return text;
    }
  };
  return std::visit(Printer{}, value.data);
}

}  // namespace platform
