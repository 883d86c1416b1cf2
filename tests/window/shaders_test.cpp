// Every shader of the renderer compiles as GLSL 3.30 core and as OpenGL ES 3.00, the level
// phones have. A desktop context compiles ES 3.00 shaders when it has ES 3 compatibility
// (OpenGL 4.3 and later, Mesa's software renderer included).

#include <cstring>

#include "WindowFixture.h"
#include "engine/platform/gl/GlApi.h"
#include "engine/platform/gl/GlResources.h"
#include "engine/platform/gl/PostPass.h"
#include "engine/platform/gl/ScenePass.h"
#include "engine/platform/gl/UiPass.h"

namespace dm::test {
namespace {

bool HasExtension(const char* name) {
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i)
    if (std::strcmp(reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i))), name) == 0)
      return true;
  return false;
}

TEST_F(WindowTest, EveryShaderCompilesForDesktopsAndPhones) {
  for (ShaderDialect dialect : {ShaderDialect::Desktop330, ShaderDialect::Es300}) {
    if (dialect == ShaderDialect::Es300 && !HasExtension("GL_ARB_ES3_compatibility")) {
      GTEST_SKIP() << "this OpenGL cannot compile OpenGL ES 3.00 shaders";
    }
    SCOPED_TRACE(dialect == ShaderDialect::Es300 ? "ES 3.00" : "GLSL 3.30");
    GlResources resources(world.assetsDir(), world.log());
    EXPECT_EQ(ScenePass(resources, dialect).error(), "");
    EXPECT_EQ(PostPass(dialect).error(), "");
    EXPECT_EQ(UiPass(resources, dialect).error(), "");
  }
}

}  // namespace
}  // namespace dm::test
