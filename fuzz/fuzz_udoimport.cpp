// Imports arbitrary bytes as a description file of user-defined objects:
// whatever the import makes stands in the scene list, alone or as one
// group, every name it holds registered once; taking it out again leaves
// the registry as it was.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/CreationDialogs.h"
#include "model/group/Group.h"
#include "scene/objects/ObjectList.h"
#include "scene/objects/SymbolTable.h"
#include "tests/support/ScratchDir.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

void RunOne(const uint8_t* data, size_t size) {
    const std::string path = FuzzInput("udoimport", "FUZZ.UDO", data, size);
    if (path.empty()) return;
    const int names = SymbolTable.GetCount();
    Obj* made = ImportUdoFile(path.c_str());
    if (!made) {
        Check(ObjectList.GetFirst() == nullptr);
        Check(SymbolTable.GetCount() == names);
        return;
    }
    Check(ObjectList.GetFirst() == made && ObjectList.GetNext(made) == nullptr);
    Check(!IsNameFree(made->GetName()));
    ObjectList.Remove(made);
    if (Group* g = made->AsGroup()) {
        Check(g->GetChildCount() >= 2);
        for (int32_t i = 1; i <= g->GetChildCount(); ++i) {
            Check(g->GetChild(i)->GetParent() == g && !IsNameFree(g->GetChild(i)->GetName()));
        }
        g->UnregisterNames();
    } else {
        UnregisterName(made->GetName());
    }
    delete made;
    Check(SymbolTable.GetCount() == names);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return RunFuzzInput([&] { RunOne(data, size); });
}
