/*
 * Answers questions about the whole scene by walking the top-level list and passing each to the
 * entries that AsObj yields, leaving out the rest. Name lookup goes to the innermost living
 * SceneNameIndex if there is one and otherwise asks the objects in turn. Purging textures uses one
 * set filled by the installed gatherer, or counts the users of each texture without it.
 */
#include "scene/objects/ObjectList.h"

#include "scene/objects/Obj.h"
#include "scene/objects/SymbolTable.h"
#include "scene/texture/Texture.h"

class ObjectList ObjectList;

namespace {

template <typename F>
void EachObject(F&& visit) {
    for (BaseObj* o = ObjectList.GetFirst(); o; o = ObjectList.GetNext(o)) {
        if (Obj* object = o->AsObj()) visit(*object);
    }
}

}  // namespace

namespace {

SceneNameIndex* ActiveNames = nullptr;

}  // namespace

// Indexes nest: each remembers the one active before it and the destructor puts that back, so they
// must be destroyed in reverse order of construction.
SceneNameIndex::SceneNameIndex() : outer(ActiveNames) {
    ActiveNames = this;
}

SceneNameIndex::~SceneNameIndex() {
    ActiveNames = outer;
}

void SceneNameIndex::Add(Obj* object) {
    // Keys point at the objects' names, which the pass leaves alone.
    if (object && object->GetName()) objects.emplace(std::string_view(object->GetName()), object);
}

// The name must not be null, since a string_view is built from it at once; FindSceneObject tests
// for that first.
Obj* SceneNameIndex::Find(const char* name) const {
    auto it = objects.find(std::string_view(name));
    return it == objects.end() ? nullptr : it->second;
}

Obj* FindSceneObject(const char* name) {
    if (!name) return nullptr;
    // A miss in the index is final, with no fall back to the list.
    if (ActiveNames) return ActiveNames->Find(name);
    for (BaseObj* o = ObjectList.GetFirst(); o; o = ObjectList.GetNext(o)) {
        Obj* object = o->AsObj();
        if (Obj* found = object ? object->FindByName(name) : nullptr) return found;
    }
    return nullptr;
}

int CountScenePrimitives() {
    int sum = 0;
    EachObject([&](Obj& o) { sum += o.CountPrimitives(); });
    return sum;
}

int CountSceneLights() {
    int sum = 0;
    EachObject([&](Obj& o) { sum += o.CountLights(); });
    return sum;
}

int CountTextureUsers(Texture* texture) {
    int sum = 0;
    EachObject([&](Obj& o) { sum += o.UsesTexture(texture); });
    return sum;
}

void ReplaceTextureInObjects(Texture* oldTexture, Texture* newTexture) {
    EachObject([&](Obj& o) { o.ReplaceTexture(oldTexture, newTexture); });
}

namespace {

TextureGatherer Gatherer = nullptr;

}  // namespace

void SetSceneTextureGatherer(TextureGatherer gatherer) {
    Gatherer = gatherer;
}

void TextureList::PurgeUnused() {
    UsedTextures used;
    if (Gatherer) Gatherer(used);
    Texture* t = GetFirst();
    while (t) {
        // Taken before t can be deleted, as t cannot be asked for its successor afterwards.
        Texture* after = GetNext(t);
        if (Gatherer ? used.count(t) == 0 : CountTextureUsers(t) == 0) {
            UnregisterName(t->GetName());
            Delete(t);
        }
        t = after;
    }
}
