/*
 * Copies a mesh into static GL buffers and records the vertex layout in a vertex array.
 * uploadMesh() enables the instance slots but gives them no buffer, so bindInstances() has to come
 * before a draw; it leaves the vertex array bound. GpuMesh frees nothing by itself: its owner
 * calls releaseMesh() while the context is current.
 */
#include "platform/render/gpu_mesh.h"

#include <epoxy/gl.h>

#include "platform/render/scene_shaders.h"

namespace platform::render {
namespace {

using namespace scene_shaders;

const void* byteOffset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

void enableInstanceAttributes() {
  for (unsigned slot = kModelSlot; slot <= kColourSlot; ++slot) {
    glEnableVertexAttribArray(slot);
    // A divisor of 1 advances the attribute once per instance instead of once per vertex.
    glVertexAttribDivisor(slot, 1);
  }
}

}  // namespace

GpuMesh uploadMesh(const MeshData& data) {
  GpuMesh mesh;
  mesh.indexCount = int(data.indices.size());
  mesh.boundingRadius = data.boundingRadius;
  glGenVertexArrays(1, &mesh.vertexArray);
  glGenBuffers(1, &mesh.vertexBuffer);
  glGenBuffers(1, &mesh.indexBuffer);
  glBindVertexArray(mesh.vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(kPositionSlot);
  glVertexAttribPointer(kPositionSlot, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        byteOffset(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(kNormalSlot);
  glVertexAttribPointer(kNormalSlot, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), byteOffset(offsetof(MeshVertex, normal)));
  // The vertex array remembers the index buffer, so this binding must happen while the array is
  // bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(std::uint16_t)), data.indices.data(),
               GL_STATIC_DRAW);
  enableInstanceAttributes();
  glBindVertexArray(0);
  return mesh;
}

void releaseMesh(GpuMesh& mesh) {
  glDeleteVertexArrays(1, &mesh.vertexArray);
  glDeleteBuffers(1, &mesh.vertexBuffer);
  glDeleteBuffers(1, &mesh.indexBuffer);
  // A repeated release then passes zeros, which GL ignores.
  mesh = GpuMesh{};
}

void bindInstances(const GpuMesh& mesh, unsigned int instanceBuffer, std::size_t offset, std::size_t stride) {
  // Per instance: model matrix (4 columns), normal matrix (3 columns), colour; all vec4.
  glBindVertexArray(mesh.vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  const std::size_t column = sizeof(float) * 4;
  for (unsigned slot = kModelSlot; slot <= kColourSlot; ++slot) {
    // Each call captures the buffer bound above. The third column starts 2 * 16 = 32 bytes after
    // the offset.
    glVertexAttribPointer(slot, 4, GL_FLOAT, GL_FALSE, GLsizei(stride), byteOffset(offset + (slot - kModelSlot) * column));
  }
}

}  // namespace platform::render
