// Small object classes for the object interface's tests, and Obj records
// as files of each version hold them.
#pragma once

#include <new>
#include <string>

#include "core/DataFile.h"
#include "scene/objects/Obj.h"
#include "scene/objects/ObjKind.h"
#include "tests/scene/TextureTestSupport.h"

namespace scenetest {

// A triangle (0,0,0), (1,0,0), (0,2,0) with its three sides.
class WireObj : public Obj {
public:
    explicit WireObj(int32_t id) : Obj(id) { InitWire(); }
    WireObj(const WireObj& source) : Obj(source) { InitWire(); }
    explicit WireObj(DataFile& stream) : Obj(stream, true) { InitWire(); }

    BaseObj* Copy() const override { return new (std::nothrow) WireObj(*this); }
    void InitWire() override {
        kind = kCube;
        FreeWire();
        vertices = new Vector[3]{{0, 0, 0}, {1, 0, 0}, {0, 2, 0}};
        edges = new WireEdge[3];
        edges[0].SetVertices(0, 1);
        edges[1].SetVertices(1, 2);
        edges[2].SetVertices(2, 0);
        vertexCount = edgeCount = 3;
    }
    void Save(DataFile& stream) override {
        stream.WriteByte(kCube);
        Obj::Save(stream);
    }
};

// A bound as the bounding box keeps one: kind 14 before its record.
class TestBound : public Obj {
public:
    explicit TestBound(int32_t id) : Obj(id) { kind = kBoundingBox; }
    TestBound(const TestBound& source) : Obj(source) { kind = kBoundingBox; }

    BaseObj* Copy() const override { return new (std::nothrow) TestBound(*this); }
    void Save(DataFile& stream) override {
        stream.WriteByte(kBoundingBox);
        Obj::Save(stream);
    }
};

// The Obj record behind a BaseObj record, by the gates of its version.
struct ObjFields {
    std::string texture;       // from version 30
    float symbol[9] = {1, 1, 1, 0, 0, 0, 0, 0, 0};
    std::string oldTexture;    // versions 2 to 29; empty: type 1000
    uint16_t bumpMark = 1000;  // versions 10 to 21
    std::string bound;         // from version 20; empty: none
    uint8_t flags = 0x02;      // from version 28
};

inline Bytes ObjRecord(uint8_t v, const ObjFields& f) {
    Bytes b;
    if (v >= 30) {
        b.Str(f.texture);
        if (!f.texture.empty()) {
            for (float value : f.symbol) b.F32(value);
        }
    } else if (v >= 2) {
        if (f.oldTexture.empty()) {
            b.I16(1000);
        } else {
            // A solid old texture of the version.
            b.I16(0);
            if (v > 4) b.Text(BaseRecord(v, "old").Get());
            b.Str(f.oldTexture).F32(0.1f).F32(0.6f).F32(0).F32(10);
            if (v > 2) b.F32(0).F32(0).F32(1);
            b.F32(1).F32(0).F32(0);
            if (v > 6) {
                if (v > 27) b.F32(0);
                b.F32(1).F32(0).F32(0).F32(0);
                if (v > 27) b.F32(0).F32(1);
                b.F32(1).F32(1).F32(1).U8(0);
            }
        }
    }
    if (v >= 10 && v <= 21) b.I16(static_cast<int16_t>(f.bumpMark));
    if (v >= 4 && v <= 21) b.Str("old name 1");
    if (v >= 20) {
        if (f.bound.empty()) {
            b.U8(0);
        } else {
            ObjFields plain;
            b.U8(1).U8(kBoundingBox).Text(BaseRecord(v, f.bound).Get()).Text(ObjRecord(v, plain).Get());
        }
    } else if (v >= 10) {
        b.Str("old name 2");
    }
    if (v >= 28) b.U8(f.flags);
    return b;
}

}  // namespace scenetest
