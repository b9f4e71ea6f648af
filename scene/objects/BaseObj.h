// The root of every thing with a place in the scene: geometric objects,
// cameras and texture symbols. It holds the name, id and kind, the parent,
// the display level, the transform with its matrices, and the object's own
// wire with its range in the wireframe store. Its record opens every object
// record of a scene file.
#pragma once

#include <cstdint>

#include "core/List.h"
#include "core/Matrix.h"
#include "core/Vector.h"
#include "scene/wire/Wireframe.h"

class DataFile;
class Obj;
class Light;
class Group;

// Running id counter: a copy takes the current value and raises it.
extern uint16_t NextObjectId;
// Objects whose effective level is above it are not drawn.
extern uint16_t DisplayLevel;

class BaseObj : public ListNode {
public:
    static constexpr int kMaxName = 16;
    static constexpr float kMinScale = 0.00001f;

    explicit BaseObj(int32_t id);
    // Copies kind, level, name and transform; a new id, no parent, no wire.
    BaseObj(const BaseObj& source);
    // Positioned behind the kind byte; with load false only the defaults.
    BaseObj(DataFile& stream, bool load);
    BaseObj& operator=(const BaseObj&) = delete;

    // The table of operations that every scene thing shares, in its order.
    ~BaseObj() override;
    virtual BaseObj* Copy() const;
    virtual Obj* AsObj();
    virtual Light* AsLight();
    virtual Group* AsGroup();
    // Every field to its default but the id and the inverse.
    virtual void SetDefaults();
    virtual void ResolveLinks();
    virtual void SpareHook();
    // m: the parent's matrix on entry, the object's on return. False when
    // the matrix cannot be inverted (the inverse is then the identity).
    virtual bool UpdateMatrix(Matrix& m);
    virtual void AssignWireRange(int32_t& nextVertex, int32_t& nextEdge);
    // Always the layout of version 21 and later.
    virtual void Save(DataFile& stream);
    virtual void SetTranslate(Vector v);
    virtual void SetRotate(Vector v);
    // Each factor at least 0.00001.
    virtual void SetScale(Vector v);
    virtual void GetTranslate(double& x, double& y, double& z) const;
    virtual void GetRotate(double& x, double& y, double& z) const;
    virtual void GetScale(double& x, double& y, double& z) const;
    // At most 16 characters; registering is the caller's business.
    virtual void SetName(const char* text);
    virtual const char* GetName() const;
    virtual void InitWire();
    virtual void AddWire(int32_t& nextVertex, int32_t& nextEdge, BaseObj* selected, bool withTextureSymbol);
    // Rewrites the wire into the range the last full pass gave it.
    virtual void UpdateWire(BaseObj* selected, bool withTextureSymbol);
    virtual int CountExportSteps();
    virtual bool HasChildren() const;
    virtual bool IsCollapsed() const;
    virtual void SetCollapsed(bool collapsed);
    // A CSG object's boolean operation; false for every other thing.
    virtual bool GetCsgOperation(int32_t& operation) const;

    int32_t GetId() const { return id; }
    void SetId(int32_t value) { id = value; }
    uint8_t GetKind() const { return kind; }
    void SetKind(uint8_t value) { kind = value; }
    const char* GetKindName() const;
    BaseObj* GetParent() const { return parent; }
    void SetParent(BaseObj* value) { parent = value; }

    uint8_t GetLevel() const { return level; }
    void SetLevel(int value) { level = static_cast<uint8_t>(value); }
    bool IsLevelRelative() const { return levelRelative != 0; }
    void SetLevelRelative(bool value) { levelRelative = value ? 1 : 0; }
    // May exceed 255.
    int EffectiveLevel() const;
    void RaiseLevel();
    void LowerLevel();

    bool GetDrawAsBox() const { return drawAsBox != 0; }
    void SetDrawAsBox(bool value) { drawAsBox = value ? 1 : 0; }

    Matrix* GetMatrix() { return &matrix; }
    Matrix* GetInverse() { return &inverse; }

    int32_t& GetFirstVertex() { return firstVertex; }
    int32_t& GetVertexEnd() { return vertexEnd; }
    int32_t& GetFirstEdge() { return firstEdge; }
    int32_t& GetEdgeEnd() { return edgeEnd; }
    Vector* GetVertices() const { return vertices; }
    int32_t GetVertexCount() const { return vertexCount; }
    WireEdge* GetEdges() const { return edges; }
    int32_t GetEdgeCount() const { return edgeCount; }

protected:
    // Frees the own wire and empties its counts and ranges.
    void FreeWire();

    char name[kMaxName + 1] = {};
    int32_t id = 0;
    uint8_t kind = 0;
    BaseObj* parent = nullptr;
    uint8_t level = 0;
    uint8_t levelRelative = 1;
    float scale[3] = {1, 1, 1};
    float rotate[3] = {0, 0, 0};
    Vector translate;
    Matrix matrix;
    Matrix inverse;
    int32_t firstVertex = 0;
    int32_t vertexEnd = 0;
    int32_t vertexCount = 0;
    Vector* vertices = nullptr;
    int32_t firstEdge = 0;
    int32_t edgeEnd = 0;
    int32_t edgeCount = 0;
    WireEdge* edges = nullptr;
    uint8_t drawAsBox = 0;
};
