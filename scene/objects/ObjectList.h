// The scene's top-level objects and the operations that ask or change every
// object of the scene.
#pragma once

#include <functional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "core/IndexAllocator.h"
#include "core/List.h"
#include "scene/objects/BaseObj.h"

class Obj;
class Texture;

// Owns its objects: destroying the list deletes them.
class ObjectList : public List {
public:
    BaseObj* GetFirst() const { return static_cast<BaseObj*>(head); }
    BaseObj* GetNext(const BaseObj* object) const {
        return object ? static_cast<BaseObj*>(object->next) : nullptr;
    }
    // False when the list is full; the object then stays the caller's.
    bool Prepend(BaseObj* object) { return object && List::Prepend(object) != nullptr; }
    bool Append(BaseObj* object) { return object && List::Append(object) != nullptr; }
    // Unlinks without deleting; false when the object is not in the list.
    bool Remove(BaseObj* object) { return object && List::Remove(object) != nullptr; }
    // The same for an object whose predecessor is known (null: the head).
    bool RemoveAfter(BaseObj* before, BaseObj* object) { return List::RemoveAfter(before, object, false) != nullptr; }
};

// The scene's list: the main control puts new objects at its head, the
// loaders append in file order.
extern class ObjectList ObjectList;

// The first object in list order whose FindByName answers, or null.
Obj* FindSceneObject(const char* name);

// While one lives, FindSceneObject answers from it: the objects it was given,
// in the order the search meets them, the first of a name winning. For a
// pass that renames, adds and deletes nothing (the links resolved after a
// load), which would otherwise search the scene once for each link.
class SceneNameIndex {
public:
    SceneNameIndex();
    ~SceneNameIndex();
    SceneNameIndex(const SceneNameIndex&) = delete;
    SceneNameIndex& operator=(const SceneNameIndex&) = delete;

    void Add(Obj* object);
    Obj* Find(const char* name) const;

private:
    std::unordered_map<std::string_view, Obj*, std::hash<std::string_view>, std::equal_to<std::string_view>,
                       IndexAllocator<std::pair<const std::string_view, Obj*>>>
        objects;
    SceneNameIndex* outer = nullptr;
};
int CountScenePrimitives();
int CountSceneLights();
// 0 when no object of the scene uses the texture.
int CountTextureUsers(Texture* texture);

// The textures CountTextureUsers would find, of every texture at once: the
// scene's objects, the members of its groups and what its references show.
using UsedTextures = std::unordered_set<const Texture*, std::hash<const Texture*>, std::equal_to<const Texture*>,
                                        IndexAllocator<const Texture*>>;
using TextureGatherer = void (*)(UsedTextures& used);
// Installed by the layer that knows groups, so that purging walks the scene
// once; without it each texture is counted on its own.
void SetSceneTextureGatherer(TextureGatherer gatherer);
void ReplaceTextureInObjects(Texture* oldTexture, Texture* newTexture);
