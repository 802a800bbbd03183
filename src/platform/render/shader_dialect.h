#pragma once
// Every shader is written once, without a #version line, and compiled with the prefix of
// the GL it runs on: desktop GL 3.3 core now, OpenGL ES 3.0 on phones later.
#include <string>
#include <string_view>

namespace platform::render {

enum class ShaderDialect { Desktop330, Es300 };

// The version line and, for ES, default precisions, followed by the shared body.
std::string shaderSource(ShaderDialect dialect, std::string_view body);

}  // namespace platform::render
