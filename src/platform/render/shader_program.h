#pragma once
// A linked vertex + fragment program. Used inside this library only; GL names stay
// plain integers so no GL header leaks to the game.
#include <string>
#include <string_view>

#include "platform/render/shader_dialect.h"

namespace platform::render {

class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // False with `error` holding the compiler's log and which shader (by `name`) failed.
  bool build(std::string_view name, ShaderDialect dialect, std::string_view vertexBody,
             std::string_view fragmentBody, std::string& error);

  unsigned int id() const { return program_; }
  int uniform(const char* name) const;
  void use() const;

 private:
  unsigned int program_ = 0;
};

}  // namespace platform::render
