// Checks a screenshot of assets/scenes/present_test.json (or, with "sandbox", of the sandbox
// scene seen from its follow camera): not blank, and each thing of the scene where it
// should be. Usage: present_check FILE.png [sandbox]; exits 0 when every check passes.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "platform/render/png.h"

namespace {

using platform::render::PngImage;

struct Pixel {
  int r, g, b;
};

Pixel at(const PngImage& image, float fx, float fy) {
  const int x = int(fx * float(image.width));
  const int y = int(fy * float(image.height));
  const std::size_t i = (std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 4;
  return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
}

int failures = 0;

void check(bool ok, const char* what, Pixel p) {
  if (ok) return;
  ++failures;
  std::printf("FAIL: %s (found rgb %d %d %d)\n", what, p.r, p.g, p.b);
}

bool redDominant(Pixel p) { return p.r > p.g + 80 && p.r > p.b + 80; }
bool greenDominant(Pixel p) { return p.g > p.r + 30 && p.g > p.b + 30; }
bool skyBlue(Pixel p) { return p.b > p.r + 20 && p.b > 150; }
bool near(Pixel p, int r, int g, int b, int tolerance) {
  return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

// Pixels of the region (fractions of the picture) that pass `test`.
template <class Test>
int countIn(const PngImage& image, float x0, float y0, float x1, float y1, Test test) {
  int count = 0;
  for (int y = int(y0 * float(image.height)); y < int(y1 * float(image.height)); ++y) {
    for (int x = int(x0 * float(image.width)); x < int(x1 * float(image.width)); ++x) {
      const std::size_t i = (std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 4;
      if (test(Pixel{image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]})) ++count;
    }
  }
  return count;
}

int distinctColours(const PngImage& image) {
  std::set<int> colours;
  for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4 * 97) {
    colours.insert((image.rgba[i] >> 4) << 8 | (image.rgba[i + 1] >> 4) << 4 | (image.rgba[i + 2] >> 4));
  }
  return int(colours.size());
}

}  // namespace

// The sandbox at rest: the red player's car straight ahead of the follow camera, on the
// road, with grass beside it and sky above.
void checkSandbox(const PngImage& image) {
  const int red = countIn(image, 0.45f, 0.48f, 0.55f, 0.62f, redDominant);
  const int area = int(0.1f * float(image.width) * 0.14f * float(image.height));
  check(red > area / 2, "the red car straight ahead of the camera", at(image, 0.5f, 0.55f));
  check(skyBlue(at(image, 0.5f, 0.03f)), "sky at the top", at(image, 0.5f, 0.03f));
  check(greenDominant(at(image, 0.1f, 0.32f)), "grass left of the road", at(image, 0.1f, 0.32f));
  check(!redDominant(at(image, 0.5f, 0.3f)), "no red on the road ahead of the car", at(image, 0.5f, 0.3f));
}

int main(int argc, char** argv) {
  if (argc != 2 && !(argc == 3 && std::string(argv[2]) == "sandbox")) {
    std::fprintf(stderr, "usage: present_check FILE.png [sandbox]\n");
    return 2;
  }
  PngImage image;
  std::string error;
  if (!platform::render::readPng(argv[1], image, error)) {
    std::printf("FAIL: %s\n", error.c_str());
    return 1;
  }
  if (image.width < 320 || image.height < 180) {
    std::printf("FAIL: the picture is only %dx%d\n", image.width, image.height);
    return 1;
  }
  std::printf("%s: %dx%d, %d colours\n", argv[1], image.width, image.height, distinctColours(image));
  check(distinctColours(image) >= 6, "a picture of several colours, not a blank", at(image, 0.5f, 0.5f));
  if (argc == 3) {
    checkSandbox(image);
    if (failures > 0) {
      std::printf("%d check(s) failed\n", failures);
      return 1;
    }
    std::printf("all checks passed\n");
    return 0;
  }

  check(skyBlue(at(image, 0.08f, 0.08f)), "sky at the top left", at(image, 0.08f, 0.08f));
  check(greenDominant(at(image, 0.5f, 0.9f)), "ground at the bottom", at(image, 0.5f, 0.9f));
  check(redDominant(at(image, 0.5f, 0.47f)), "the red box straight ahead, in the middle", at(image, 0.5f, 0.47f));
  check(!redDominant(at(image, 0.3f, 0.6f)), "no red away from the box", at(image, 0.3f, 0.6f));
  // The lamp is unlit: its own colour exactly, (1, 0.9, 0.5).
  check(near(at(image, 0.318f, 0.46f), 255, 230, 128, 4), "the unlit lamp in its own colour", at(image, 0.318f, 0.46f));

  // The minimap in the top-right corner (origin 0.76, 0.66 from the bottom-left, 0.22 by 0.3),
  // looking down at the box from above.
  check(redDominant(at(image, 0.87f, 0.19f)), "the box in the middle of the minimap", at(image, 0.87f, 0.19f));
  check(greenDominant(at(image, 0.78f, 0.3f)), "the ground seen from above in the minimap", at(image, 0.78f, 0.3f));
  check(skyBlue(at(image, 0.72f, 0.19f)), "sky beside the minimap", at(image, 0.72f, 0.19f));

  // The label's strip: dark, with white text on it.
  const int white = countIn(image, 0.34f, 0.02f, 0.66f, 0.1f, [](Pixel p) { return near(p, 255, 255, 255, 30); });
  const int dark = countIn(image, 0.34f, 0.02f, 0.66f, 0.1f, [](Pixel p) { return p.r < 60 && p.g < 60 && p.b < 80; });
  const int area = int(0.32f * float(image.width) * 0.08f * float(image.height));
  check(white > area / 20, "white text in the label's strip", at(image, 0.5f, 0.06f));
  check(dark > area / 3, "the dark strip behind the label", at(image, 0.36f, 0.06f));

  if (failures > 0) {
    std::printf("%d check(s) failed\n", failures);
    return 1;
  }
  std::printf("all checks passed\n");
  return 0;
}
