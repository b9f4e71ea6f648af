/*
 * Lets an object appear again elsewhere in the scene by forwarding drawing, hit tests, texture
 * queries and export to a target. For drawing and hit tests the target borrows the reference's
 * matrix and gets its own back afterwards. A Walk keeps busy set while a call is inside the
 * target. SetTarget refuses a target that would lead back to the reference. After loading only the
 * target's name is known, so ResolveLinks has to run once the scene's objects can be found. In the
 * export the target must be declared before the reference can use its identifier.
 */
#include "scene/objects/ObjRef.h"

#include <new>
#include <string>

#include "core/DataFile.h"
#include "core/Log.h"
#include "core/Matrix.h"
#include "scene/objects/Intersection.h"
#include "scene/objects/ObjKind.h"
#include "scene/objects/ObjectList.h"
#include "scene/objects/SymbolTable.h"
#include "scene/export/ExportIdentifier.h"
#include "scene/export/ExportState.h"
#include "ui/interaction/Status.h"

namespace {

// Deeper chains of references than this are taken as leading back.
constexpr int kMaxChain = 64;

// Marks the reference as walked for the time of one call.
class Walk {
public:
    // The destructor clears the flag, so every return path releases it. It is a flag and not a
    // count: a second Walk on the same reference would clear it too early.
    explicit Walk(bool& flag) : busy(flag) { busy = true; }
    ~Walk() { busy = false; }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

private:
    bool& busy;
};

// Whether drawing from would draw to.
bool Reaches(Obj* from, Obj* to, int depth) {
    if (!from || !to) return false;
    // Ends the recursion on a chain that loops without passing through the object sought;
    // answering true makes SetTarget refuse it.
    if (depth > kMaxChain) return true;
    if (from == to) return true;
    // The name only finds a candidate; the pointer comparison decides, so another object of the
    // same name does not count.
    if (from->FindByName(to->GetName()) == to) return true;
    if (from->CountReferencesTo(to) > 0) return true;
    if (from->GetKind() == kObjRef) return Reaches(static_cast<ObjRef*>(from)->GetTarget(), to, depth + 1);
    return false;
}

// The target's placement, put back when the borrow ends.
class Borrowed {
public:
    // Must be made before UpdateMatrix is called on the object, since it is the copy taken here
    // that the destructor puts back.
    explicit Borrowed(Obj* object) : target(object), matrix(*object->GetMatrix()), inverse(*object->GetInverse()) {}
    ~Borrowed() {
        *target->GetMatrix() = matrix;
        *target->GetInverse() = inverse;
    }
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;

private:
    Obj* target;
    Matrix matrix;
    Matrix inverse;
};

BaseObj* TopOf(BaseObj* o) {
    // The step limit ends the climb even if the parent links form a loop.
    for (int depth = 0; o->GetParent() && depth < 100000; ++depth) o = o->GetParent();
    return o;
}

}  // namespace

ObjRef::ObjRef(Obj* value) : Obj(-1) {
    kind = kObjRef;
    SetTarget(value);
}

// The copy shares the target and counts as one more reference to it. An unresolved name is taken
// along, so the copy can still be linked later.
ObjRef::ObjRef(const ObjRef& source) : Obj(source), target(source.target), pendingName(source.pendingName) {
    kind = kObjRef;
    if (target) target->AddReference();
}

ObjRef::ObjRef(DataFile& stream, bool load) : Obj(stream, load) {
    kind = kObjRef;
    if (!load) return;
    if (!stream.HasError()) {
        // The target's name follows the Obj record, in the order Save writes them.
        char text[DataFile::kStrnSize];
        if (stream.ReadStrn(text) && text[0]) pendingName = text;
    }
    if (Obj* dropped = GetBound()) {
        // A reference keeps no bound from the stream. The name has to be unregistered first, while
        // the bound still exists to supply it.
        UnregisterName(dropped->GetName());
        DeleteBound();
    }
}

ObjRef::~ObjRef() {
    target = nullptr;
}

BaseObj* ObjRef::Copy() const {
    return new (std::nothrow) ObjRef(*this);
}

// Tests the reference and each object that holds it. For a reference inside group G, the target G
// is refused, because drawing G would draw the reference, which would draw G again.
bool ObjRef::LeadsBack(Obj* o) const {
    auto* self = const_cast<ObjRef*>(this);
    for (BaseObj* holder = self; holder; holder = holder->GetParent()) {
        Obj* h = holder->AsObj();
        if (!h) break;
        if (Reaches(o, h, 0)) return true;
    }
    return false;
}

// On refusal the previous target and its count stay untouched. Setting the same target again
// succeeds without counting twice.
bool ObjRef::SetTarget(Obj* value) {
    if (value == target) return true;
    if (value && LeadsBack(value)) {
        WriteLog("REFOBJ: Cannot attach to [%s]: it holds the reference.", value->GetName());
        return false;
    }
    if (target) target->RemoveReference();
    target = value;
    if (target) target->AddReference();
    return true;
}

void ObjRef::ResolveLinks() {
    if (!pendingName.GetText()) return;
    Obj* found = FindSceneObject(pendingName.GetText());
    if (!found) {
        // The name is kept, so a later call can try again and Save still writes it.
        WriteLog("REFOBJ: Cannot find [%s] to attach to.", pendingName.GetText());
        return;
    }
    if (!SetTarget(found)) return;
    pendingName = static_cast<const char*>(nullptr);
}

void ObjRef::Save(DataFile& stream) {
    stream.WriteByte(kObjRef);
    Obj::Save(stream);
    // An unresolved link is saved under its pending name and so survives loading and saving.
    const char* targetName = target ? target->GetName() : pendingName.GetText();
    stream.WriteStrn(targetName ? targetName : "");
}

void ObjRef::InitWire() {}

// Claims as much as the target's own assignment moves the counters: from vertex 100 with a target
// of 8 vertices the range is 100 to 108, end excluded. Without a usable target the range is empty.
void ObjRef::AssignWireRange(int32_t& nextVertex, int32_t& nextEdge) {
    firstVertex = nextVertex;
    firstEdge = nextEdge;
    if (Obj* t = Usable()) {
        Walk walk(busy);
        t->AssignWireRange(nextVertex, nextEdge);
    }
    vertexEnd = nextVertex;
    edgeEnd = nextEdge;
}

void ObjRef::AddWire(int32_t& nextVertex, int32_t& nextEdge, BaseObj* selected, bool withTextureSymbol) {
    Obj* t = Usable();
    if (!t) {
        firstVertex = vertexEnd = nextVertex;
        firstEdge = edgeEnd = nextEdge;
        if (withTextureSymbol) AddTextureWire(nextVertex, nextEdge, selected);
        vertexEnd = nextVertex;
        edgeEnd = nextEdge;
        return;
    }
    Walk walk(busy);
    // Drawing through the reference overwrites the target's ranges, which must still point to the
    // target's own wire afterwards.
    int32_t savedFirstVertex = t->GetFirstVertex();
    int32_t savedVertexEnd = t->GetVertexEnd();
    int32_t savedFirstEdge = t->GetFirstEdge();
    int32_t savedEdgeEnd = t->GetEdgeEnd();
    {
        Borrowed borrow(t);
        Matrix m = matrix;
        t->UpdateMatrix(m);
        firstVertex = vertexEnd = nextVertex;
        firstEdge = edgeEnd = nextEdge;

        // A selected reference shows the whole target as selected. If the target or a part of it
        // is selected, the reference is passed instead, which matches nothing in the target, so
        // this appearance is not highlighted.
        BaseObj* seen = selected;
        if (selected == this) {
            seen = t;
        } else if (selected == t) {
            seen = this;
        } else if (selected && t->FindByName(selected->GetName()) == selected) {
            seen = this;
        }
        // The target shows its texture symbol here only when the reference has no texture of its
        // own to replace it.
        t->AddWire(nextVertex, nextEdge, seen, GetTextureRef() == nullptr);
    }
    t->GetFirstVertex() = savedFirstVertex;
    t->GetVertexEnd() = savedVertexEnd;
    t->GetFirstEdge() = savedFirstEdge;
    t->GetEdgeEnd() = savedEdgeEnd;
    int32_t v = savedFirstVertex;
    int32_t e = savedFirstEdge;
    // The fields put back above belong to the target alone; assigning again from its old start
    // also renumbers what it holds. The local counters keep the caller's from moving.
    t->AssignWireRange(v, e);

    vertexEnd = nextVertex;
    edgeEnd = nextEdge;
    // Makes the edges drawn for the target belong to the reference. This comes before
    // AddTextureWire, so the texture symbol's edges keep the owner they are given there.
    for (int32_t i = firstEdge; i < edgeEnd; ++i) EdgeObj[i] = this;
    if (withTextureSymbol) {
        AddTextureWire(nextVertex, nextEdge, selected);
        vertexEnd = nextVertex;
        edgeEnd = nextEdge;
    }
}

void ObjRef::UpdateWire(BaseObj* selected, bool withTextureSymbol) {
    Matrix identity;
    MatIdentity(identity);
    // The target may hang in another tree, so both trees get current matrices before the wire is
    // rewritten in place from the old start.
    TopOf(this)->UpdateMatrix(identity);
    if (Obj* t = Usable()) {
        MatIdentity(identity);
        TopOf(t)->UpdateMatrix(identity);
    }
    int32_t v = firstVertex;
    int32_t e = firstEdge;
    AddWire(v, e, selected, withTextureSymbol);
}

int ObjRef::CountExportSteps() {
    // ExportBody takes a single StatusStep however large the target is.
    return 1;
}

// The own symbol wins, then the target's texture; only without a usable target does the search go
// to the parents.
Texture* ObjRef::GetTexture() {
    if (GetTextureRef()) return GetOwnTexture();
    Obj* t = Usable();
    if (!t) return Obj::GetTexture();
    Walk walk(busy);
    return t->GetTexture();
}

void ObjRef::TextureChanged() {
    Obj::TextureChanged();
    if (Obj* t = Usable()) {
        Walk walk(busy);
        t->TextureChanged();
    }
}

void ObjRef::RemoveTexture(Texture* texture) {
    Obj::RemoveTexture(texture);
    if (Obj* t = Usable()) {
        Walk walk(busy);
        t->RemoveTexture(texture);
    }
}

int ObjRef::UsesTexture(Texture* texture) {
    int uses = Obj::UsesTexture(texture);
    if (Obj* t = Usable()) {
        Walk walk(busy);
        // The target's uses are added for each reference, so a sum over several references counts
        // them repeatedly.
        uses += t->UsesTexture(texture);
    }
    return uses;
}

Obj* ObjRef::FindUntextured() {
    if (GetTextureRef()) return nullptr;
    Obj* t = Usable();
    if (!t) return nullptr;
    Walk walk(busy);
    return t->FindUntextured();
}

int ObjRef::CountPrimitives() {
    return target ? 1 : 0;
}

int ObjRef::CountLights() {
    Obj* t = Usable();
    if (!t) return 0;
    Walk walk(busy);
    return t->CountLights();
}

int ObjRef::CountReferencesTo(Obj* o) {
    // Direct links only; Reaches follows longer chains itself.
    return o && o == target ? 1 : 0;
}

void ObjRef::GetExtent(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax, double& zmax,
                       bool start) {
    if (start) StartExtent(xmin, ymin, zmin, xmax, ymax, zmax);
    if (!target) return;
    // Measures the vertices of the last wire pass, so the wire must be up to date. Without start
    // the given box is only widened.
    for (int32_t i = firstVertex; i < vertexEnd; ++i) {
        const Vector& p = COORDS[i];
        if (p.x < xmin) xmin = p.x;
        if (p.y < ymin) ymin = p.y;
        if (p.z < zmin) zmin = p.z;
        if (p.x > xmax) xmax = p.x;
        if (p.y > ymax) ymax = p.y;
        if (p.z > zmax) zmax = p.z;
    }
}

void ObjRef::GetInside(Vector point, int& side, double& value) {
    Obj* t = Usable();
    if (!t) {
        // Without a usable target every point is outside.
        side = 1;
        value = 1.0;
        return;
    }
    Walk walk(busy);
    Borrowed borrow(t);
    // Where the last pass placed the reference: inside a moved group the
    // target is tested where it is drawn.
    Matrix m = matrix;
    t->UpdateMatrix(m);
    t->GetInside(point, side, value);
}

bool ObjRef::IntersectSegment(Vector start, Vector end, IntersectionList& hits, bool& startOutside) {
    Obj* t = Usable();
    if (!t) {
        hits.Clear();
        startOutside = true;
        return false;
    }
    Walk walk(busy);
    Borrowed borrow(t);
    // Where the last pass placed the reference: inside a moved group the
    // target is tested where it is drawn.
    Matrix m = matrix;
    t->UpdateMatrix(m);
    return t->IntersectSegment(start, end, hits, startOutside);
}

void ObjRef::ExportBody(std::FILE* file) {
    Obj* t = Usable();
    if (!t || (!IsPovray() && !IsPolyray())) return;
    // A target that wrote no declaration is no name to the raytracer.
    if (!t->IsDeclared()) return;
    Walk walk(busy);
    if (IsDeclared()) {
        ExportDeclaredUse(file, ExportIdentifier(this, GetName()), this);
    } else {
        // A user-defined object is declared as NAME_Ref.
        const char* suffix = t->GetKind() == kUserDefined ? "_Ref" : "";
        // Both identifiers are held as strings, so the second call cannot disturb the first
        // result.
        std::string own = ExportIdentifier(this, GetName());
        std::string other = ExportIdentifier(t, t->GetName());
        if (IsPovray()) {
            ExportPrint(file, "object { // %s->%s\n", own.c_str(), CommentName(t->GetName()));
            ExportIndent += 2;
            ExportPrint(file, "%s%s\n", other.c_str(), suffix);
            // A target declared without its texture: the reference gives
            // it that texture unless it has one of its own.
            // A reference kept apart itself gets it at each of its uses.
            if (ExportTextureApart(t) && !ExportedTexture(this) && !ExportTextureApart(this)) {
                t->ExportApartTexture(file);
            }
        } else {
            ExportPrint(file, *suffix ? "%s%s { // %s \n" : "%s%s { // %s\n", other.c_str(), suffix,
                        CommentName(GetName()));
            ExportIndent += 2;
        }
        ExportTransforms(file);
        ExportIndent -= 2;
        ExportPrint(file, "}\n");
    }
    SetDeclared();
    StatusStep(0);
}

void ObjRef::ExportBound(std::FILE*) {}

void ObjRef::ExportLight(std::FILE*) {}

int ObjRef::ExportDeclaration(std::FILE* file) {
    Obj* t = Usable();
    if (ReferenceCount() == 0 || !t) return 0;
    {
        Walk walk(busy);
        // Along a chain of references this recursion declares the innermost target first, so each
        // identifier is written before its first use.
        if (!t->IsDeclared()) t->ExportDeclaration(file);
    }
    // An undeclared target leaves the reference undeclared too: a head
    // without its body would bind to the next object.
    if (!t->IsDeclared()) return 0;
    return Obj::ExportDeclaration(file);
}
