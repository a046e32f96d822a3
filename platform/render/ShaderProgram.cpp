/*
 * Turns a vertex and a fragment source into one linked GL program, logging the driver's message
 * when a step fails. Build resets the held program first and stores the new one only after a good
 * link, so a failed rebuild does not fall back to the earlier program.
 */
#include "platform/render/ShaderProgram.h"

#include <vector>

#include "platform/core/Log.h"
#include "platform/render/GL.h"

namespace platform {
namespace {

GLHandle Compile(GLenum stage, const std::string& source, const std::string& name) {
  GLHandle shader = GLHandle::Adopt(GLObjectKind::Shader, glCreateShader(stage));
  if (!shader) return shader;
  const char* text = source.c_str();
  glShaderSource(shader.get(), 1, &text, nullptr);
  glCompileShader(shader.get());
  GLint ok = 0;
  glGetShaderiv(shader.get(), GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(shader.get(), GL_INFO_LOG_LENGTH, &len);
    // At least one byte, zero-filled, so a reported length of 0 still gives an empty string to
    // log.
    std::vector<char> log(static_cast<size_t>(std::max(len, 1)));
    glGetShaderInfoLog(shader.get(), len, nullptr, log.data());
    Log::Error("The " + name + (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
               " shader did not compile: " + std::string(log.data()));
    return {};
  }
  return shader;
}

}  // namespace

bool ShaderProgram::Build(const std::string& name, const std::string& vs, const std::string& fs) {
  program_.Reset();
  GLHandle v = Compile(GL_VERTEX_SHADER, vs, name);
  GLHandle f = Compile(GL_FRAGMENT_SHADER, fs, name);
  // Tested only after both stages have compiled, so one call logs the errors of both.
  if (!v || !f) return false;
  GLHandle p = GLHandle::Create(GLObjectKind::Program);
  if (!p) return false;
  glAttachShader(p.get(), v.get());
  glAttachShader(p.get(), f.get());
  glLinkProgram(p.get());
  // A linked program no longer needs its shaders, and GL keeps a deleted shader alive while it is
  // still attached.
  glDetachShader(p.get(), v.get());
  glDetachShader(p.get(), f.get());
  GLint ok = 0;
  glGetProgramiv(p.get(), GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p.get(), GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(static_cast<size_t>(std::max(len, 1)));
    glGetProgramInfoLog(p.get(), len, nullptr, log.data());
    Log::Error("The " + name + " shader program did not link: " + std::string(log.data()));
    return false;
  }
  program_ = std::move(p);
  return true;
}

void ShaderProgram::Use() const { glUseProgram(program_.get()); }

int ShaderProgram::Location(const char* uniform) const { return glGetUniformLocation(program_.get(), uniform); }

}  // namespace platform
