/*
 * Builds, edits, walks and saves a node that owns an ordered list of child objects and may carry a
 * bound. Loading goes from the stream constructor through the child loop, where the factory makes
 * each child and adoption files it as member or bound; saving has to write the same order. Queries
 * and changes recurse through the members' virtual calls and skip members without an object. Names
 * and reference counts are kept outside the list, so deletion and failure paths do more than
 * unlink. Two walks over the whole scene at the end collect names and textures.
 */
#include "model/group/Group.h"

#include <cstring>
#include <new>

#include "core/DataFile.h"
#include "core/Log.h"
#include "core/Matrix.h"
#include "core/TextCopy.h"
#include "model/group/ObjectFactory.h"
#include "scene/objects/Light.h"
#include "scene/objects/ObjKind.h"
#include "scene/objects/ObjRef.h"
#include "scene/objects/ObjectList.h"
#include "scene/objects/SymbolTable.h"

uint8_t LoadingCsg = 0;
uint8_t LegacyCsgOperation = 0;

namespace {

// Group records being read, the one being read included.
int Nesting = 0;

// Tied to scope, so that each early return of the child loop takes its level back; a leaked level
// would shrink the depth left for later loads.
class NestingLevel {
public:
    NestingLevel() { ++Nesting; }
    ~NestingLevel() { --Nesting; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;
};

// Must run while the child still exists, because the target is read from it. Children of other
// kinds pass through untouched.
void DropTargetReference(Obj* child) {
    if (child->GetKind() != kObjRef) return;
    if (Obj* target = static_cast<ObjRef*>(child)->GetTarget()) target->RemoveReference();
}

bool IsCameraOrLight(uint8_t kind) {
    return kind == kCamera || kind == kLight || kind == kSpotLight || kind == kAreaLight;
}

}  // namespace

// ---- Construction -----------------------------------------------------------------------

Group::Group(int32_t objectId) : Obj(objectId) {
    kind = kGroup;
}

Group::Group(const Group& source) : Obj(source), collapsed(source.collapsed) {
    kind = kGroup;
    for (GroupMember* m = source.children.First(); m; m = source.children.Next(m)) {
        Obj* original = m->GetObject();
        if (!original) continue;
        BaseObj* made = original->Copy();
        Obj* copy = made ? made->AsObj() : nullptr;
        // A copy that is not an Obj cannot become a member and is freed at once.
        if (made && !copy) delete made;
        if (!copy) {
            WriteLog("GROUP: Copy Ctor failed.");
            return;
        }
        copy->SetParent(this);
        copy->SetName(MakeUniqueName(copy->GetName(), true));
        if (!children.Append(copy)) {
            // The copy already carries its new name here, so the name is given back before the
            // copy goes.
            UnregisterName(copy->GetName());
            delete copy;
            WriteLog("GROUP: Copy Ctor failed.");
            return;
        }
    }
}

Group::Group(DataFile& stream, bool load) : Obj(stream, load) {
    kind = kGroup;
    if (!load || stream.HasError()) return;
    ReadChildren(stream);
}

void Group::ReadChildren(DataFile& stream) {
    uint16_t count = 0;
    if (!stream.ReadWord(count)) return;
    // The byte has to be consumed here even if nobody uses it, or the loop below would take it for
    // the first child's kind.
    if (LoadingCsg && stream.GetVersion() < 19) {
        uint8_t operation = 0;
        if (stream.ReadByte(operation)) LegacyCsgOperation = operation;
    }
    // The outermost group arrives with 0 and counts itself after the test, so 256 levels can be
    // open at once and the 257th is refused.
    if (Nesting >= kMaxNesting) {
        WriteLog("GROUP: Groups nested too deeply in %s", name);
        stream.SetError(DataFile::kBadObjectRecord);
        return;
    }
    NestingLevel level;
    for (uint16_t i = 0; i < count && !stream.HasError(); ++i) {
        uint8_t childKind = 0;
        if (!stream.ReadByte(childKind)) return;
        bool known = true;
        Obj* child = LoadObjectOfKind(childKind, stream, known);
        if (!known) {
            // A damaged record: the load fails as a stream error, so that the
            // caller can free what was read and keep the session.
            WriteLog("GROUP: Request to load strange object %d", static_cast<int>(static_cast<int8_t>(childKind)));
            stream.SetError(DataFile::kBadObjectRecord);
            return;
        }
        // A child can come back non-null from a stream that failed halfway through its record. It
        // has no parent and no registered name from this group yet, so deleting it is enough.
        if (!child || stream.HasError()) {
            if (child) {
                WriteLog("GROUP: SubObj not complete.");
                delete child;
                WriteLog("GROUP: SubObj deleted.");
            } else {
                WriteLog("GROUP: SubObj Ctor failed.");
            }
            // An error the stream already reports is kept. Without one, a missing child is put
            // down to memory, so that the caller does not take a short group for a complete one.
            if (!stream.HasError()) stream.SetError(DataFile::kOutOfMemory);
            return;
        }
        // On false the child has already been freed, so there is nothing left to delete here.
        if (!Adopt(child, childKind)) {
            stream.SetError(DataFile::kOutOfMemory);
            return;
        }
    }
}

// Takes over the child in every case. The name is settled first: a free one is registered and
// kept, a taken one is replaced, so of two children called alike the first keeps its name. From
// then on, each path that frees the child must also unregister the name.
bool Group::Adopt(Obj* child, uint8_t childKind) {
    char childName[kMaxName + 1];
    CopyText(childName, child->GetName());
    if (IsNameFree(childName)) {
        RegisterName(childName);
        child->SetName(childName);
    } else {
        child->SetName(MakeUniqueName(childName, true));
    }
    child->SetParent(this);
    if (childKind == kBoundingBox) {
        if (!GetBound()) {
            SetBound(child);
            return true;
        }
        WriteLog("OBJECT HAS MORE \nTHAN 1 BOUNDING BOX!");
        child->SetParent(nullptr);
        // A second bounding box becomes a parentless object of the scene instead. That counts as
        // success, even when the scene list refuses it and it is freed, so the rest of the group
        // still loads.
        if (!ObjectList.Prepend(child)) {
            UnregisterName(child->GetName());
            delete child;
        }
        return true;
    }
    if (children.Append(child)) return true;
    WriteLog("GROUP: SubObj %s cannot be kept.", child->GetName());
    UnregisterName(child->GetName());
    delete child;
    return false;
}

Group::~Group() {
    // One pass may not be enough, since deleting a reference lowers its target's count and the
    // target can be a reference the pass has already gone by. If B stands before A and A refers to
    // B, the first pass deletes A, the second B, and the third finds nothing and ends the loop.
    while (DeleteReferences() > 0) {
    }
}

BaseObj* Group::Copy() const {
    return new (std::nothrow) Group(*this);
}

Group* Group::AsGroup() {
    return this;
}

// ---- Children ---------------------------------------------------------------------------

Group* Group::Take(Obj* object, Where where, Obj* after) {
    // Null is also the answer when the list refuses the object: that case is logged, and the
    // object keeps the parent it had. The parent is set after linking for this reason.
    if (!object) return nullptr;
    if (object == this) return this;
    bool linked = where == Where::kTail   ? children.Append(object)
                  : where == Where::kHead ? children.Prepend(object)
                                          : children.InsertAfter(object, after);
    if (linked) {
        object->SetParent(this);
    } else {
        WriteLog("GROUP: Cannot take %s into %s.", object->GetName(), name);
    }
    return nullptr;
}

Group* Group::AddChild(Obj* object) {
    return Take(object, Where::kTail, nullptr);
}

Group* Group::AddChildFirst(Obj* object) {
    return Take(object, Where::kHead, nullptr);
}

Group* Group::InsertChild(Obj* object, Obj* after) {
    return Take(object, Where::kAfter, after);
}

// Goes depth first and stops at the first match. A nested group searches its own members and bound
// before the next member here is looked at, and this group's bound comes last. Without remove, the
// caller is left to own the object.
bool Group::RemoveChild(Obj* object, bool remove) {
    if (!object) return false;
    for (GroupMember* m = children.First(); m; m = children.Next(m)) {
        Obj* child = m->GetObject();
        if (!child) continue;
        if (child == object) {
            children.Remove(m);
            if (remove) {
                DropTargetReference(child);
                m->DeleteObject();
            } else {
                child->SetParent(nullptr);
            }
            delete m;
            // The walk has to end here, since m is gone and its link can no longer be read.
            return true;
        }
        if (Group* nested = child->AsGroup()) {
            if (nested->RemoveChild(object, remove)) return true;
        }
    }
    if (GetBound() != object) return false;
    // Cleared before the object is deleted, so that the group is not left pointing at freed
    // memory.
    SetBound(nullptr);
    if (remove) {
        UnregisterName(object->GetName());
        delete object;
    } else {
        object->SetParent(nullptr);
    }
    return true;
}

// Makes a single pass. A reference freed by a deletion goes in the same pass if it stands further
// on, otherwise it waits for another call.
int Group::DeleteReferences() {
    int deleted = 0;
    GroupMember* before = nullptr;
    GroupMember* m = children.First();
    while (m) {
        // Read before m may be deleted. For the same reason, before moves on just when m stays in
        // the list.
        GroupMember* next = children.Next(m);
        Obj* child = m->GetObject();
        if (child && !child->AsGroup() && child->GetKind() == kObjRef && child->ReferenceCount() == 0) {
            // Unlinked behind the member before it: a group of many
            // references is not walked once for each.
            children.UnlinkAfter(before, m);
            DropTargetReference(child);
            m->DeleteObject();
            delete m;
            ++deleted;
        } else {
            if (child && child->AsGroup()) deleted += child->AsGroup()->DeleteReferences();
            before = m;
        }
        m = next;
    }
    return deleted;
}

// One walk serves both directions, so that registering and unregistering cover the same names.
// Nested groups add their own bound; the bound of a child that is not a group is left out.
void Group::VisitNames(bool registering) {
    auto visit = [registering](const char* text) {
        if (registering) {
            RegisterName(text);
        } else {
            UnregisterName(text);
        }
    };
    visit(name);
    for (GroupMember* m = children.First(); m; m = children.Next(m)) {
        Obj* child = m->GetObject();
        if (!child) continue;
        if (Group* nested = child->AsGroup()) {
            nested->VisitNames(registering);
        } else {
            visit(child->GetName());
        }
    }
    if (Obj* b = GetBound()) visit(b->GetName());
}

void Group::RegisterNames() {
    VisitNames(true);
}

void Group::UnregisterNames() {
    VisitNames(false);
}

void Group::DetachCamera(Camera* camera) {
    for (GroupMember* m = children.First(); m; m = children.Next(m)) {
        Obj* child = m->GetObject();
        if (!child) continue;
        if (Group* nested = child->AsGroup()) {
            nested->DetachCamera(camera);
        } else if (child->GetKind() == kSpotLight) {
            auto* spot = static_cast<SpotLight*>(child);
            if (spot->GetCamera() == camera) spot->SetCamera(nullptr);
        }
    }
}

// ---- Matrix, record, wire ---------------------------------------------------------------

void Group::ResolveLinks() {
    for (GroupMember* m = children.First(); m; m = children.Next(m)) {
        if (Obj* child = m->GetObject()) child->ResolveLinks();
    }
}

bool Group::UpdateMatrix(Matrix& m) {
    bool invertible = BaseObj::UpdateMatrix(m);
    for (GroupMember* member = children.First(); member; member = children.Next(member)) {
        // Each child gets a fresh copy of the group's matrix, because the call may change its
        // argument; a shared one would place the second child relative to the first. The
        // children's answers are dropped, so the result tells about the group's own matrix alone.
        Matrix scratch = matrix;
        if (Obj* child = member->GetObject()) child->UpdateMatrix(scratch);
    }
    return invertible;
}

// The children advance the two counters, and the group's range spans from the first child's start
// to the last one's end. Starting at vertex 100 with children of 8 and 12 vertices, it becomes 100
// up to, but not including, 120.
void Group::AssignWireRange(int32_t& nextVertex, int32_t& nextEdge) {
    firstVertex = nextVertex;
    firstEdge = nextEdge;
    for (GroupMember* m = children.First(); m; m = children.Next(m)) {
        Obj* child = m->GetObject();
        if (!child) continue;
        Matrix scratch = matrix;
        child->UpdateMatrix(scratch);
        child->AssignWireRange(nextVertex, nextEdge);
    }
    vertexEnd = nextVertex;
    edgeEnd = nextEdge;
}

void Group::Save(DataFile& stream) {
    stream.WriteByte(kGroup);
    SaveGroupPart(stream);
}

// The order is fixed by the load constructor: the Obj part, the count as a word, then the
// children. The kind byte is left to the caller, since the reader has consumed it before the
// constructor runs.
void Group::SaveGroupPart(DataFile& stream) {
    Obj::Save(stream);
    stream.WriteWord(children.GetCount());
    children.Save(stream);
}

void Group::InitWire() {}

void Group::AddWire(int32_t& nextVertex, int32_t& nextEdge, BaseObj* selected, bool withTextureSymbol) {
    if (drawAsBox) {
        Obj::AddWire(nextVertex, nextEdge, selected, withTextureSymbol);
        return;
    }
    // The range stays empty while the children are added and is closed at the end, once the
    // counters have moved past them.
    firstVertex = vertexEnd = nextVertex;
    firstEdge = edgeEnd = nextEdge;
    if (Obj* b = GetBound()) {
        Matrix m = matrix;
        b->UpdateMatrix(m);
        // The bound gets the selection unchanged, so selecting the group does not mark its bound
        // as selected.
        b->AddWire(nextVertex, nextEdge, selected, true);
    }
    for (GroupMember* m = children.First(); m; m = children.Next(m)) {
        Obj* child = m->GetObject();
        // When the group is selected, each child is told that it is the selected one. A nested
        // group repeats the swap for its own children, which carries the selection down to the
        // leaves.
        if (child) child->AddWire(nextVertex, nextEdge, selected == this ? child : selected, withTextureSymbol);
    }
    if (withTextureSymbol) AddTextureWire(nextVertex, nextEdge, selected);
    vertexEnd = nextVertex;
    edgeEnd = nextEdge;
}

bool Group::HasChildren() const {
    // True for an empty group as well; ask GetChildCount whether there are members.
    return true;
}

bool Group::IsCollapsed() const {
    return collapsed != 0;
}

void Group::SetCollapsed(bool value) {
    collapsed = value ? 1 : 0;
}

void Group::GetExtent(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax, double& zmax,
                      bool start) {
    // Just the outermost call starts the box. The children are called with start false and widen
    // it; were they to start it again, the extent of the siblings before them would be lost.
    if (start) StartExtent(xmin, ymin, zmin, xmax, ymax, zmax);
    for (GroupMember* m = children.First(); m; m = children.Next(m)) {
        Obj* child = m->GetObject();
        if (child && !IsCameraOrLight(child->GetKind())) child->GetExtent(xmin, ymin, zmin, xmax, ymax, zmax, false);
    }
}

// ---- Passed on to the children ----------------------------------------------------------

void Group::TextureChanged() {
    Obj::TextureChanged();
    for (GroupMember* m = children.First(); m; m = children.Next(m)) {
        if (Obj* child = m->GetObject()) child->TextureChanged();
    }
}

void Group::DetachBound(Obj* value) {
    Obj::DetachBound(value);
    for (GroupMember* m = children.First(); m; m = children.Next(m)) {
        if (Obj* child = m->GetObject()) child->DetachBound(value);
    }
}

void Group::DeleteBound() {
    Obj::DeleteBound();
    for (GroupMember* m = children.First(); m; m = children.Next(m)) {
        if (Obj* child = m->GetObject()) child->DeleteBound();
    }
}

void Group::RemoveTexture(Texture* texture) {
    Obj::RemoveTexture(texture);
    for (GroupMember* m = children.First(); m; m = children.Next(m)) {
        if (Obj* child = m->GetObject()) child->RemoveTexture(texture);
    }
}

int Group::UsesTexture(Texture* texture) {
    // The group's own use is added to those of its members. If the group and two of its three
    // children each report 1, the answer is 3.
    int uses = Obj::UsesTexture(texture);
    for (GroupMember* m = children.First(); m; m = children.Next(m)) {
        if (Obj* child = m->GetObject()) uses += child->UsesTexture(texture);
    }
    return uses;
}

void Group::ReplaceTexture(Texture* oldTexture, Texture* newTexture) {
    Obj::ReplaceTexture(oldTexture, newTexture);
    for (GroupMember* m = children.First(); m; m = children.Next(m)) {
        if (Obj* child = m->GetObject()) child->ReplaceTexture(oldTexture, newTexture);
    }
}

// The first match wins, in the order own name, bound, members. IndexTree below walks in this order
// too, so a change here has to be made there as well.
Obj* Group::FindByName(const char* text) {
    if (!text) return nullptr;
    if (std::strcmp(name, text) == 0) return this;
    if (Obj* b = GetBound()) {
        if (Obj* found = b->FindByName(text)) return found;
    }
    for (GroupMember* m = children.First(); m; m = children.Next(m)) {
        Obj* child = m->GetObject();
        if (Obj* found = child ? child->FindByName(text) : nullptr) return found;
    }
    return nullptr;
}

// Answers the first hit among the members; the group itself and its bound are not considered.
Obj* Group::FindUntextured() {
    for (GroupMember* m = children.First(); m; m = children.Next(m)) {
        Obj* child = m->GetObject();
        if (Obj* found = child ? child->FindUntextured() : nullptr) return found;
    }
    return nullptr;
}

int Group::CountPrimitives() {
    int total = 0;
    for (GroupMember* m = children.First(); m; m = children.Next(m)) {
        if (Obj* child = m->GetObject()) total += child->CountPrimitives();
    }
    return total;
}

int Group::CountLights() {
    int total = 0;
    for (GroupMember* m = children.First(); m; m = children.Next(m)) {
        if (Obj* child = m->GetObject()) total += child->CountLights();
    }
    return total;
}

void Group::ClearDeclared() {
    for (GroupMember* m = children.First(); m; m = children.Next(m)) {
        if (Obj* child = m->GetObject()) child->ClearDeclared();
    }
    Obj::ClearDeclared();
}

int Group::TotalReferenceCount() {
    int total = ReferenceCount();
    for (GroupMember* m = children.First(); m; m = children.Next(m)) {
        if (Obj* child = m->GetObject()) total += child->TotalReferenceCount();
    }
    return total;
}

int Group::CountReferencesTo(Obj* target) {
    int total = 0;
    for (GroupMember* m = children.First(); m; m = children.Next(m)) {
        if (Obj* child = m->GetObject()) total += child->CountReferencesTo(target);
    }
    return total;
}

// Compares each referenced child's count with the references its siblings hold to it. If a child
// is referred to twice and the siblings account for one, 1 differs from 2 and the other must come
// from elsewhere, so the answer is false.
bool Group::IsUnreferenced() {
    if (ReferenceCount() != 0) return false;
    for (GroupMember* m = children.First(); m; m = children.Next(m)) {
        Obj* child = m->GetObject();
        if (!child) continue;
        int references = child->ReferenceCount();
        if (references == 0) {
            // A count of 0 on a nested group says nothing about its members, so the child is asked
            // in turn.
            if (!child->IsUnreferenced()) return false;
            continue;
        }
        int fromInside = 0;
        for (GroupMember* o = children.First(); o; o = children.Next(o)) {
            if (o != m && o->GetObject()) fromInside += o->GetObject()->CountReferencesTo(child);
        }
        if (fromInside != references) return false;
    }
    return true;
}

namespace {

// As FindByName searches: the object, its bound, then a group's members.
void IndexTree(SceneNameIndex& index, Obj& object) {
    index.Add(&object);
    if (Obj* bound = object.GetBound()) IndexTree(index, *bound);
    if (Group* group = object.AsGroup()) {
        const MemberList& members = group->GetMembers();
        for (GroupMember* m = members.First(); m; m = members.Next(m)) {
            if (Obj* child = m->GetObject()) IndexTree(index, *child);
        }
    }
}

}  // namespace

// Starts from the top-level objects in list order; entries that are not an Obj are passed over.
void IndexSceneNames(SceneNameIndex& index) {
    for (BaseObj* o = ObjectList.GetFirst(); o; o = ObjectList.GetNext(o)) {
        if (Obj* object = o->AsObj()) IndexTree(index, *object);
    }
}

namespace {

using ObjectSet = std::unordered_set<const Obj*, std::hash<const Obj*>, std::equal_to<const Obj*>, IndexAllocator<const Obj*>>;

// The texture of each object reached once, as UsesTexture sums them.
void GatherTextures(Obj& object, UsedTextures& used, ObjectSet& seen) {
    // Stops at objects already reached, so a target shared by a thousand references is walked
    // once, and references that lead back to themselves come to an end.
    if (!seen.insert(&object).second) return;
    if (const Texture* texture = object.GetOwnTexture()) used.insert(texture);
    if (Group* group = object.AsGroup()) {
        const MemberList& members = group->GetMembers();
        for (GroupMember* m = members.First(); m; m = members.Next(m)) {
            if (Obj* child = m->GetObject()) GatherTextures(*child, used, seen);
        }
    }
    if (object.GetKind() == kObjRef) {
        if (Obj* target = static_cast<ObjRef&>(object).GetTarget()) GatherTextures(*target, used, seen);
    }
}

void GatherSceneTextures(UsedTextures& used) {
    // One set for the whole scene, so that objects reached from several top-level entries are also
    // walked once.
    ObjectSet seen;
    for (BaseObj* o = ObjectList.GetFirst(); o; o = ObjectList.GetNext(o)) {
        if (Obj* object = o->AsObj()) GatherTextures(*object, used, seen);
    }
}

// The comma expression installs the callback during static initialisation; the constant exists to
// give that call a place to run.
[[maybe_unused]] const bool GathererInstalled = (SetSceneTextureGatherer(&GatherSceneTextures), true);

}  // namespace
