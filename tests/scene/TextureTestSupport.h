// Texture trees built in a line, compared node by node, and a scene test
// that empties the global lists and the registry when it ends.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "scene/objects/ObjectList.h"
#include "scene/texture/Pigment.h"
#include "scene/objects/SymbolTable.h"
#include "scene/texture/Texture.h"
#include "scene/texture/TextureBody.h"
#include "tests/scene/SceneTestSupport.h"

namespace scenetest {

// A plain texture whose pigment is of the kind given.
inline Texture* Plain(const char* name, uint8_t pigmentKind = Pigment::kSolid, Texture* owner = nullptr) {
    auto* t = new Texture(Texture::kPlain, owner);
    t->SetName(name);
    if (pigmentKind != Pigment::kSolid) {
        delete t->GetPigment();
        t->SetPigment(Texture::NewPigment(pigmentKind));
    }
    return t;
}

// Links the children into the node's child chain, owned by it.
inline Texture* WithChildren(Texture* parent, std::initializer_list<Texture*> children) {
    Texture* last = nullptr;
    for (Texture* c : children) {
        c->SetOwner(parent);
        if (last) {
            last->SetNextSibling(c);
        } else {
            parent->SetChild(c);
        }
        last = c;
    }
    return parent;
}

inline Texture* Node(uint8_t kind, const char* name, std::initializer_list<Texture*> children = {}) {
    auto* t = new Texture(kind, nullptr);
    t->SetName(name);
    return WithChildren(t, children);
}

inline Texture* Tiled(const char* name, Texture* tile1, Texture* tile2) {
    Texture* t = Node(Texture::kTiled, name, {tile1});
    if (tile2) {
        tile2->SetOwner(t);
        t->SetTile2(tile2);
    }
    return t;
}

// Kinds, names, low serial bits, pigment kinds, material-map records and
// owners, through both chains.
inline void ExpectSameTree(const Texture* a, const Texture* b, const Texture* ownerB, const std::string& path) {
    SCOPED_TRACE(path);
    ASSERT_EQ(a == nullptr, b == nullptr);
    if (!a) return;
    EXPECT_EQ(a->GetKind(), b->GetKind());
    EXPECT_STREQ(a->GetName(), b->GetName());
    EXPECT_EQ(a->GetSerial() & 0xFFFF, b->GetSerial() & 0xFFFF);
    EXPECT_EQ(b->GetOwner(), ownerB);
    EXPECT_EQ(a->HasBody(), b->HasBody());
    if (a->GetPigment() && b->GetPigment()) {
        EXPECT_EQ(a->GetPigment()->GetKind(), b->GetPigment()->GetKind());
    }
    const MaterialMapInfo* ia = a->GetMaterialMapInfo();
    const MaterialMapInfo* ib = b->GetMaterialMapInfo();
    ASSERT_EQ(ia == nullptr, ib == nullptr);
    if (ia) {
        EXPECT_STREQ(ia->GetFileName() ? ia->GetFileName() : "", ib->GetFileName() ? ib->GetFileName() : "");
        EXPECT_EQ(ia->GetMapType(), ib->GetMapType());
        EXPECT_EQ(ia->GetOnce(), ib->GetOnce());
    }
    ExpectSameTree(a->GetChild(), b->GetChild(), b, path + "/child");
    ExpectSameTree(a->GetTile2(), b->GetTile2(), b, path + "/tile2");
    ExpectSameTree(a->GetNextSibling(), b->GetNextSibling(), ownerB, path + "+");
}

inline int ChainLength(const Texture* t) {
    int n = 0;
    for (; t; t = t->GetNextSibling()) ++n;
    return n;
}

// A BaseObj record as a file of the version holds it: id 3, scale
// (1, 2, 4), rotation (10, 20, 30), translation (5, 6, 7), level 1.
inline Bytes BaseRecord(uint8_t version, const std::string& name) {
    Bytes b;
    std::string field = name.substr(0, 16);
    field.resize(16, '\0');
    b.I16(3).Text(field).F32(1).F32(2).F32(4).F32(10).F32(20).F32(30).F64(5).F64(6).F64(7);
    if (version >= 6 && version <= 11) b.I16(0);
    if (version >= 9 && version <= 20) b.I16(1);
    if (version >= 21) b.U8(1).U8(1);
    return b;
}

class TextureTest : public SceneTest {
protected:
    void TearDown() override {
        while (BaseObj* o = ObjectList.GetFirst()) ObjectList.Delete(o);
        SceneTextures.Clear();
        PredefinedTextures.Clear();
        while (ListNode* n = SymbolTable.GetFirst()) SymbolTable.Delete(n);
        SceneTest::TearDown();
    }

    // The bytes of a body record.
    std::string BodyBytes(const TextureBody& body) {
        return Written([&](DataFile& f) { body.Save(f); });
    }
};

}  // namespace scenetest
