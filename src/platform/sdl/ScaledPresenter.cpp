/*
 * Draws a square picture texture into a window's framebuffer, scaled to fit, with black around it.
 * Setup makes only a vertex array; each present works out the fit, clears the bars, picks a shader
 * variant by the scaling and by who encodes sRGB, builds it at its first use and draws one quad. A
 * variant that fails to build is marked and not tried again until shutdown clears the mark. The
 * OpenGL context must be current throughout.
 */
#include "platform/sdl/ScaledPresenter.h"

#include <epoxy/gl.h>

#include <cstdio>

namespace varkelo {

namespace {

// Four corners of the viewport as a strip; texture coordinates run with
// OpenGL's rows, as the picture was drawn.
const char* const kVertexShader = R"(
out vec2 pictureCoord;

void main()
{
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    pictureCoord = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Compiled once for each of the three scalings (whole, up, down) and each
// of the two windows, so that no pixel pays for a branch it does not take.
const char* const kFragmentShader = R"(
in vec2 pictureCoord;
uniform sampler2D picture;
uniform float pictureSize;
uniform float texelsPerPixel;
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
#if SCALING == 1
    ivec2 index = clamp(ivec2(floor(texel)), ivec2(0), ivec2(int(pictureSize) - 1));
    vec3 colour = texelFetch(picture, index, 0).rgb;
#elif SCALING == 2
    // Smaller than the picture: every window pixel is the average of the
    // picture pixels under it, each by the share of it that it covers, so a
    // dither keeps its even grain and its brightness everywhere.
    vec2 low = texel - 0.5 * texelsPerPixel;
    vec2 high = texel + 0.5 * texelsPerPixel;
    ivec2 first = ivec2(floor(low));
    ivec2 last = ivec2(ceil(high)) - 1;
    ivec2 edge = ivec2(int(pictureSize) - 1);
    vec3 sum = vec3(0.0);
    for (int y = first.y; y <= last.y; ++y) {
        float shareY = min(high.y, float(y + 1)) - max(low.y, float(y));
        for (int x = first.x; x <= last.x; ++x) {
            float shareX = min(high.x, float(x + 1)) - max(low.x, float(x));
            sum += texelFetch(picture, clamp(ivec2(x, y), ivec2(0), edge), 0).rgb *
                   (shareX * shareY);
        }
    }
    vec3 colour = sum / (texelsPerPixel * texelsPerPixel);
#else
    // Larger than the picture: inside a picture pixel the sample stays at
    // its centre; only across the seam between two does it slide, over half
    // the width of a window pixel, so the bilinear filter blends just there
    // and only a window pixel that the seam splits near its middle is a mix.
    vec2 seam = floor(texel + 0.5);
    vec2 offset = clamp(2.0 * (texel - seam) / texelsPerPixel, -0.5, 0.5);
    vec3 colour = texture(picture, (seam + offset) / pictureSize).rgb;
#endif
#if ENCODE_SRGB
    colour = srgbFromLinear(colour);
#endif
    outColour = vec4(colour, 1.0);
}
)";

// The header goes in as a string of its own ahead of the source, because GLSL wants #version
// before any other code. On failure the log goes into the error, the shader is deleted and 0 comes
// back.
GLuint compile(GLenum type, const char* header, const char* source, std::string& error)
{
    const GLuint shader = glCreateShader(type);
    const char* const parts[] = {header, source};
    glShaderSource(shader, 2, parts, nullptr);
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

// The scalings, as the shader's SCALING.
enum Scaling { kLarger = 0, kWhole = 1, kSmaller = 2, kScalings = 3 };

// The variant for a scaling, and for a window that encodes sRGB by itself
// or not.
int variantOf(Scaling scaling, bool encodeSrgb)
{
    // Also the index into programs_ and failed_. kSmaller with encoding gives 2 + 3 = 5, and build
    // takes that apart again: 5 % 3 = 2 for SCALING, and 5 >= 3 turns ENCODE_SRGB on.
    return scaling + (encodeSrgb ? kScalings : 0);
}

}  // namespace

bool ScaledPresenter::init(std::string& error)
{
    // A second init starts afresh instead of leaking the objects of the first.
    shutdown();
    // The core profile draws only with a vertex array bound, even one that
    // holds nothing. The programs are compiled when first used: a window
    // drawn into directly never needs one.
    glGenVertexArrays(1, &vertexArray_);
    if (vertexArray_ == 0) {
        error = "no vertex array for the scaling";
        return false;
    }
    ready_ = true;
    return true;
}

// On failure the variant's name stays 0, which present reads as nothing to draw with. On success
// the new program is left in use.
bool ScaledPresenter::build(int variant, std::string& error)
{
    Program& program = programs_[variant];
    const std::string header = std::string("#version 330 core\n#define SCALING ") +
                               std::to_string(variant % kScalings) + "\n#define ENCODE_SRGB " +
                               (variant >= kScalings ? "1" : "0") + "\n";
    const GLuint vertexShader = compile(GL_VERTEX_SHADER, header.c_str(), kVertexShader, error);
    const GLuint fragmentShader =
        vertexShader == 0 ? 0 : compile(GL_FRAGMENT_SHADER, header.c_str(), kFragmentShader, error);
    // This catches a failure of either shader, since the fragment shader is not tried after a
    // failed vertex shader and the error keeps the first log. Deleting the name 0 is ignored by
    // OpenGL.
    if (fragmentShader == 0) {
        glDeleteShader(vertexShader);
        return false;
    }
    program.name = glCreateProgram();
    glAttachShader(program.name, vertexShader);
    glAttachShader(program.name, fragmentShader);
    glLinkProgram(program.name);
    // Attached shaders are only marked here; OpenGL frees them together with the program.
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    GLint linked = GL_FALSE;
    glGetProgramiv(program.name, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        char log[1024] = {};
        glGetProgramInfoLog(program.name, sizeof log, nullptr, log);
        error = std::string("the scaling shaders do not link: ") + log;
        glDeleteProgram(program.name);
        // Deleting the program does not clear its stored name, and present would go on to use it.
        program = Program{};
        return false;
    }
    // glUniform1i acts on the program in use, so this comes first. The sampler stays on unit 0,
    // the unit that present binds the picture to.
    glUseProgram(program.name);
    glUniform1i(glGetUniformLocation(program.name, "picture"), 0);
    program.pictureSize = glGetUniformLocation(program.name, "pictureSize");
    program.texelsPerPixel = glGetUniformLocation(program.name, "texelsPerPixel");
    return true;
}

void ScaledPresenter::shutdown()
{
    // Makes a repeated call, or one before init, return without touching OpenGL.
    if (!ready_) {
        return;
    }
    glDeleteVertexArrays(1, &vertexArray_);
    vertexArray_ = 0;
    for (int variant = 0; variant < kVariants; ++variant) {
        // Variants never built hold the name 0, which OpenGL ignores.
        glDeleteProgram(programs_[variant].name);
        programs_[variant] = Program{};
        failed_[variant] = false;
    }
    ready_ = false;
}

void ScaledPresenter::present(unsigned pictureTexture, int pictureSize, int drawableWidth,
                              int drawableHeight, bool windowIsSrgb, unsigned framebuffer)
{
    if (!ready_ || drawableWidth <= 0 || drawableHeight <= 0) {
        return;
    }
    const PictureFit fit = fitPicture(drawableWidth, drawableHeight, pictureSize);
    const PixelRect& rect = fit.rect;
    // OpenGL counts rows from the bottom.
    const int bottom = drawableHeight - rect.y - rect.height;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // The encoding to sRGB must happen exactly once: by OpenGL on writing when the window is sRGB,
    // otherwise in the shader through ENCODE_SRGB.
    if (windowIsSrgb) {
        glEnable(GL_FRAMEBUFFER_SRGB);
    } else {
        glDisable(GL_FRAMEBUFFER_SRGB);
    }
    glDisable(GL_BLEND);
    glViewport(0, 0, drawableWidth, drawableHeight);

    // Black bars: only where the picture does not go.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // glClear ignores the viewport but keeps to the scissor box, so the box is what confines each
    // clear to its bar.
    glEnable(GL_SCISSOR_TEST);
    // Left and right bars take the full height, the other two only the picture's width, so none
    // overlap. For a 1920 x 1080 window and a rect of 1024 x 1024 at (448, 28), the side bars are
    // 448 wide, the lower one is 28 high from row 0 and the upper one 28 high from row 1052.
    const PixelRect bars[] = {
        {0, 0, rect.x, drawableHeight},
        {rect.x + rect.width, 0, drawableWidth - rect.x - rect.width, drawableHeight},
        {rect.x, 0, rect.width, bottom},
        {rect.x, bottom + rect.height, rect.width, rect.y},
    };
    for (const PixelRect& bar : bars) {
        // A picture that reaches an edge leaves a bar of no size there, which needs no clear.
        if (bar.width > 0 && bar.height > 0) {
            glScissor(bar.x, bar.y, bar.width, bar.height);
            glClear(GL_COLOR_BUFFER_BIT);
        }
    }
    // Left on, the box of the last bar would clip the picture away.
    glDisable(GL_SCISSOR_TEST);

    // The whole-scale case is asked first; only then does the width decide. A 1024 picture on a
    // rect 700 wide takes kSmaller, on one 1500 wide kLarger.
    const Scaling scaling = fit.wholeScale ? kWhole : rect.width < pictureSize ? kSmaller : kLarger;
    const int variant = variantOf(scaling, !windowIsSrgb);
    if (rect.width > 0 && programs_[variant].name == 0 && !failed_[variant]) {
        std::string error;
        if (!build(variant, error)) {
            // Said once; the window shows its bars without the picture.
            std::fprintf(stderr, "varkelo: %s\n", error.c_str());
            failed_[variant] = true;
        }
    }
    // The width is checked again because it is a divisor below.
    if (rect.width > 0 && programs_[variant].name != 0) {
        const Program& program = programs_[variant];
        glViewport(rect.x, bottom, rect.width, rect.height);
        glUseProgram(program.name);
        glUniform1f(program.pictureSize, static_cast<float>(pictureSize));
        // Picture pixels per window pixel: 1024 shown 512 wide gives 2, so the kSmaller shader
        // averages 2 x 2 texels. One number serves both axes, which relies on the rect being
        // square like the picture. The kWhole shader does not use it; its location is then -1,
        // which OpenGL ignores.
        glUniform1f(program.texelsPerPixel,
                    static_cast<float>(pictureSize) / static_cast<float>(rect.width));
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, pictureTexture);
        // The kLarger shader needs the bilinear filter to blend across seams; the other two use
        // texelFetch, which takes no notice of it. These settings belong to the texture and stay
        // on it afterwards.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindVertexArray(vertexArray_);
        // No vertex buffer is read: the vertex shader turns the numbers 0 to 3 into the corners
        // (0,0), (1,0), (0,1) and (1,1).
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    // Encoding is on again after either kind of window, for later drawing in linear light on sRGB
    // targets. The framebuffer, viewport, blending and program are not put back, so the next
    // drawing has to set its own.
    glEnable(GL_FRAMEBUFFER_SRGB);
}

}  // namespace varkelo
