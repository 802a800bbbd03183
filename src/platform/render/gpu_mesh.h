#pragma once
// A mesh uploaded once into GL buffers, with a vertex array that also takes per-instance
// attributes from whichever instance buffer a draw points it at.
#include <cstddef>

#include "platform/render/mesh.h"

namespace platform::render {

struct GpuMesh {
  unsigned int vertexArray = 0;
  unsigned int vertexBuffer = 0;
  unsigned int indexBuffer = 0;
  int indexCount = 0;
  float boundingRadius = 0.0f;

  int triangleCount() const { return indexCount / 3; }
};

GpuMesh uploadMesh(const MeshData& data);
void releaseMesh(GpuMesh& mesh);

// Points the mesh's instance attributes at `instanceBuffer`, starting `byteOffset` in.
// The layout is that of MeshInstance in renderer.cpp (stride given by the caller).
void bindInstances(const GpuMesh& mesh, unsigned int instanceBuffer, std::size_t byteOffset, std::size_t stride);

}  // namespace platform::render
