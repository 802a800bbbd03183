// A little street drawn with the render layer, written out as PNGs to look at:
//   render_demo [--window] [OUTPUT_PREFIX]
// makes OUTPUT_PREFIX_drive.png (driving, with the HUD and a minimap) and
// OUTPUT_PREFIX_menu.png (a level-complete card over the street). Offscreen by default;
// --window draws in a real (X11) window instead.
#include <cstdio>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/render.h"

namespace {

using namespace platform::render;
using glm::vec3;
using glm::vec4;

// One recorded mesh draw, kept so that the same street can be submitted again for each pass.
struct Item {
  MeshKind mesh;
  glm::mat4 model;
  vec4 colour;
  Shading shading = Shading::Lit;
};

struct Street {
  std::vector<Item> items;
  std::vector<vec3> shadows;  // car centres on the ground
};

// Scales first, then turns about the vertical axis, then moves, because the rightmost matrix acts
// first. With position (3, 0, 0), scale (2, 1, 1) and yaw 90, the point (0.5, 0, 0) lands at (3,
// 0, -1).
glm::mat4 at(vec3 position, vec3 scale, float yawDegrees = 0.0f) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
  m = glm::rotate(m, glm::radians(yawDegrees), vec3(0, 1, 0));
  return glm::scale(m, scale);
}

// Maps 0-255 channels to 0-1 with full opacity: 102 becomes 0.4.
vec4 rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

void addGroundAndRoad(Street& s) {
  // Meshes are one unit wide and centred, so a scale is a full size: the ground runs from z = -300
  // to 100. The flat layers sit a hundredth apart (ground 0, road 0.01, dashes 0.02, bay 0.03); at
  // equal heights they would flicker through each other.
  s.items.push_back({MeshKind::Plane, at({0, 0, -100}, {400, 1, 400}), rgb(134, 196, 96)});
  s.items.push_back({MeshKind::Plane, at({0, 0.01f, -100}, {10, 1, 400}), rgb(88, 92, 104)});
  for (float side : {-1.0f, 1.0f}) {
    // The pavement covers 5 to 10 from the middle of the road, starting at the road's edge, with
    // its top at 0.2. The kerb on its inner edge rises slightly higher, to 0.24.
    s.items.push_back({MeshKind::Box, at({side * 7.5f, 0.1f, -100}, {5, 0.2f, 400}), rgb(206, 202, 194)});
    s.items.push_back({MeshKind::Box, at({side * 5.05f, 0.12f, -100}, {0.1f, 0.24f, 400}), rgb(240, 240, 236)});
  }
  // Dashes 3 long every 6, so gaps match the dashes.
  for (float z = 20; z > -300; z -= 6) {
    s.items.push_back({MeshKind::Plane, at({0, 0.02f, z}, {0.25f, 1, 3}), rgb(250, 248, 240), Shading::Unlit});
  }
  // A parking bay marked on the right, the kind the parking levels ask for.
  s.items.push_back({MeshKind::Plane, at({3.0f, 0.03f, -22}, {2.6f, 1, 5}), vec4(0.3f, 0.95f, 0.45f, 0.45f), Shading::Unlit});
}

void addBuildings(Street& s) {
  const vec4 facades[] = {rgb(250, 190, 150), rgb(252, 228, 176), rgb(150, 210, 214), rgb(186, 204, 245),
                          rgb(246, 206, 216), rgb(206, 230, 170)};
  int n = 0;
  for (float side : {-1.0f, 1.0f}) {
    // Plots are 16 apart and buildings 13 long, leaving gaps of 3. The counter n runs on across
    // both sides, so the second side does not start the pattern again.
    for (float z = 10; z > -260; z -= 16, ++n) {
      // Heights cycle through 8, 16, 24, 12, 20. Colours cycle by six, so a pairing of height and
      // colour comes back after 30 buildings.
      const float height = 8.0f + float((n * 7) % 5) * 4.0f;
      const float depth = 12.0f;
      // Half the depth and half the height are added because boxes are centred: the front wall
      // stands at 10, on the pavement's outer edge, and the base at ground level.
      const vec3 centre(side * (10.0f + depth / 2), height / 2, z);
      const vec4 colour = facades[n % 6];
      s.items.push_back({MeshKind::Box, at(centre, {depth, height, 13}), colour});
      // A slab half a unit thick resting on the walls, darker than them and overhanging by 0.2 all
      // round.
      s.items.push_back({MeshKind::Box, at({centre.x, height + 0.25f, z}, {depth + 0.4f, 0.5f, 13.4f}), colour * vec4(0.8f, 0.8f, 0.8f, 1)});
      // Four windows a row, with rows from 2 up to a unit below the top: a building 8 high gets
      // rows at 2 and 5. Each pane is centred on the wall plane, so 0.1 of it stands out.
      for (float y = 2.0f; y < height - 1.0f; y += 3.0f) {
        for (float w = -4.5f; w <= 4.5f; w += 3.0f) {
          s.items.push_back({MeshKind::Box, at({side * 10.0f, y, z + w}, {0.2f, 1.4f, 1.5f}), rgb(120, 160, 205)});
        }
      }
    }
  }
}

// Builds a car from parts placed relative to its own origin on the ground. The front faces -z,
// where the pale lamps are, so a yaw of 180 makes it come towards the camera.
void addCar(Street& s, vec3 position, float yaw, vec4 paint, bool police) {
  const glm::mat4 base = at(position, vec3(1.0f), yaw);
  const auto part = [&](MeshKind mesh, vec3 offset, vec3 scale, vec4 colour, Shading shading = Shading::Lit,
                        float roll = 0.0f) {
    // The roll turns a part about its own centre before the offset moves it. The base carries no
    // scale, so offsets and sizes are in street units.
    glm::mat4 m = glm::translate(base, offset);
    m = glm::rotate(m, glm::radians(roll), vec3(0, 0, 1));
    s.items.push_back({mesh, glm::scale(m, scale), colour, shading});
  };
  part(MeshKind::Box, {0, 0.65f, 0}, {1.9f, 0.6f, 4.2f}, paint);
  part(MeshKind::Box, {0, 1.2f, 0.2f}, {1.7f, 0.55f, 2.2f}, rgb(60, 78, 100));
  part(MeshKind::Box, {0, 1.5f, 0.2f}, {1.72f, 0.08f, 2.0f}, police ? rgb(240, 240, 245) : paint);
  if (police) {
    // Slightly wider than the body, 1.92 against 1.9, so the band shows on the sides instead of
    // being buried in the paint.
    part(MeshKind::Box, {0, 0.66f, 0}, {1.92f, 0.3f, 1.4f}, rgb(240, 240, 245));
    part(MeshKind::Box, {-0.3f, 1.62f, 0.2f}, {0.55f, 0.18f, 0.35f}, rgb(255, 50, 50), Shading::Unlit);
    part(MeshKind::Box, {0.3f, 1.62f, 0.2f}, {0.55f, 0.18f, 0.35f}, rgb(40, 110, 255), Shading::Unlit);
  }
  for (float x : {-0.95f, 0.95f}) {
    for (float z : {-1.35f, 1.35f}) {
      // A cylinder stands upright, so a roll of 90 lays its axis across the car: 0.32 becomes the
      // tyre's width. The centre height equals the radius, 0.38, so it touches the ground.
      part(MeshKind::Cylinder, {x, 0.38f, z}, {0.76f, 0.32f, 0.76f}, rgb(40, 40, 46), Shading::Lit, 90.0f);
      // Pushed outwards by 3 percent so that the hub ends just beyond the tyre's side, at about
      // 1.13 against 1.11; otherwise the tyre would hide it.
      part(MeshKind::Cylinder, {x * 1.03f, 0.38f, z}, {0.4f, 0.3f, 0.4f}, rgb(200, 204, 210), Shading::Lit, 90.0f);
    }
    part(MeshKind::Box, {x * 0.7f, 0.72f, -2.11f}, {0.4f, 0.18f, 0.05f}, rgb(255, 250, 210), Shading::Unlit);
    part(MeshKind::Box, {x * 0.7f, 0.72f, 2.11f}, {0.4f, 0.16f, 0.05f}, rgb(230, 40, 40), Shading::Unlit);
  }
  s.shadows.push_back(position);
}

// The position is the foot of the trunk. The trunk is 2 times the size tall and the crown starts
// at 1.6 times, so they overlap without a gap.
void addTree(Street& s, vec3 position, float size) {
  s.items.push_back({MeshKind::Cylinder, at(position + vec3(0, 1.0f * size, 0), vec3(0.35f, 2.0f, 0.35f) * size), rgb(130, 90, 60)});
  s.items.push_back({MeshKind::Sphere, at(position + vec3(0, 2.8f * size, 0), vec3(2.4f) * size), rgb(86, 168, 80)});
  s.items.push_back({MeshKind::Sphere, at(position + vec3(0.5f, 3.6f * size, 0.3f), vec3(1.5f) * size), rgb(110, 190, 92)});
}

void addPine(Street& s, vec3 position) {
  s.items.push_back({MeshKind::Cylinder, at(position + vec3(0, 0.6f, 0), {0.3f, 1.2f, 0.3f}), rgb(120, 84, 58)});
  // The lower cone spans 1.0 to 3.8 and the upper one 2.5 to 4.7, so trunk and tiers run into each
  // other.
  s.items.push_back({MeshKind::Cone, at(position + vec3(0, 2.4f, 0), {2.2f, 2.8f, 2.2f}), rgb(60, 140, 90)});
  s.items.push_back({MeshKind::Cone, at(position + vec3(0, 3.6f, 0), {1.6f, 2.2f, 1.6f}), rgb(72, 160, 100)});
}

void addTrafficCone(Street& s, vec3 position) {
  s.items.push_back({MeshKind::Box, at(position + vec3(0, 0.03f, 0), {0.6f, 0.06f, 0.6f}), rgb(230, 90, 20)});
  s.items.push_back({MeshKind::Cone, at(position + vec3(0, 0.4f, 0), {0.45f, 0.7f, 0.45f}), rgb(255, 120, 30)});
  // The white band is wider than the cone is at that height, 0.33 against about 0.23 at most, so
  // it shows all round.
  s.items.push_back({MeshKind::Cylinder, at(position + vec3(0, 0.45f, 0), {0.33f, 0.12f, 0.33f}), rgb(250, 250, 250)});
}

// The arm reaches away from the given side: with side 1 and the pole at x = 6.2, the lamp hangs at
// 4.9, just over the road's edge.
void addStreetLight(Street& s, vec3 position, float side) {
  s.items.push_back({MeshKind::Cylinder, at(position + vec3(0, 2.5f, 0), {0.16f, 5.0f, 0.16f}), rgb(90, 96, 110)});
  s.items.push_back({MeshKind::Box, at(position + vec3(-side * 0.7f, 5.0f, 0), {1.5f, 0.12f, 0.16f}), rgb(90, 96, 110)});
  s.items.push_back({MeshKind::Box, at(position + vec3(-side * 1.3f, 4.9f, 0), {0.5f, 0.1f, 0.3f}), rgb(255, 240, 190), Shading::Unlit});
}

Street buildStreet() {
  Street s;
  addGroundAndRoad(s);
  addBuildings(s);
  addCar(s, {1.8f, 0, -6}, 0.0f, rgb(230, 60, 60), false);
  addCar(s, {-2.2f, 0, -26}, 180.0f, rgb(40, 60, 120), true);
  addCar(s, {2.0f, 0, -48}, 0.0f, rgb(250, 200, 60), false);
  for (float z = -10; z > -80; z -= 4) addTrafficCone(s, {-0.6f, 0, z - 30});
  // The height 0.2 puts trees and poles on top of the pavement. Lights are shifted by 11, half the
  // step, so they fall between the trees.
  for (float z = 4; z > -240; z -= 22) {
    addTree(s, {-7.0f, 0.2f, z}, 0.9f);
    addStreetLight(s, {6.2f, 0.2f, z - 11}, 1.0f);
  }
  for (int i = 0; i < 6; ++i) addPine(s, {-26.0f + float(i % 3) * 4, 0, -60.0f - float(i) * 9});
  return s;
}

// Call it between beginFrame and endFrame, once the camera is set, as main does for each of its
// three passes.
void submitStreet(Renderer& renderer, const Street& s) {
  for (const Item& item : s.items) renderer.submit(item.mesh, item.model, item.colour, item.shading);
  for (const vec3& car : s.shadows) renderer.submitBlobShadow(car, 2.6f, 0.55f);
}

const vec4 kWhite{1, 1, 1, 1};
const vec4 kInk{0.16f, 0.19f, 0.27f, 1.0f};
const vec4 kBlue{0.22f, 0.56f, 0.98f, 1.0f};
const vec4 kGreen{0.27f, 0.80f, 0.42f, 1.0f};
const vec4 kOrange{1.0f, 0.62f, 0.16f, 1.0f};
const vec4 kRed{0.95f, 0.33f, 0.33f, 1.0f};

// The icon takes 52 percent of the shorter side and sits 4 percent of the height above centre. A
// 72 by 68 button gets an icon of about 35, raised by 2.7.
void iconButton(UiDraw& ui, const Rect& r, const char* icon, vec4 colour, float rotation = 0.0f) {
  ui.drawSprite("button", r, colour);
  const float side = std::min(r.width, r.height) * 0.52f;
  const glm::vec2 c = r.centre() - glm::vec2(0, r.height * 0.04f);
  ui.drawSprite(icon, {c.x - side / 2, c.y - side / 2, side, side}, kWhite, rotation);
}

// Draws in order, later pieces over earlier ones. Right-hand pieces are measured from w and bottom
// ones from h, so they keep to their corners at other window sizes.
void drawHud(UiDraw& ui, int width, int height) {
  const float w = float(width);
  const float h = float(height);
  ui.drawSprite("panel", {20, 18, 230, 64}, vec4(1, 1, 1, 0.92f));
  ui.drawSprite("coin", {32, 28, 44, 44});
  ui.drawText("1,250", {88, 50}, 30, kInk, TextAlign::Left, FontWeight::Bold);
  ui.drawSprite("panel", {270, 18, 200, 64}, vec4(1, 1, 1, 0.92f));
  ui.drawText("LEVEL 3", {370, 36}, 18, kBlue, TextAlign::Center, FontWeight::Bold);
  // The stars run from 322 to 418, centred on 370 like the title above them; the first two are
  // filled.
  for (int i = 0; i < 3; ++i) ui.drawSprite(i < 2 ? "star" : "star_empty", {float(322 + i * 34), 50, 28, 28});
  iconButton(ui, {w - 92, 18, 72, 68}, "pause", kOrange);
  iconButton(ui, {w - 172, 18, 72, 68}, "sound", kBlue);

  const vec4 backing(0.08f, 0.1f, 0.18f, 0.35f);
  // The backing is 6 larger than the wheel on each side, leaving an even dark rim.
  ui.drawSprite("circle", {30, h - 232, 202, 202}, backing);
  ui.drawSprite("wheel", {36, h - 226, 190, 190}, vec4(1, 1, 1, 0.95f), 18.0f);
  ui.fillRoundedRect({w - 310, h - 214, 290, 196}, 28, backing);
  ui.drawSprite("brake", {w - 300, h - 170, 130, 130}, vec4(1, 1, 1, 0.95f));
  ui.drawSprite("gas", {w - 150, h - 204, 120, 176}, vec4(1, 1, 1, 0.95f));
  iconButton(ui, {260, h - 110, 84, 80}, "arrow_left", kBlue);
  iconButton(ui, {356, h - 110, 84, 80}, "arrow_right", kBlue);

  // A radius of half the height gives round ends. The text is centred 16 to the right of the
  // middle to leave room for the seat belt icon.
  ui.fillRoundedRect({w / 2 - 150, h - 70, 300, 44}, 22, vec4(0.1f, 0.12f, 0.2f, 0.55f));
  ui.drawSprite("seatbelt", {w / 2 - 140, h - 64, 32, 32}, kGreen);
  ui.drawText("Park in the green bay", {w / 2 + 16, h - 48}, 20, kWhite, TextAlign::Center, FontWeight::Bold);
}

void drawMinimapFrame(UiDraw& ui, const Viewport& map) {
  // The fill is fully transparent so the map stays visible; the white border starts 4 outside the
  // map's rectangle.
  ui.fillRoundedRect({float(map.x) - 4, float(map.y) - 4, float(map.width) + 8, float(map.height) + 8}, 10,
                     vec4(0, 0, 0, 0), 5.0f, kWhite);
}

void drawMenuCard(UiDraw& ui, int width, int height) {
  const float w = float(width);
  const float h = float(height);
  // Dims the whole street, so it must be drawn before the card.
  ui.fillRoundedRect({0, 0, w, h}, 0, vec4(0.05f, 0.08f, 0.16f, 0.45f));
  const Rect card{w / 2 - 260, h / 2 - 230, 520, 460};
  ui.drawSprite("panel", card);
  // The ribbon starts 26 above the card and is 64 high, so its middle is at card.y + 6, where the
  // title is placed.
  ui.fillRoundedRect({card.x + 60, card.y - 26, card.width - 120, 64}, 32, kBlue, 4.0f, vec4(1, 1, 1, 1));
  ui.drawText("Level Complete!", {w / 2, card.y + 6}, 32, kWhite, TextAlign::Center, FontWeight::Bold);
  for (int i = 0; i < 3; ++i) {
    // The middle star is larger and sits higher. Subtracting half its size keeps the centres 118
    // apart: the first starts at w / 2 - 162.
    const float size = i == 1 ? 110.0f : 88.0f;
    const float x = w / 2 + float(i - 1) * 118 - size / 2;
    ui.drawSprite("star", {x, card.y + (i == 1 ? 66 : 84), size, size});
  }
  ui.drawSprite("trophy", {card.x + 40, card.y + 206, 60, 60});
  ui.drawText("Best time 01:24", {card.x + 114, card.y + 218}, 24, kInk, TextAlign::TopLeft, FontWeight::Bold);
  ui.drawSprite("coin", {card.x + 40, card.y + 272, 40, 40});
  ui.drawText("+ 150 coins", {card.x + 114, card.y + 278}, 22, kInk);
  const float y = card.y + card.height - 118;
  // Three buttons 110 wide with gaps of 25, together centred on the card.
  iconButton(ui, {w / 2 - 190, y, 110, 96}, "home", kRed);
  iconButton(ui, {w / 2 - 55, y, 110, 96}, "restart", kOrange);
  iconButton(ui, {w / 2 + 80, y, 110, 96}, "next", kGreen);
  ui.drawSprite("button_pressed", {w / 2 + 200, card.y + 20, 44, 42}, kRed);
  ui.drawSprite("close", {w / 2 + 211, card.y + 29, 22, 22});
  ui.drawSprite("lock", {card.x + 450, card.y + 206, 40, 40}, vec4(0.6f, 0.64f, 0.72f, 1));
  ui.drawSprite("check", {card.x + 450, card.y + 268, 40, 40}, kGreen);
}

// Placed 10 behind the red car at z = -6 and looking past it down the street.
Camera chaseCamera() {
  Camera camera = Camera::lookingAt({1.8f, 4.2f, 4.0f}, {0.8f, 1.2f, -14.0f});
  camera.verticalFovDegrees = 62.0f;
  return camera;
}

// Looks straight down from 80 up. A half height of 34 shows 68 units of street from top to bottom,
// and the ground at distance 80 lies well between the near and far planes.
Camera mapCamera() {
  Camera camera = Camera::lookingAt({1.8f, 80.0f, -20.0f}, {1.8f, 0.0f, -20.0f});
  camera.orthographic = true;
  camera.orthographicHalfHeight = 34.0f;
  camera.nearPlane = 1.0f;
  camera.farPlane = 200.0f;
  return camera;
}

// Call before swap: the picture is read back from the window, and the back buffer's contents are
// not defined after swapping.
bool save(const Window& window, const std::string& path) {
  std::string error;
  if (!writePng(path, window.readPixels(), window.width(), window.height(), error)) {
    std::fprintf(stderr, "render_demo: %s\n", error.c_str());
    return false;
  }
  std::printf("wrote %s\n", path.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  WindowSettings settings;
  settings.title = "Siren Drive render demo";
  settings.offscreen = true;
  std::string prefix = "render_demo";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--window") {
      settings.offscreen = false;
    } else {
      // Anything but --window becomes the prefix, and the last one given wins.
      prefix = arg;
    }
  }
  std::string error;
  // Opened first because the renderer and UI need its GL context. Locals are destroyed in reverse
  // order, so the window also outlives both of them.
  std::unique_ptr<Window> window = Window::open(settings, error);
  if (!window) {
    std::fprintf(stderr, "render_demo: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s, %dx%d, %d samples\n", window->glDescription().c_str(), window->width(), window->height(),
              window->multisamples());
  std::unique_ptr<Renderer> renderer = Renderer::create(error);
  // Skipped when the renderer failed, so the error printed below is still the renderer's.
  std::unique_ptr<UiDraw> ui = renderer ? UiDraw::create(UiFonts{}, error) : nullptr;
  if (!renderer || !ui) {
    std::fprintf(stderr, "render_demo: %s\n", error.c_str());
    return 1;
  }
  const Street street = buildStreet();
  const Viewport full = window->fullViewport();

  renderer->beginFrame(full);
  renderer->setCamera(chaseCamera());
  submitStreet(*renderer, street);
  renderer->endFrame();
  // Printed before the map pass begins, so the figures describe the main view alone.
  std::printf("street: %d submitted, %d culled, %d draw calls, %d triangles\n", renderer->stats().submitted,
              renderer->stats().culled, renderer->drawCount(), renderer->triangleCount());
  // Leaves a margin of 20 on the right and starts below the two corner buttons, which end at 86.
  const Viewport map{full.width - 260, 100, 240, 180};
  PassOptions mapOptions;
  // With no sky drawn, the clear colour fills whatever the street leaves empty.
  mapOptions.drawSky = false;
  mapOptions.fog = false;
  mapOptions.clearColour = vec4(0.5f, 0.72f, 0.42f, 1.0f);
  renderer->beginFrame(map, mapOptions);
  renderer->setCamera(mapCamera());
  submitStreet(*renderer, street);
  renderer->endFrame();
  // The UI comes after both street passes so that it lies over them, and the frame can surround
  // the finished map.
  ui->begin(full);
  drawHud(*ui, full.width, full.height);
  drawMinimapFrame(*ui, map);
  ui->end();
  std::printf("hud: %d draw calls, %d quads\n", ui->drawCount(), ui->quadCount());
  bool ok = save(*window, prefix + "_drive.png");
  window->swap();

  // The street is drawn again in full, as the swap leaves nothing to rely on in the back buffer.
  renderer->beginFrame(full);
  renderer->setCamera(chaseCamera());
  submitStreet(*renderer, street);
  renderer->endFrame();
  ui->begin(full);
  drawMenuCard(*ui, full.width, full.height);
  ui->end();
  // save stands before && so that the second picture is written even if the first failed; either
  // failure makes the exit code 1.
  ok = save(*window, prefix + "_menu.png") && ok;
  window->swap();
  return ok ? 0 : 1;
}
