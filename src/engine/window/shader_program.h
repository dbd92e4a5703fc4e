#pragma once

#include <cstdint>
#include <string>

namespace motorcade {

// A linked OpenGL program of one vertex and one fragment shader. Compile and link errors throw
// std::runtime_error with the driver's log. Needs a current context for its whole life.
class ShaderProgram {
 public:
  ShaderProgram(const char* vertexSource, const char* fragmentSource);
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  void Use() const;
  // Location of a uniform; -1 (ignored by glUniform*) when the program has none of that name.
  [[nodiscard]] int Uniform(const char* name) const;

 private:
  uint32_t program_ = 0;
};

}  // namespace motorcade
