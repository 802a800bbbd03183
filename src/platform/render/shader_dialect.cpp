/*
 * Puts the prefix of the chosen GLSL dialect in front of a shader body that both dialects share.
 */
#include "platform/render/shader_dialect.h"

namespace platform::render {

std::string shaderSource(ShaderDialect dialect, std::string_view body) {
  std::string source = dialect == ShaderDialect::Desktop330
                           ? "#version 330 core\n"
                           : "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                             "precision mediump sampler2D;\n";
  // Restarts line numbering, so line numbers in compiler messages count from the body.
  source += "#line 1\n";
  source.append(body);
  return source;
}

}  // namespace platform::render
