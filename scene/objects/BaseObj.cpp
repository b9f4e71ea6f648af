/*
 * Builds, copies, loads and saves the basic state of a thing in the scene and turns its scale,
 * rotation and translation into a matrix and its inverse. The constructors rely on SetDefaults,
 * which leaves the id and the inverse to them. UpdateMatrix needs the parent's matrix, so
 * UpdateWire starts from the topmost parent before it has the wire rewritten. Several operations
 * do nothing here or answer null or false, and a derived class overrides those that concern it.
 */
#include "scene/objects/BaseObj.h"

#include <cstring>

#include "core/DataFile.h"
#include "core/Log.h"
#include "scene/objects/ObjKind.h"

uint16_t NextObjectId = 1;
uint16_t DisplayLevel = 10;

namespace {

// Far enough for any real tree; a parent loop cannot hang the program.
constexpr int kMaxDepth = 100000;


}  // namespace

// SetDefaults is virtual, but within this constructor BaseObj's own version runs, so fields added
// by a derived class are not touched.
BaseObj::BaseObj(int32_t objectId) : id(objectId) {
    SetDefaults();
    MatIdentity(inverse);
}

// The list node starts afresh instead of being copied, so the source's links are not taken over.
// The matrices stay the identity until UpdateMatrix runs.
BaseObj::BaseObj(const BaseObj& source) : ListNode() {
    SetDefaults();
    MatIdentity(inverse);
    kind = source.kind;
    level = source.level;
    levelRelative = source.levelRelative;
    id = NextObjectId++;
    std::memcpy(name, source.name, sizeof name);
    std::memcpy(scale, source.scale, sizeof scale);
    std::memcpy(rotate, source.rotate, sizeof rotate);
    translate = source.translate;
}

// The order of the reads is the layout of the record. From the name on, a value that cannot be
// read keeps its default.
BaseObj::BaseObj(DataFile& stream, bool load) {
    MatIdentity(inverse);
    if (!load) {
        SetDefaults();
        return;
    }
    DebugLog("BaseObj::Load");
    int16_t storedId = 0;
    stream.ReadInt(storedId);
    SetDefaults();
    id = storedId;

    char bytes[kMaxName] = {};
    if (stream.Read(bytes, sizeof bytes)) std::memcpy(name, bytes, sizeof bytes);
    name[kMaxName] = 0;

    float f;
    for (float& value : scale) {
        if (stream.ReadFloat(f)) value = f;
    }
    for (float& value : rotate) {
        if (stream.ReadFloat(f)) value = f;
    }
    uint8_t version = stream.GetVersion();
    // Older records hold these two angles with the opposite sign: (30, 20, 10) becomes (-30, 20,
    // -10).
    if (version < 16) {
        rotate[0] = -rotate[0];
        rotate[2] = -rotate[2];
    }
    double d;
    for (int i = 0; i < 3; ++i) {
        if (stream.ReadDouble(d)) translate[i] = d;
    }

    int16_t word;
    // Read only to get past it; in versions 9 to 11 the word with the level follows.
    if (version >= 6 && version <= 11) stream.ReadInt(word);
    if (version >= 9 && version <= 20) {
        if (stream.ReadInt(word)) level = static_cast<uint8_t>(word & 0xFF);
        levelRelative = 0;
    }
    if (version >= 21) {
        uint8_t byte;
        if (stream.ReadByte(byte)) level = byte;
        if (stream.ReadByte(byte)) levelRelative = byte ? 1 : 0;
    }
    DebugLog("BaseObject done");
}

BaseObj::~BaseObj() {
    FreeWire();
}

// The pointers become null so that a second call, or the destructor later, deletes nothing twice.
void BaseObj::FreeWire() {
    delete[] vertices;
    delete[] edges;
    vertices = nullptr;
    edges = nullptr;
    vertexCount = edgeCount = 0;
    firstVertex = vertexEnd = firstEdge = edgeEnd = 0;
}

BaseObj* BaseObj::Copy() const {
    return nullptr;
}

Obj* BaseObj::AsObj() {
    return nullptr;
}

Light* BaseObj::AsLight() {
    return nullptr;
}

Group* BaseObj::AsGroup() {
    return nullptr;
}

// Drops the wire pointers without freeing them; the constructors call it when there is no wire
// yet.
void BaseObj::SetDefaults() {
    kind = 0;
    std::memset(name, 0, sizeof name);
    scale[0] = scale[1] = scale[2] = 1;
    rotate[0] = rotate[1] = rotate[2] = 0;
    translate = Vector();
    MatIdentity(matrix);
    firstVertex = vertexEnd = vertexCount = 0;
    firstEdge = edgeEnd = edgeCount = 0;
    vertices = nullptr;
    edges = nullptr;
    level = 0;
    levelRelative = 1;
    parent = nullptr;
    drawAsBox = 0;
}

void BaseObj::ResolveLinks() {}

void BaseObj::SpareHook() {}

bool BaseObj::UpdateMatrix(Matrix& m) {
    Matrix local;
    MatIdentity(local);
    MatScale(local, scale[0], scale[1], scale[2]);
    if (rotate[0] != 0) MatRotateX(local, rotate[0]);
    if (rotate[1] != 0) MatRotateY(local, rotate[1]);
    if (rotate[2] != 0) MatRotateZ(local, rotate[2]);
    MatTranslate(local, translate);
    // Only here does the parent's matrix come in; m then holds this object's matrix, ready to be
    // handed to its children.
    MatMultiply(local, m, m);
    matrix = m;
    if (MatInvert(matrix, inverse)) return true;
    MatIdentity(inverse);
    return false;
}

// The ends are exclusive: with nextVertex 8 and 4 vertices the range is 8 to 12, and the next
// object starts at 12.
void BaseObj::AssignWireRange(int32_t& nextVertex, int32_t& nextEdge) {
    firstVertex = nextVertex;
    nextVertex += vertexCount;
    vertexEnd = nextVertex;
    firstEdge = nextEdge;
    nextEdge += edgeCount;
    edgeEnd = nextEdge;
}

// The order has to match the loading constructor's branch for version 21 and later. The name goes
// out as 16 bytes without its terminator.
void BaseObj::Save(DataFile& stream) {
    stream.WriteInt(static_cast<int16_t>(id));
    stream.Write(name, kMaxName);
    for (float value : scale) stream.WriteFloat(value);
    for (float value : rotate) stream.WriteFloat(value);
    stream.WriteDouble(translate.x);
    stream.WriteDouble(translate.y);
    stream.WriteDouble(translate.z);
    stream.WriteByte(level);
    stream.WriteByte(levelRelative ? 1 : 0);
}

void BaseObj::SetTranslate(Vector v) {
    translate = v;
}

void BaseObj::SetRotate(Vector v) {
    rotate[0] = static_cast<float>(v.x);
    rotate[1] = static_cast<float>(v.y);
    rotate[2] = static_cast<float>(v.z);
}

// Zero and negative factors are raised to kMinScale too, since a zero factor would leave the
// matrix without an inverse.
void BaseObj::SetScale(Vector v) {
    for (int i = 0; i < 3; ++i) {
        auto value = static_cast<float>(v[i]);
        // Not a number counts as too small.
        scale[i] = value >= kMinScale ? value : kMinScale;
    }
}

void BaseObj::GetTranslate(double& x, double& y, double& z) const {
    x = translate.x;
    y = translate.y;
    z = translate.z;
}

void BaseObj::GetRotate(double& x, double& y, double& z) const {
    x = rotate[0];
    y = rotate[1];
    z = rotate[2];
}

void BaseObj::GetScale(double& x, double& y, double& z) const {
    x = scale[0];
    y = scale[1];
    z = scale[2];
}

// Clearing first ends the name and fills the rest with zeros, which Save writes too. The text must
// therefore not be the object's own name.
void BaseObj::SetName(const char* text) {
    std::memset(name, 0, sizeof name);
    if (!text) return;
    size_t n = std::strlen(text);
    std::memcpy(name, text, n < kMaxName ? n : kMaxName);
}

const char* BaseObj::GetName() const {
    return name;
}

void BaseObj::InitWire() {}

void BaseObj::AddWire(int32_t&, int32_t&, BaseObj*, bool) {}

// AddWire counts on in local copies, so the object's range keeps its start.
void BaseObj::UpdateWire(BaseObj* selected, bool withTextureSymbol) {
    int32_t nextVertex = firstVertex;
    int32_t nextEdge = firstEdge;
    BaseObj* top = this;
    for (int depth = 0; top->parent && depth < kMaxDepth; ++depth) top = top->parent;
    Matrix identity;
    MatIdentity(identity);
    top->UpdateMatrix(identity);
    AddWire(nextVertex, nextEdge, selected, withTextureSymbol);
}

int BaseObj::CountExportSteps() {
    return 1;
}

bool BaseObj::HasChildren() const {
    return false;
}

bool BaseObj::IsCollapsed() const {
    return false;
}

void BaseObj::SetCollapsed(bool) {}

bool BaseObj::GetCsgOperation(int32_t&) const {
    return false;
}

// The "::" is needed: without it the member of the same name would be found instead of the global
// function.
const char* BaseObj::GetKindName() const {
    return ::GetKindName(kind);
}

// Adds relative levels up to the first absolute one: 2 and 3 relative under 10 absolute give 15.
// An absolute level of 0 counts as none, and the climb goes on.
int BaseObj::EffectiveLevel() const {
    int sum = 0;
    const BaseObj* o = this;
    for (int depth = 0; o && depth < kMaxDepth; ++depth, o = o->parent) {
        if (o->levelRelative) {
            sum += o->level;
        } else if (o->level != 0) {
            return sum + o->level;
        }
    }
    return sum;
}

// Stops at 255, where the byte would wrap to 0; LowerLevel likewise stops at 0.
void BaseObj::RaiseLevel() {
    if (level < 255) ++level;
}

void BaseObj::LowerLevel() {
    if (level > 0) --level;
}
