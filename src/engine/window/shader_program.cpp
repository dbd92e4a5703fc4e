/*
 * Builds an OpenGL program from two source strings and turns driver errors into exceptions. The
 * constructor sends each stage through Compile, which first adapts the source with ForThisContext,
 * then links the two; InfoLog supplies the message for either kind of failure. A failing stage or
 * link deletes its GL objects before throwing, because the destructor does not run when the
 * constructor throws.
 */
#include "engine/window/shader_program.h"

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/window/gl.h"

namespace motorcade {
namespace {

std::string InfoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  if (isProgram) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  // The reported length counts the terminating null and is 0 when there is no log; one character
  // is kept so the buffer is never empty.
  std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  if (isProgram) {
    glGetProgramInfoLog(object, length, nullptr, log.data());
  } else {
    glGetShaderInfoLog(object, length, nullptr, log.data());
  }
  return log;
}

// The shaders are written for OpenGL 3.3 core; OpenGL ES 3.0 takes them with its own version
// line and a default precision for floats.
std::string ForThisContext(const char* source) {
  constexpr std::string_view kWritten = "#version 330 core";
  std::string text(source);
  // Only a source that starts with the written version line is changed, and only when the
  // context's line differs.
  if (text.starts_with(kWritten) && std::string_view(kShaderVersionLine) != kWritten) {
    text.replace(
        0, kWritten.size(),
        std::string(kShaderVersionLine) + "\nprecision highp float;\nprecision highp int;");
  }
  return text;
}

GLuint Compile(GLenum kind, const char* written) {
  const std::string text = ForThisContext(written);
  const char* source = text.c_str();
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    const std::string log = InfoLog(shader, false);
    glDeleteShader(shader);
    throw std::runtime_error(std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                             " shader does not compile: " + log);
  }
  return shader;
}

}  // namespace

ShaderProgram::ShaderProgram(const char* vertexSource, const char* fragmentSource) {
  const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource);
  GLuint fragment = 0;
  // The vertex shader is a bare handle, so it has to be deleted by hand if the fragment stage
  // throws.
  try {
    fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource);
  } catch (...) {
    glDeleteShader(vertex);
    throw;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vertex);
  glAttachShader(program_, fragment);
  glLinkProgram(program_);
  // Deleting an attached shader only marks it; GL frees it together with the program.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    const std::string log = InfoLog(program_, true);
    glDeleteProgram(program_);
    throw std::runtime_error("shader program does not link: " + log);
  }
}

ShaderProgram::~ShaderProgram() {
  glDeleteProgram(program_);
}

void ShaderProgram::Use() const {
  glUseProgram(program_);
}

int ShaderProgram::Uniform(const char* name) const {
  return glGetUniformLocation(program_, name);
}

}  // namespace motorcade
