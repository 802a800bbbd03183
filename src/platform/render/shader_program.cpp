/*
 * Compiles a vertex and a fragment body in the chosen dialect, links them and keeps the linked
 * program for use. A step that fails puts the driver's log into the caller's error text and frees
 * the GL objects made so far. The GL calls, the destructor's included, need a current context.
 */
#include "platform/render/shader_program.h"

#include <epoxy/gl.h>

#include <vector>

namespace platform::render {
namespace {

std::string shaderLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // The reported length counts the closing zero; with no log, one zero byte still gives a valid
  // empty string.
  std::vector<char> text(std::size_t(length > 0 ? length : 1), '\0');
  glGetShaderInfoLog(shader, GLsizei(text.size()), nullptr, text.data());
  return text.data();
}

std::string programLog(GLuint program) {
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> text(std::size_t(length > 0 ? length : 1), '\0');
  glGetProgramInfoLog(program, GLsizei(text.size()), nullptr, text.data());
  return text.data();
}

GLuint compile(GLenum stage, const std::string& source, std::string& log) {
  const GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  // The log has to be read before the shader is deleted; 0 then tells build that this stage
  // failed.
  log = shaderLog(shader);
  glDeleteShader(shader);
  return 0;
}

const char* dialectName(ShaderDialect dialect) {
  return dialect == ShaderDialect::Desktop330 ? "GLSL 330 core" : "GLSL 300 es";
}

}  // namespace

ShaderProgram::~ShaderProgram() {
  if (program_ != 0) glDeleteProgram(program_);
}

bool ShaderProgram::build(std::string_view name, ShaderDialect dialect, std::string_view vertexBody,
                          std::string_view fragmentBody, std::string& error) {
  const std::string where = std::string("shader '") + std::string(name) + "' (" + dialectName(dialect) + ")";
  std::string log;
  const GLuint vertex = compile(GL_VERTEX_SHADER, shaderSource(dialect, vertexBody), log);
  if (vertex == 0) {
    error = where + ", vertex stage: " + log;
    return false;
  }
  const GLuint fragment = compile(GL_FRAGMENT_SHADER, shaderSource(dialect, fragmentBody), log);
  if (fragment == 0) {
    glDeleteShader(vertex);
    error = where + ", fragment stage: " + log;
    return false;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // After linking, the stages are only marked for deletion here; GL frees them with the program
  // they are attached to.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    error = where + ", link: " + programLog(program);
    glDeleteProgram(program);
    return false;
  }
  // The old program goes only once the new one has linked, so a failed rebuild leaves the previous
  // one usable.
  if (program_ != 0) glDeleteProgram(program_);
  program_ = program;
  return true;
}

// Gives -1 for a name that is not an active uniform. Locations belong to one linked program, so
// look them up again after a rebuild.
int ShaderProgram::uniform(const char* name) const { return glGetUniformLocation(program_, name); }

void ShaderProgram::use() const { glUseProgram(program_); }

}  // namespace platform::render
