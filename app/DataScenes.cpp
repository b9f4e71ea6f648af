/*
 * Builds two small scenes in memory and writes each to a scene file. The textures come from a
 * fixed table: every row is turned into a texture, appended to SceneTextures and registered by
 * name. The start scene gets one camera, which becomes the current one and that of the 3-D views,
 * and one light in ObjectList. The builders add to lists the whole program shares, so they need to
 * start from an empty scene. The two writers build first and save only when that succeeded.
 */
#include "app/DataScenes.h"

#include <new>

#include "app/MMControl.h"
#include "app/SceneFile.h"
#include "core/DataFile.h"
#include "core/Vector.h"
#include "scene/objects/Camera.h"
#include "scene/objects/Light.h"
#include "scene/objects/ObjectList.h"
#include "scene/objects/SymbolTable.h"
#include "scene/texture/Color.h"
#include "scene/texture/Finish.h"
#include "scene/texture/Pigment.h"
#include "scene/texture/Texture.h"
#include "views/View.h"

namespace {

struct TextureSpec {
    const char* name;
    double r, g, b;
    double filter;
    double reflection;
    double phong;
    double ior;  // 0: no refraction
    uint8_t pigment;
};

// Plain colours, two shiny metals, a glass and a check pattern.
const TextureSpec kTextures[] = {
    {"White", 1.0, 1.0, 1.0, 0, 0, 0, 0, Pigment::kSolid},
    {"Red", 0.9, 0.1, 0.1, 0, 0, 0.5, 0, Pigment::kSolid},
    {"Green", 0.1, 0.8, 0.2, 0, 0, 0.5, 0, Pigment::kSolid},
    {"Blue", 0.1, 0.2, 0.9, 0, 0, 0.5, 0, Pigment::kSolid},
    {"Yellow", 1.0, 0.85, 0.1, 0, 0, 0.5, 0, Pigment::kSolid},
    {"Mirror", 0.9, 0.9, 0.9, 0, 0.9, 0.8, 0, Pigment::kSolid},
    {"Chrome", 0.75, 0.75, 0.8, 0, 0.5, 0.9, 0, Pigment::kSolid},
    {"Glass", 1.0, 1.0, 1.0, 0.9, 0.1, 0.9, 1.5, Pigment::kSolid},
    {"Checkered", 0, 0, 0, 0, 0, 0, 0, Pigment::kChecker},
};

// Gives a texture the caller owns, or null when memory runs out. A solid row colours the pigment
// the new texture already has; other rows exchange that pigment and leave the row's colour unused.
Texture* MakeTexture(const TextureSpec& spec) {
    auto* t = new (std::nothrow) Texture(Texture::kPlain, Texture::NoOwner());
    if (!t) return nullptr;
    t->SetName(spec.name);
    if (spec.pigment != Pigment::kSolid) {
        Pigment* pigment = Texture::NewPigment(spec.pigment);
        if (!pigment) {
            delete t;
            return nullptr;
        }
        // The replacement was made first, so a failed allocation leaves the texture with its old
        // pigment.
        delete t->GetPigment();
        t->SetPigment(pigment);
    } else if (auto* solid = static_cast<SolidPigment*>(t->GetPigment())) {
        solid->GetColor().SetRGB(Vector(spec.r, spec.g, spec.b));
        solid->GetColor().SetFilter(spec.filter);
    }
    if (Finish* finish = t->GetFinish()) {
        finish->SetReflection(spec.reflection);
        finish->SetPhong(spec.phong);
        // Only the Glass row has an ior, 1.5; a 0 leaves the refraction settings of the new finish
        // untouched.
        if (spec.ior > 0) {
            finish->SetRefraction(true);
            finish->SetIor(spec.ior);
        }
    }
    return t;
}

int32_t SaveTo(MMControl& control, const char* path) {
    DataFile file;
    file.SetName(path);
    return SaveScene(control, file);
}

}  // namespace

bool BuildPredefinedTextures() {
    for (const TextureSpec& spec : kTextures) {
        Texture* t = MakeTexture(spec);
        if (!t) return false;
        // Until Append succeeds the texture is still ours to delete, and its name is registered
        // only once it is in the list.
        if (!SceneTextures.Append(t)) {
            delete t;
            return false;
        }
        RegisterName(spec.name);
    }
    return true;
}

bool BuildStartScene(MMControl& control) {
    auto* camera = new (std::nothrow) Camera();
    if (!camera) return false;
    camera->SetName("Camera");
    camera->SetLocation(Vector(0, -10, 5));
    camera->SetLookAt(Vector(0, 0, 0));
    if (!SceneCameras.Add(camera)) {
        delete camera;
        return false;
    }
    RegisterName("Camera");
    // The 3-D view starts looking through the scene's camera.
    for (int i = 0; i < ViewCtrl::kViewCount; ++i) {
        View* view = control.GetView(i);
        if (view && view->GetType() == k3DView) view->SetCamera(camera, true);
    }
    control.SetCurrentCamera(camera);
    auto* light = new (std::nothrow) Light(1);
    // When the light fails, the camera stays in the scene and remains current, so false can mean a
    // half-built scene.
    if (!light) return false;
    light->SetName("Light");
    light->SetTranslate(Vector(5, -10, 10));
    if (!ObjectList.Append(light)) {
        delete light;
        return false;
    }
    RegisterName("Light");
    return true;
}

int32_t WritePredefinedTextures(MMControl& control, const char* path) {
    if (!BuildPredefinedTextures()) return kSceneFileOutOfMemory;
    return SaveTo(control, path);
}

int32_t WriteStartScene(MMControl& control, const char* path) {
    if (!BuildStartScene(control)) return kSceneFileOutOfMemory;
    return SaveTo(control, path);
}
