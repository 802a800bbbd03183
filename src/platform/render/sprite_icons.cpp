/*
 * Draws the UI's sprites as layers of signed-distance shapes and lists them by name in a table
 * that spriteRecipes hands out. Each painter fills, and where needed erases and fills again, so
 * the order of its calls decides what stays visible. A shape is evaluated during the fill or erase
 * call itself, which is why lambdas may capture a painter's local corner arrays by reference.
 */
#include "platform/render/sprite_icons.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/common.hpp>

#include "platform/render/signed_distance.h"

namespace platform::render {
namespace {

using glm::vec2;
using glm::vec4;
using namespace sdf;

constexpr float kPi = 3.14159265358979f;
const vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const vec4 kShadow{0.0f, 0.02f, 0.08f, 0.28f};
const vec4 kGoldDark{0.85f, 0.50f, 0.05f, 1.0f};
const vec4 kGold{1.0f, 0.78f, 0.16f, 1.0f};
const vec4 kGoldLight{1.0f, 0.90f, 0.45f, 1.0f};

float radians(float degrees) { return degrees * kPi / 180.0f; }
vec4 grey(float level) { return {level, level, level, 1.0f}; }

// Lighter at the top, as if lit from above: the one touch of depth the flat style allows.
SpriteCanvas::Paint verticalGradient(vec4 top, vec4 bottom, float topY, float bottomY) {
  // Captures by value, since the returned paint outlives this call's arguments. Above topY and
  // below bottomY the end colours hold; the two heights must differ. With 0.7 and -0.6, y = 0.05
  // gets an even mix.
  return [=](vec2 p) { return glm::mix(bottom, top, std::clamp((p.y - bottomY) / (topY - bottomY), 0.0f, 1.0f)); };
}

void paintPanel(SpriteCanvas& c) {
  // The shadow sits lower than the face, so it shows mainly below it. Its blur ends at -0.04 -
  // 0.86 - 0.1 = -1.0, exactly the canvas's bottom edge; moving or softening it further would clip
  // it.
  c.fillSoft([](vec2 p) { return roundedBox(p, {0.0f, -0.04f}, {0.86f, 0.86f}, 0.3f); }, kShadow, 0.1f);
  c.fill([](vec2 p) { return roundedBox(p, {0.0f, 0.03f}, {0.86f, 0.86f}, 0.3f); }, kWhite);
}

// A face standing on a darker lip; pressed, it sinks onto the lip.
void paintButton(SpriteCanvas& c, float sink, float shade) {
  // The lip's bottom stays fixed while the face moves down. Unpressed, the face ends at -0.66 and
  // shows 0.18 of lip; with a sink of 0.12 its top drops to 0.72 and its bottom to -0.72, leaving
  // 0.12 of lip.
  const float top = 0.84f - sink;
  const float faceBottom = -0.66f - sink * 0.5f;
  const float lipBottom = -0.84f;
  const auto face = [=](vec2 p) { return roundedBox(p, {0.0f, (top + faceBottom) / 2}, {0.88f, (top - faceBottom) / 2}, 0.32f); };
  const auto lip = [=](vec2 p) { return roundedBox(p, {0.0f, (top + lipBottom) / 2}, {0.88f, (top - lipBottom) / 2}, 0.32f); };
  c.fillSoft(lip, kShadow, 0.06f);
  c.fill(lip, grey(0.66f * shade));
  c.fill(face, verticalGradient(grey(shade), grey(0.88f * shade), top, faceBottom));
}

void paintButtonUp(SpriteCanvas& c) { paintButton(c, 0.0f, 1.0f); }
void paintButtonPressed(SpriteCanvas& c) { paintButton(c, 0.12f, 0.9f); }

void paintCircle(SpriteCanvas& c) {
  c.fill([](vec2 p) { return circle(p, {0, 0}, 0.9f); }, kWhite);
}

void paintLock(SpriteCanvas& c) {
  c.fill([](vec2 p) {
    // The half ring from 0 to pi is the upper half. The legs start at its two ends and run down to
    // -0.05, below the body's top at 0.12, so no gap shows between them.
    const float shackle = arc(p, {0.0f, 0.22f}, 0.36f, 0.11f, 0.0f, kPi);
    const float legs = unite(segment(p, {-0.36f, 0.22f}, {-0.36f, -0.05f}, 0.11f),
                             segment(p, {0.36f, 0.22f}, {0.36f, -0.05f}, 0.11f));
    return unite(shackle, legs);
  }, kWhite);
  c.fill([](vec2 p) { return roundedBox(p, {0.0f, -0.38f}, {0.64f, 0.5f}, 0.16f); }, kWhite);
  // The keyhole is cut last, because a later fill of the body would close it.
  c.erase([](vec2 p) { return unite(circle(p, {0.0f, -0.28f}, 0.12f), segment(p, {0.0f, -0.28f}, {0.0f, -0.58f}, 0.055f)); });
}

void paintCheck(SpriteCanvas& c) {
  c.fill([](vec2 p) {
    // Both strokes share the point (-0.2, -0.44), and their round ends make the joint smooth.
    return unite(segment(p, {-0.62f, 0.02f}, {-0.2f, -0.44f}, 0.15f), segment(p, {-0.2f, -0.44f}, {0.64f, 0.5f}, 0.15f));
  }, kWhite);
}

float starShape(vec2 p) { return star(p, {0.0f, -0.04f}, 0.84f, 0.4f, 0.07f); }

void paintStar(SpriteCanvas& c) {
  // Adding to the sample point moves the shape the other way, so this shadow lies 0.05 lower than
  // the star.
  c.fillSoft([](vec2 p) { return starShape(p + vec2(0.0f, 0.05f)); }, kShadow, 0.06f);
  c.fill(starShape, kGoldDark);
  // Adding 0.11 to a distance shrinks the shape by that much, which leaves a dark rim of the same
  // width from the layer below.
  c.fill([](vec2 p) { return starShape(p) + 0.11f; }, verticalGradient(kGoldLight, kGold, 0.7f, -0.6f));
}

void paintStarEmpty(SpriteCanvas& c) {
  // Using the same outline and rim width as the gold star keeps the two sprites aligned when one
  // replaces the other.
  c.fill(starShape, vec4(0.55f, 0.58f, 0.66f, 1.0f));
  c.fill([](vec2 p) { return starShape(p) + 0.11f; }, vec4(0.36f, 0.39f, 0.47f, 1.0f));
}

void paintPause(SpriteCanvas& c) {
  c.fill([](vec2 p) {
    return unite(roundedBox(p, {-0.3f, 0.0f}, {0.17f, 0.62f}, 0.09f), roundedBox(p, {0.3f, 0.0f}, {0.17f, 0.62f}, 0.09f));
  }, kWhite);
}

float playTriangle(vec2 p, float shiftX) {
  // The rounding of 0.1 is added outside these corners, so the tip reaches x = 0.68 before the
  // shift.
  const std::array<vec2, 3> corners = {vec2(-0.42f + shiftX, 0.58f), vec2(-0.42f + shiftX, -0.58f), vec2(0.58f + shiftX, 0.0f)};
  return polygon(p, corners, 0.1f);
}

void paintPlay(SpriteCanvas& c) {
  c.fill([](vec2 p) { return playTriangle(p, 0.04f); }, kWhite);
}

void paintNext(SpriteCanvas& c) {
  // Shifted by -0.16 the tip reaches 0.52, just inside the bar, whose left side is at 0.48, so the
  // two join.
  c.fill([](vec2 p) { return unite(playTriangle(p, -0.16f), roundedBox(p, {0.6f, 0.0f}, {0.12f, 0.66f}, 0.08f)); }, kWhite);
}

void paintRestart(SpriteCanvas& c) {
  const vec2 centre{0.0f, -0.02f};
  const float radius = 0.56f;
  const float end = radians(25.0f);  // the arrow sits where the ring stops, pointing on round
  const vec2 outward{std::cos(end), std::sin(end)};
  // This is the outward direction turned a quarter counter-clockwise: the way the ring is
  // travelling where it ends.
  const vec2 along{-outward.y, outward.x};
  const vec2 base = centre + radius * outward;
  // Two corners straddle the ring, 0.34 to either side of its centre line, and the third lies 0.42
  // ahead along its direction.
  const std::array<vec2, 3> head = {base + outward * 0.34f, base - outward * 0.34f, base + along * 0.42f};
  // Counter-clockwise from 85 to 25 degrees is a sweep of 300, which leaves a 60-degree gap at the
  // upper right, where the arrowhead points.
  c.fill([=](vec2 p) { return unite(arc(p, centre, radius, 0.13f, radians(85.0f), end), polygon(p, head, 0.04f)); }, kWhite);
}

void paintHome(SpriteCanvas& c) {
  const std::array<vec2, 3> roof = {vec2(-0.78f, 0.06f), vec2(0.78f, 0.06f), vec2(0.0f, 0.8f)};
  c.fill([&](vec2 p) {
    const float chimney = roundedBox(p, {0.46f, 0.5f}, {0.1f, 0.24f}, 0.03f);
    return unite(unite(polygon(p, roof, 0.08f), roundedBox(p, {0.0f, -0.38f}, {0.56f, 0.44f}, 0.08f)), chimney);
  }, kWhite);
  // The doorway reaches down to -0.84, past the wall's bottom at -0.82, so it is open at the
  // floor.
  c.erase([](vec2 p) { return roundedBox(p, {0.0f, -0.54f}, {0.15f, 0.3f}, 0.06f); });
}

float torsoShape(vec2 p) {
  // The second term is negative above y = -0.88, so it slices the rounded bottom of the box, which
  // reaches -0.92, into a flat edge.
  return intersect(roundedBox(p, {0.0f, -0.42f}, {0.58f, 0.5f}, 0.36f), -0.88f - p.y);
}

// A person with the belt across the chest, shoulder to hip, buckled.
void paintSeatbelt(SpriteCanvas& c) {
  c.fill([](vec2 p) { return circle(p, {0.0f, 0.6f}, 0.24f); }, kWhite);
  c.fill(torsoShape, kWhite);
  const vec2 shoulder{-0.5f, 0.02f};
  const vec2 hip{0.44f, -0.88f};
  // A strip wider than the belt is cleared first. The belt, half as wide, then leaves a gap of
  // 0.075 on either side, without which white on white would not show. Growing the torso by 0.02
  // here lets the cut take its soft edge pixels as well.
  c.erase([=](vec2 p) { return intersect(segment(p, shoulder, hip, 0.15f), torsoShape(p) - 0.02f); });
  c.fill([=](vec2 p) { return intersect(segment(p, shoulder, hip, 0.075f), torsoShape(p)); }, kWhite);
  // The belt falls at about 44 degrees, so turning the sample point by that angle lays the
  // buckle's long side along it. Clearing 0.05 more than the buckle on every side sets it apart
  // from the belt.
  c.erase([](vec2 p) { return roundedBox(sdf::rotate(p - vec2(0.17f, -0.6f), radians(44.0f)), {0, 0}, {0.2f, 0.14f}, 0.05f); });
  c.fill([](vec2 p) { return roundedBox(sdf::rotate(p - vec2(0.17f, -0.6f), radians(44.0f)), {0, 0}, {0.15f, 0.09f}, 0.03f); },
         kWhite);
}

void paintWheel(SpriteCanvas& c) {
  c.fill([](vec2 p) {
    const float rim = ring(p, {0, 0}, 0.76f, 0.13f);
    const float hub = circle(p, {0.0f, -0.04f}, 0.24f);
    // The spokes run from the hub to the left, right and bottom, ending inside the rim, which
    // covers radii 0.63 to 0.89.
    const float spokes = unite(unite(segment(p, {-0.7f, 0.02f}, {0.7f, 0.02f}, 0.1f), segment(p, {0.0f, -0.04f}, {0.0f, -0.72f}, 0.1f)),
                               hub);
    return unite(rim, spokes);
  }, kWhite);
  // The hole in the hub comes after the fill, since the hub and spokes cover its place.
  c.erase([](vec2 p) { return circle(p, {0.0f, -0.04f}, 0.09f); });
}

// A ribbed pad; `ribs` grooves across it.
void paintPad(SpriteCanvas& c, vec2 centre, vec2 halfSize, int ribs) {
  c.fill([=](vec2 p) { return roundedBox(p, centre, halfSize, 0.18f); }, kWhite);
  // Dividing by ribs + 1 leaves equal steps at both ends as well as between grooves. For the
  // brake, 2 * 0.5 / 4 = 0.25 puts three grooves at y = -0.25, 0 and 0.25.
  const float spacing = 2.0f * halfSize.y / float(ribs + 1);
  c.erase([=](vec2 p) {
    // Starts far outside any shape, so the first groove replaces it and zero ribs would erase
    // nothing.
    float cut = 1e9f;
    for (int i = 0; i < ribs; ++i) {
      const float y = centre.y - halfSize.y + spacing * float(i + 1);
      // The grooves stop short of the sides: 0.2 less the round end of 0.06 leaves 0.14 of solid
      // pad there.
      cut = unite(cut, segment(p, {centre.x - halfSize.x + 0.2f, y}, {centre.x + halfSize.x - 0.2f, y}, 0.06f));
    }
    return cut;
  });
}

// The gas pedal is a tall plate hinged at the floor.
void paintGas(SpriteCanvas& c) {
  paintPad(c, {0.0f, 0.1f}, {0.4f, 0.76f}, 4);
  c.fill([](vec2 p) { return roundedBox(p, {0.0f, -0.84f}, {0.52f, 0.09f}, 0.06f); }, kWhite);
}

// The brake pedal is the wide one.
void paintBrake(SpriteCanvas& c) { paintPad(c, {0.0f, 0.0f}, {0.8f, 0.5f}, 3); }

// An arrow pointing along +x, turned to face `degrees`.
void paintArrow(SpriteCanvas& c, float degrees) {
  const std::array<vec2, 3> head = {vec2(0.02f, 0.56f), vec2(0.02f, -0.56f), vec2(0.7f, 0.0f)};
  const float turn = radians(degrees);
  c.fill([=](vec2 p) {
    // Turning the sample point backwards turns the drawn arrow forwards. At 90 degrees the point
    // (0, 0.7) maps to (0.7, 0), the arrow's tip, so the arrow points up.
    const vec2 q = sdf::rotate(p, -turn);
    return unite(segment(q, {-0.64f, 0.0f}, {0.1f, 0.0f}, 0.15f), polygon(q, head, 0.06f));
  }, kWhite);
}

void paintArrowLeft(SpriteCanvas& c) { paintArrow(c, 180.0f); }
void paintArrowRight(SpriteCanvas& c) { paintArrow(c, 0.0f); }
void paintArrowUp(SpriteCanvas& c) { paintArrow(c, 90.0f); }
void paintArrowDown(SpriteCanvas& c) { paintArrow(c, -90.0f); }

// The touch-buttons scheme: a left and a right arrow side by side.
void paintArrows(SpriteCanvas& c) {
  const std::array<vec2, 3> leftHead = {vec2(-0.9f, 0.0f), vec2(-0.4f, 0.46f), vec2(-0.4f, -0.46f)};
  const std::array<vec2, 3> rightHead = {vec2(0.9f, 0.0f), vec2(0.4f, 0.46f), vec2(0.4f, -0.46f)};
  c.fill([&](vec2 p) {
    return unite(unite(polygon(p, leftHead, 0.05f), polygon(p, rightHead, 0.05f)),
                 unite(segment(p, {-0.46f, 0.0f}, {-0.12f, 0.0f}, 0.13f), segment(p, {0.12f, 0.0f}, {0.46f, 0.0f}, 0.13f)));
  }, kWhite);
}

// The tilt scheme: a phone leaning to one side between two curved arrows of the swing.
void paintTilt(SpriteCanvas& c) {
  const float lean = radians(-22.0f);
  // Rotating the sample point by -22 degrees draws the phone leaning 22 degrees counter-clockwise,
  // to the left.
  c.fill([=](vec2 p) { return roundedBox(sdf::rotate(p, lean), {0.0f, 0.0f}, {0.26f, 0.46f}, 0.08f); }, kWhite);
  // The screen has to use the same rotation as the body. Its centre is 0.04 higher, which leaves a
  // border of 0.10 at the top and 0.18 at the bottom.
  c.erase([=](vec2 p) { return roundedBox(sdf::rotate(p, lean), {0.0f, 0.04f}, {0.17f, 0.32f}, 0.03f); });
  const std::array<vec2, 3> leftTip = {vec2(-0.86f, 0.02f), vec2(-0.56f, 0.02f), vec2(-0.72f, -0.28f)};
  const std::array<vec2, 3> rightTip = {vec2(0.56f, 0.02f), vec2(0.86f, 0.02f), vec2(0.72f, -0.28f)};
  c.fill([&](vec2 p) {
    // The two arcs mirror each other about 90 degrees, with 20 degrees between their centre lines
    // at the top. The tips sit at their lower ends, pointing down.
    const float swing = unite(arc(p, {0.0f, -0.1f}, 0.72f, 0.07f, radians(100.0f), radians(165.0f)),
                              arc(p, {0.0f, -0.1f}, 0.72f, 0.07f, radians(15.0f), radians(80.0f)));
    return unite(swing, unite(polygon(p, leftTip, 0.02f), polygon(p, rightTip, 0.02f)));
  }, kWhite);
}

void paintMap(SpriteCanvas& c) {
  // Three folded panels, the middle one in the shade of its folds.
  const std::array<vec2, 4> left = {vec2(-0.84f, 0.62f), vec2(-0.3f, 0.76f), vec2(-0.3f, -0.6f), vec2(-0.84f, -0.74f)};
  const std::array<vec2, 4> middle = {vec2(-0.26f, 0.76f), vec2(0.26f, 0.62f), vec2(0.26f, -0.74f), vec2(-0.26f, -0.6f)};
  const std::array<vec2, 4> right = {vec2(0.3f, 0.62f), vec2(0.84f, 0.76f), vec2(0.84f, -0.6f), vec2(0.3f, -0.74f)};
  c.fill([&](vec2 p) { return unite(polygon(p, left, 0.04f), polygon(p, right, 0.04f)); }, kWhite);
  // The rounding of 0.04 makes neighbouring panels overlap, from -0.30 to -0.26 on the left, so no
  // gap shows; drawn second, the grey panel wins there.
  c.fill([&](vec2 p) { return polygon(p, middle, 0.04f); }, grey(0.8f));
  // A location pin on the right-hand panel.
  const std::array<vec2, 3> pinTip = {vec2(0.4f, 0.2f), vec2(0.72f, 0.2f), vec2(0.56f, -0.22f)};
  // Subtracting 0.05 grows the cut beyond the pin, so a clear outline separates the white pin from
  // the white panel.
  c.erase([&](vec2 p) { return unite(circle(p, {0.56f, 0.24f}, 0.2f), polygon(p, pinTip, 0.0f)) - 0.05f; });
  // The small circle is left out of the fill rather than erased afterwards; the panel beneath is
  // already gone, so the hole is transparent.
  c.fill([&](vec2 p) { return subtract(unite(circle(p, {0.56f, 0.24f}, 0.18f), polygon(p, pinTip, 0.0f)), circle(p, {0.56f, 0.25f}, 0.07f)); },
         vec4(1.0f, 1.0f, 1.0f, 1.0f));
}

void paintGear(SpriteCanvas& c) {
  c.fill([](vec2 p) {
    float gear = circle(p, {0, 0}, 0.6f);
    for (int tooth = 0; tooth < 8; ++tooth) {
      // One upright tooth is tested in eight rotated frames, 45 degrees apart. It spans y from 0.5
      // to 0.9 and so overlaps the disc of radius 0.6.
      const vec2 q = sdf::rotate(p, -radians(45.0f * float(tooth)));
      gear = unite(gear, roundedBox(q, {0.0f, 0.7f}, {0.15f, 0.2f}, 0.05f));
    }
    return gear;
  }, kWhite);
  c.erase([](vec2 p) { return circle(p, {0, 0}, 0.25f); });
}

void paintSound(SpriteCanvas& c) {
  const std::array<vec2, 4> cone = {vec2(-0.5f, 0.24f), vec2(-0.1f, 0.6f), vec2(-0.1f, -0.6f), vec2(-0.5f, -0.24f)};
  c.fill([&](vec2 p) { return unite(polygon(p, cone, 0.05f), roundedBox(p, {-0.6f, 0.0f}, {0.18f, 0.25f}, 0.06f)); }, kWhite);
  c.fill([](vec2 p) {
    // Negative start angles are fine, because arc measures the sweep from its start: -48 to 48
    // spans 96 degrees, and a point at -10 lies 38 into it.
    return unite(arc(p, {-0.1f, 0.0f}, 0.38f, 0.08f, radians(-48.0f), radians(48.0f)),
                 arc(p, {-0.1f, 0.0f}, 0.68f, 0.08f, radians(-48.0f), radians(48.0f)));
  }, kWhite);
}

void paintClose(SpriteCanvas& c) {
  c.fill([](vec2 p) {
    return unite(segment(p, {-0.54f, -0.54f}, {0.54f, 0.54f}, 0.15f), segment(p, {-0.54f, 0.54f}, {0.54f, -0.54f}, 0.15f));
  }, kWhite);
}

void paintCoin(SpriteCanvas& c) {
  c.fillSoft([](vec2 p) { return circle(p, {0.0f, -0.05f}, 0.86f); }, kShadow, 0.06f);
  c.fill([](vec2 p) { return circle(p, {0.0f, 0.0f}, 0.88f); }, kGoldDark);
  // The face is raised by 0.03, so the dark rim is 0.15 thick at the bottom and 0.09 at the top,
  // which makes the coin look solid.
  c.fill([](vec2 p) { return circle(p, {0.0f, 0.03f}, 0.76f); }, verticalGradient(kGoldLight, kGold, 0.7f, -0.7f));
  c.fill([](vec2 p) { return ring(p, {0.0f, 0.03f}, 0.6f, 0.035f); }, kGoldDark);
  c.fill([](vec2 p) { return star(p, {0.0f, 0.0f}, 0.38f, 0.17f, 0.03f); }, kGoldDark);
}

void paintTrophy(SpriteCanvas& c) {
  const auto cup = [](vec2 p) {
    const float bowl = unite(roundedBox(p, {0.0f, 0.56f}, {0.5f, 0.26f}, 0.04f), circle(p, {0.0f, 0.32f}, 0.5f));
    return intersect(bowl, p.y - 0.82f);
  };
  const auto handles = [](vec2 p) {
    return unite(ring(p, {-0.5f, 0.46f}, 0.24f, 0.075f), ring(p, {0.5f, 0.46f}, 0.24f, 0.075f));
  };
  const auto stand = [](vec2 p) {
    const float stem = roundedBox(p, {0.0f, -0.3f}, {0.1f, 0.24f}, 0.02f);
    const float plinth = roundedBox(p, {0.0f, -0.72f}, {0.42f, 0.13f}, 0.06f);
    return unite(unite(stem, plinth), roundedBox(p, {0.0f, -0.52f}, {0.24f, 0.07f}, 0.03f));
  };
  // Handles and stand go first so that the cup hides their inner parts: the inner side of each
  // ring, and the stem's top at -0.06, above the bowl's bottom at -0.18.
  c.fill(handles, kGoldDark);
  c.fill(stand, kGoldDark);
  c.fill(cup, verticalGradient(kGoldLight, kGold, 0.8f, -0.2f));
  c.fill([](vec2 p) { return star(p, {0.0f, 0.46f}, 0.22f, 0.1f, 0.02f); }, kGoldDark);
}

void paintCar(SpriteCanvas& c) {
  const std::array<vec2, 4> cabin = {vec2(-0.52f, 0.06f), vec2(0.5f, 0.06f), vec2(0.26f, 0.5f), vec2(-0.3f, 0.5f)};
  const std::array<vec2, 4> window = {vec2(-0.4f, 0.12f), vec2(0.36f, 0.12f), vec2(0.2f, 0.4f), vec2(-0.25f, 0.4f)};
  c.fill([&](vec2 p) { return unite(polygon(p, cabin, 0.08f), roundedBox(p, {0.0f, -0.14f}, {0.9f, 0.25f}, 0.16f)); }, kWhite);
  // The window and wheel arches are cut out of the finished body before the pillar and wheels are
  // added. Arches of radius 0.27 around wheels of 0.19 leave a clear ring of 0.08.
  c.erase([&](vec2 p) {
    return unite(polygon(p, window, 0.02f), unite(circle(p, {-0.5f, -0.4f}, 0.27f), circle(p, {0.5f, -0.4f}, 0.27f)));
  });
  // The pillar runs from 0.10 to 0.42, the full height of the rounded window, and splits it in
  // two.
  c.fill([](vec2 p) { return roundedBox(p, {-0.03f, 0.26f}, {0.04f, 0.16f}, 0.0f); }, kWhite);
  c.fill([](vec2 p) { return unite(circle(p, {-0.5f, -0.4f}, 0.19f), circle(p, {0.5f, -0.4f}, 0.19f)); }, kWhite);
}

void paintCone(SpriteCanvas& c) {
  const vec4 orange{1.0f, 0.45f, 0.08f, 1.0f};
  const std::array<vec2, 4> body = {vec2(-0.44f, -0.66f), vec2(0.44f, -0.66f), vec2(0.1f, 0.84f), vec2(-0.1f, 0.84f)};
  const auto bodyShape = [&](vec2 p) { return polygon(p, body, 0.05f); };
  c.fill([](vec2 p) { return roundedBox(p, {0.0f, -0.76f}, {0.76f, 0.1f}, 0.06f); }, vec4(0.86f, 0.33f, 0.04f, 1.0f));
  c.fill(bodyShape, orange);
  c.fill([&](vec2 p) {
    // Each term is a horizontal stripe of unlimited width, one from 0.11 to 0.33 and one from
    // -0.42 to -0.18. Intersecting with the body trims them to its sloping sides.
    const float bands = unite(std::abs(p.y - 0.22f) - 0.11f, std::abs(p.y + 0.3f) - 0.12f);
    return intersect(bodyShape(p), bands);
  }, kWhite);
}

// Insets are in shape units from the sprite's edge; the atlas halves them, so 0.46 becomes 0.23 of
// the sprite. At the panel's left and right, the margin of 0.14 plus the corner radius of 0.3 is
// 0.44, so the inset takes in the whole curve.
constexpr float kPanelInset = 0.46f;
constexpr float kButtonInset = 0.5f;

// The array size has to change with the list: a row too many does not compile, while a row too few
// leaves a default entry that the atlas would still try to paint. Names are the lookup keys and
// should be unique.
const std::array<SpriteRecipe, 31> kRecipes = {{
    {"arrow_down", paintArrowDown},
    {"arrow_left", paintArrowLeft},
    {"arrow_right", paintArrowRight},
    {"arrow_up", paintArrowUp},
    {"arrows", paintArrows},
    {"brake", paintBrake},
    {"button", paintButtonUp, kButtonInset},
    {"button_pressed", paintButtonPressed, kButtonInset},
    {"car", paintCar},
    {"check", paintCheck},
    {"circle", paintCircle},
    {"close", paintClose},
    {"coin", paintCoin},
    {"cone", paintCone},
    {"gas", paintGas},
    {"gear", paintGear},
    {"home", paintHome},
    {"lock", paintLock},
    {"map", paintMap},
    {"next", paintNext},
    {"panel", paintPanel, kPanelInset},
    {"pause", paintPause},
    {"play", paintPlay},
    {"restart", paintRestart},
    {"seatbelt", paintSeatbelt},
    {"sound", paintSound},
    {"tilt", paintTilt},
    {"star", paintStar},
    {"star_empty", paintStarEmpty},
    {"trophy", paintTrophy},
    {"wheel", paintWheel},
}};

}  // namespace

// The span only views the table, which lives as long as the program.
std::span<const SpriteRecipe> spriteRecipes() { return kRecipes; }

}  // namespace platform::render
