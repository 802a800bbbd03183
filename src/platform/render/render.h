#pragma once
// The drawing layer: one window and GL context, a 3D pass and a 2D pass over it. It knows
// nothing of the scene graph; whoever walks the scene turns each shown object into a
// plain request, so the adapter is a loop:
//
//   auto window = Window::open(settings, error);          // or settings.offscreen = true
//   auto renderer = Renderer::create(error);
//   auto ui = UiDraw::create(UiFonts{}, error);
//   ...each frame:
//   renderer->setLighting(lighting);                      // sky, sun, ambient, fog
//   renderer->beginFrame(window->fullViewport());
//   renderer->setCamera(camera);                          // position, rotation, fov, near/far
//   renderer->submit(MeshKind::Box, transform.localToWorld(), colour);
//   renderer->submitBlobShadow(groundUnderCar, radius, strength);
//   renderer->endFrame();
//   (a minimap: beginFrame(corner, options) ... endFrame() again)
//   ui->begin(window->fullViewport());  ui->drawSprite(...); ui->drawText(...);  ui->end();
//   window->readPixels() and writePng(...) for a screenshot, then window->swap().
//
// Conventions shared with the scene: right-handed, +Y up, cameras look along their -Z;
// colours are straight RGBA in 0..1; UI positions are window pixels from the top-left.
//
// Guarantees:
// - Opening never crashes: without a GL 3.3 context, Window::open returns null and says why.
// - Submissions are culled by bounding sphere and drawn instanced, one draw call per mesh
//   kind in use (plus one for all blob shadows), each instance in its own colour.
// - A frame like the previous one allocates nothing: buffers, glyphs and sprites are kept.
// - Shaders are written once and compile as GLSL 330 core and GLSL 300 es.
// - Bad input (unknown sprite names, broken UTF-8, missing fonts, bad PNG paths) is
//   reported in the debug log or an error string and skipped, never fatal.
#include "platform/render/camera.h"
#include "platform/render/lighting.h"
#include "platform/render/mesh.h"
#include "platform/render/png.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_draw.h"
#include "platform/render/window.h"
