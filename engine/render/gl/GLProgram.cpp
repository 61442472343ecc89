/*
 * Turns one shader file plus a list of switches into a linked GL program. The text is read with
 * its includes expanded, compiled once per stage under a different define, linked, and then
 * queried. Engine uniforms go into a fixed table indexed by EngineUniform, while the other active
 * uniforms starting with "u_" become material entries with a property id and, for 2D samplers, a
 * texture unit. All of it needs a current GL context, and a successful build leaves the new
 * program bound.
 */
#include "engine/render/gl/GLProgram.h"

#include <cstring>
#include <sstream>

#include "engine/core/AssetRegistry.h"
#include "engine/render/MaterialProperties.h"
#include "engine/render/ShaderInfo.h"

namespace Engine {

namespace {

// The position in this list is the EngineUniform value, so both must keep the same order. The
// assert below compares only the counts: two swapped names would still compile and send values to
// the wrong uniforms.
constexpr const char* EngineNames[] = {
    "u_ViewProj",     "u_View",           "u_CameraPos",      "u_Time",       "u_SunDir",     "u_SunColor",
    "u_AmbientSky",   "u_AmbientEquator", "u_AmbientGround",  "u_Fog",        "u_FogStart",   "u_ShadowMatrix",
    "u_ShadowMap",    "u_ShadowParams",   "u_ReceiveShadows", "u_PointPos",   "u_PointColor", "u_PointCount",
    "u_BoundsY",      "u_InvViewProj",    "u_SkyZenith",      "u_SkyHorizon", "u_SkyGround",  "u_SunSize",
    "u_SunIntensity", "u_ScreenSize",     "u_WorldSpace",     "u_IsText",     "u_HasTexture", "u_Encode",
    "u_OutlineColor", "u_OutlineWidth",   "u_Source",         "u_Bloom",      "u_Texel",      "u_Threshold",
    "u_Scatter",      "u_Grade",          "u_Effects"};
static_assert(sizeof(EngineNames) / sizeof(EngineNames[0]) == static_cast<size_t>(EngineUniform::Count));

// Returns 0 with outError filled when compilation fails; otherwise the caller owns the shader and
// has to delete it.
GLuint Compile(GLenum stage, const std::string& source, const std::string& label, std::string& outError) {
    GLuint s = glCreateShader(stage);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[4096] = {};
        glGetShaderInfoLog(s, sizeof(log) - 1, nullptr, log);
        outError = "shader " + label + (stage == GL_VERTEX_SHADER ? " (vertex): " : " (fragment): ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

// Recursive: each include is read by a nested call with depth + 1. The limit also ends a file that
// includes itself, with an error instead of endless recursion. Nothing remembers what was already
// included, so a file named twice is pasted twice. outSource is written only on success.
bool LoadShaderSource(const std::string& file, std::string& outSource, std::string& outError, int depth) {
    if (depth > 8) {
        outError = "shader " + file + ": includes nest too deep";
        return false;
    }
    std::string text;
    if (!ReadContentFile("shaders/" + file, text, outError)) return false;
    std::istringstream in(text);
    std::string line;
    std::ostringstream out;
    while (std::getline(in, line)) {
        // Only a directive at the very start of a line counts; an indented one is passed through
        // as text. For #include "a.glsl" the quotes sit at 9 and 16, giving the 6 characters
        // between them. The name is looked up from the shaders folder, not from the folder of the
        // including file.
        if (line.rfind("#include", 0) == 0) {
            size_t a = line.find('"'), b = line.rfind('"');
            if (a == std::string::npos || b <= a) {
                outError = "shader " + file + ": malformed #include";
                return false;
            }
            std::string inner;
            if (!LoadShaderSource(line.substr(a + 1, b - a - 1), inner, outError, depth + 1)) return false;
            out << inner << "\n";
        } else {
            out << line << "\n";
        }
    }
    outSource = out.str();
    return true;
}

std::unique_ptr<GLProgram> GLProgram::Build(const std::string& file, const std::vector<std::string>& defines,
                                            const ShaderInfo* info, std::string& outError) {
    std::string body;
    if (!LoadShaderSource(file, body, outError)) return nullptr;
    // GLSL ES wants #version before anything else, so this header goes in front of the file's text
    // and the file must not carry its own. sampler2DShadow has no default precision in ES 3.00, so
    // one is set here.
    std::string header =
        "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
    for (const std::string& d : defines) header += "#define " + d + "\n";
    std::string label = file;
    for (const std::string& d : defines) label += " " + d;
    GLuint vs = Compile(GL_VERTEX_SHADER, header + "#define VERTEX\n" + body, label, outError);
    if (!vs) return nullptr;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, header + "#define FRAGMENT\n" + body, label, outError);
    if (!fs) {
        glDeleteShader(vs);
        return nullptr;
    }
    std::unique_ptr<GLProgram> p(new GLProgram());
    p->_id = glCreateProgram();
    glAttachShader(p->_id, vs);
    glAttachShader(p->_id, fs);
    glLinkProgram(p->_id);
    // Deleting an attached shader only marks it; GL frees it together with the program. That
    // leaves the program as the one object to clean up, and on a failed link the destructor of p
    // does so.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p->_id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[4096] = {};
        glGetProgramInfoLog(p->_id, sizeof(log) - 1, nullptr, log);
        outError = "shader " + label + " (link): " + log;
        return nullptr;
    }
    // A uniform the program doesn't use gets location -1, which glUniform calls silently ignore.
    for (int i = 0; i < static_cast<int>(EngineUniform::Count); ++i)
        p->_engine[i] = glGetUniformLocation(p->_id, EngineNames[i]);

    // glUniform1i below writes to the bound program, so it has to be bound before the samplers get
    // their units.
    glUseProgram(p->_id);
    GLint count = 0;
    glGetProgramiv(p->_id, GL_ACTIVE_UNIFORMS, &count);
    int unit = 0;
    for (GLint i = 0; i < count; ++i) {
        char name[128] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(p->_id, static_cast<GLuint>(i), sizeof(name) - 1, nullptr, &size, &type, name);
        std::string n(name);
        // GL reports an array as "u_PointPos[0]"; the bracket is cut off so that the name matches
        // the engine table and the property names.
        if (auto br = n.find('['); br != std::string::npos) n.resize(br);
        bool isEngine = false;
        for (const char* e : EngineNames)
            if (n == e) isEngine = true;
        if (isEngine || n.rfind("u_", 0) != 0) continue;
        MaterialUniform mu;
        mu.location = glGetUniformLocation(p->_id, name);
        mu.type = type;
        std::string prop = n.substr(1);  // "u_Color" -> "_Color"
        // "u_MainTex_ST" becomes "_MainTex_ST" and then "_MainTex" with scaleOffset set, so it
        // shares the property id of its texture. The size test keeps a bare "_ST" from turning
        // into an empty name.
        if (prop.size() > 3 && prop.compare(prop.size() - 3, 3, "_ST") == 0) {
            prop.resize(prop.size() - 3);
            mu.scaleOffset = true;
        }
        mu.propertyId = MaterialProperties::PropertyToId(prop);
        mu.declared = info ? info->FindProperty(prop) : nullptr;
        // Units are handed out from 0 in the order GL lists the uniforms and stay fixed for the
        // program's life. Engine samplers were skipped above and take no number here.
        if (type == GL_SAMPLER_2D) {
            mu.textureUnit = unit++;
            glUniform1i(mu.location, mu.textureUnit);
        }
        p->_material.push_back(mu);
    }
    p->_unitsUsed = unit;
    return p;
}

GLProgram::~GLProgram() {
    if (_id) glDeleteProgram(_id);
}

}  // namespace Engine
