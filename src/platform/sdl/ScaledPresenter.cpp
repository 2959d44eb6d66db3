#include "platform/sdl/ScaledPresenter.h"

#include <epoxy/gl.h>

namespace varkelo {

namespace {

// Four corners of the viewport as a strip; texture coordinates run with
// OpenGL's rows, as the picture was drawn.
const char* const kVertexShader = R"(#version 330 core
out vec2 pictureCoord;

void main()
{
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    pictureCoord = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kFragmentShader = R"(#version 330 core
in vec2 pictureCoord;
uniform sampler2D picture;
uniform float pictureSize;
uniform float texelsPerPixel;
uniform bool wholeScale;
uniform bool encodeSrgb;
out vec4 outColour;

vec3 srgbFromLinear(vec3 c)
{
    vec3 low = c * 12.92;
    vec3 high = 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055;
    return mix(low, high, step(vec3(0.0031308), c));
}

void main()
{
    vec2 texel = pictureCoord * pictureSize;
    vec3 colour;
    if (wholeScale) {
        ivec2 index = clamp(ivec2(floor(texel)), ivec2(0), ivec2(int(pictureSize) - 1));
        colour = texelFetch(picture, index, 0).rgb;
    } else {
        // Inside a picture pixel the sample stays at its centre; only
        // across the seam between two does it slide, over the width of one
        // window pixel, so the bilinear filter blends just there.
        vec2 seam = floor(texel + 0.5);
        vec2 offset = clamp((texel - seam) / texelsPerPixel, -0.5, 0.5);
        colour = texture(picture, (seam + offset) / pictureSize).rgb;
    }
    outColour = vec4(encodeSrgb ? srgbFromLinear(colour) : colour, 1.0);
}
)";

GLuint compile(GLenum type, const char* source, std::string& error)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) {
        return shader;
    }
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = std::string("the scaling shader does not compile: ") + log;
    glDeleteShader(shader);
    return 0;
}

}  // namespace

bool ScaledPresenter::init(std::string& error)
{
    shutdown();
    const GLuint vertexShader = compile(GL_VERTEX_SHADER, kVertexShader, error);
    if (vertexShader == 0) {
        return false;
    }
    const GLuint fragmentShader = compile(GL_FRAGMENT_SHADER, kFragmentShader, error);
    if (fragmentShader == 0) {
        glDeleteShader(vertexShader);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vertexShader);
    glAttachShader(program_, fragmentShader);
    glLinkProgram(program_);
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    GLint linked = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        char log[1024] = {};
        glGetProgramInfoLog(program_, sizeof log, nullptr, log);
        error = std::string("the scaling shaders do not link: ") + log;
        glDeleteProgram(program_);
        program_ = 0;
        return false;
    }
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "picture"), 0);
    pictureSizeLocation_ = glGetUniformLocation(program_, "pictureSize");
    texelsPerPixelLocation_ = glGetUniformLocation(program_, "texelsPerPixel");
    wholeScaleLocation_ = glGetUniformLocation(program_, "wholeScale");
    encodeSrgbLocation_ = glGetUniformLocation(program_, "encodeSrgb");
    // The core profile draws only with a vertex array bound, even one that
    // holds nothing.
    glGenVertexArrays(1, &vertexArray_);
    ready_ = true;
    return true;
}

void ScaledPresenter::shutdown()
{
    if (!ready_) {
        return;
    }
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteProgram(program_);
    vertexArray_ = program_ = 0;
    ready_ = false;
}

void ScaledPresenter::present(unsigned pictureTexture, int pictureSize, int drawableWidth,
                              int drawableHeight, bool windowIsSrgb, unsigned framebuffer)
{
    if (!ready_ || drawableWidth <= 0 || drawableHeight <= 0) {
        return;
    }
    const PictureFit fit = fitPicture(drawableWidth, drawableHeight, pictureSize);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (windowIsSrgb) {
        glEnable(GL_FRAMEBUFFER_SRGB);
    } else {
        glDisable(GL_FRAMEBUFFER_SRGB);
    }
    glDisable(GL_BLEND);
    glViewport(0, 0, drawableWidth, drawableHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (fit.rect.width > 0) {
        // OpenGL counts rows from the bottom.
        glViewport(fit.rect.x, drawableHeight - fit.rect.y - fit.rect.height, fit.rect.width,
                   fit.rect.height);
        glUseProgram(program_);
        glUniform1f(pictureSizeLocation_, static_cast<float>(pictureSize));
        glUniform1f(texelsPerPixelLocation_,
                    static_cast<float>(pictureSize) / static_cast<float>(fit.rect.width));
        glUniform1i(wholeScaleLocation_, fit.wholeScale ? 1 : 0);
        glUniform1i(encodeSrgbLocation_, windowIsSrgb ? 0 : 1);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, pictureTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindVertexArray(vertexArray_);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    glEnable(GL_FRAMEBUFFER_SRGB);
}

}  // namespace varkelo
