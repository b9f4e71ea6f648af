// A group: an ordered list of child objects that it owns and places by its
// own transform, and the bound every object may carry. It has no wire of
// its own; it draws its children. Its load constructor reads the child
// records through the object factory.
#pragma once

#include <cstdint>
#include <cstdio>

#include "model/group/GroupMember.h"
#include "scene/objects/Obj.h"

class Camera;

// Set by whoever is about to read a CSG object from a stream, cleared by the
// CSG's load constructor at its end.
extern uint8_t LoadingCsg;
// The operation byte that CSG records older than version 19 carry behind
// the child count.
extern uint8_t LegacyCsgOperation;

class Group : public Obj {
public:
    // Groups and CSG objects nested deeper than this in a record make the
    // load fail, so that a record cannot exhaust the stack.
    static constexpr int kMaxNesting = 256;

    explicit Group(int32_t id);
    // Every child copied and given a new numbered name; the copy holds what
    // was copied before a copy failed.
    Group(const Group& source);
    // The factory: the Obj record, the child count and the children, each
    // behind its kind byte. The caller inspects the stream's error.
    Group(DataFile& stream, bool load);
    ~Group() override;

    // ---- The object interface, as a group answers it ----
    BaseObj* Copy() const override;
    Group* AsGroup() override;
    void ResolveLinks() override;
    // m is left as the group's matrix.
    bool UpdateMatrix(Matrix& m) override;
    void AssignWireRange(int32_t& nextVertex, int32_t& nextEdge) override;
    void Save(DataFile& stream) override;
    void InitWire() override;
    void AddWire(int32_t& nextVertex, int32_t& nextEdge, BaseObj* selected, bool withTextureSymbol) override;
    bool HasChildren() const override;
    bool IsCollapsed() const override;
    void SetCollapsed(bool value) override;
    void TextureChanged() override;
    void DetachBound(Obj* value) override;
    void DeleteBound() override;
    void RemoveTexture(Texture* texture) override;
    int UsesTexture(Texture* texture) override;
    void ReplaceTexture(Texture* oldTexture, Texture* newTexture) override;
    Obj* FindByName(const char* text) override;
    Obj* FindUntextured() override;
    int CountPrimitives() override;
    int CountLights() override;
    void ClearDeclared() override;
    int TotalReferenceCount() override;
    int CountReferencesTo(Obj* target) override;
    // No reference from outside the group points into it.
    bool IsUnreferenced() override;
    // Cameras and lights do not widen the box, nor does the bound.
    void GetExtent(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax, double& zmax,
                   bool start) override;
    // Children's steps summed.
    int CountExportSteps() override;
    // Compound children are declared first; a group without members
    // writes nothing and stays undeclared.
    void ExportBody(std::FILE* file) override;
    void ExportBound(std::FILE* file) override;
    void ExportLight(std::FILE* file) override;
    int ExportDeclaration(std::FILE* file) override;
    // Spot lights inside the group (at any depth) forget the camera.
    virtual void DetachCamera(Camera* camera);

    // ---- The object browser's tree: the children to the right ----
    void CalcBrowserSize() override;
    int CalcBrowserX() override;
    // At the integer mean of the children's tops; placed like a leaf when
    // empty, collapsed or at the depth limit.
    void CalcBrowserY() override;
    // The children's entries, or a depth marker at the depth limit, then
    // the own box over the lines that leave it.
    void DrawBrowserEntry(BaseObj* selected, Rect clip) override;
    // Boxes that are not drawn are not hit.
    int BrowserHitTest(Point p, Obj*& hit) override;
    // The flag of the group and of every group and CSG object inside it.
    void CollapseAll();
    void ExpandAll();

    // ---- Children ----
    uint16_t GetChildCount() const { return children.GetCount(); }
    // Counted from 1; null outside 1 .. count.
    Obj* GetChild(int32_t n) { return children.Get(n); }
    const MemberList& GetMembers() const { return children; }
    // These answer the group when asked to take in itself (refused), else
    // null; a null object is ignored. The child's parent becomes the group.
    Group* AddChild(Obj* object);
    Group* AddChildFirst(Obj* object);
    // Behind the given child, at the head when it is not one.
    Group* InsertChild(Obj* object, Obj* after);
    // Searches the members, the groups nested in them and the group's own
    // bound. With remove the object is deleted (a reference gives its
    // target's count back first); without, only its parent is cleared.
    bool RemoveChild(Obj* object, bool remove);
    // Deletes the reference children (at any depth) that nothing refers
    // to; answers how many went.
    int DeleteReferences();
    // The names of the group, of every descendant through nested groups,
    // and last of the group's own bound.
    void RegisterNames();
    void UnregisterNames();

protected:
    // Every compound child not declared yet, written as its declaration.
    void DeclareCompoundChildren(std::FILE* file);
    // Whether any child writes inside the block.
    bool HasExportMembers();
    // The block's children; Polyray joins them by the operator given, a
    // group (null) by "+" with its compound children plain.
    void ExportMembers(std::FILE* file, const char* polyOperator);
    // The record without its kind byte, as a CSG record holds it.
    void SaveGroupPart(DataFile& stream);

private:
    enum class Where { kTail, kHead, kAfter };
    Group* Take(Obj* object, Where where, Obj* after);
    void ReadChildren(DataFile& stream);
    // Names it, parents it and files it as member or bound; false (the
    // child freed) when it cannot be kept.
    bool Adopt(Obj* child, uint8_t childKind);
    void VisitNames(bool registering);

    MemberList children;
    uint8_t collapsed = 0;
};

class SceneNameIndex;
// Every object of the scene, bounds and members too, into the index in the
// order FindSceneObject meets them.
void IndexSceneNames(SceneNameIndex& index);
