// The raytracer export of groups and CSG objects: compound children are
// declared first, then one block joins the children in list order.
#include <cstdio>
#include <string>

#include "model/group/Csg.h"
#include "model/group/Group.h"
#include "scene/export/ExportIdentifier.h"
#include "scene/export/ExportState.h"
#include "scene/objects/ObjKind.h"
#include "scene/objects/ObjRef.h"
#include "scene/objects/SymbolTable.h"

namespace {

// Writes a group or CSG object as one block of raytracer source in either of two syntaxes, chosen
// by IsPovray and IsPolyray. ExportBody first has every undeclared compound child write its own
// declaration, then opens a block and lets ExportMembers put the children in by body or by name.
// The declared flag ties the passes together: it turns a second export into a mere use, and it
// decides whether a compound child may be named at all. DeclareCompoundChildren must therefore run
// before HasExportMembers and ExportMembers. Bounds and lights take no part in the block and have
// walks of their own.
bool IsInline(const Obj* o) {
    return IsInlineKind(o->GetKind());
}

bool IsLightOrBound(const Obj* o) {
    uint8_t k = o->GetKind();
    return k == kLight || k == kSpotLight || k == kAreaLight || k == kBoundingBox;
}

bool IsCompound(const Obj* o) {
    return !IsInline(o) && !IsLightOrBound(o);
}

// Whether the child writes anything inside the block once the compound
// children are declared: one that wrote no declaration, or a reference to
// a target without one, is left out.
bool IsMember(Obj* o) {
    if (IsLightOrBound(o)) return false;
    if (o->GetKind() == kObjRef) {
        Obj* target = static_cast<ObjRef*>(o)->GetTarget();
        // A reference is judged by its target's declaration, not by its own flag, and one without
        // a target is left out.
        return target && target->IsDeclared();
    }
    // A compound child counts only once its declaration is written, so the answer is too small if
    // asked before DeclareCompoundChildren.
    return IsInline(o) || o->IsDeclared();
}

const char* const kPovKeywords[] = {"union", "intersection", "difference", "merge"};
// Indexed by the same operation as kPovKeywords, so the two orders must match; union and merge
// both become "+".
const char* const kPolyOperators[] = {"+", "*", "-", "+"};

}  // namespace

void Group::DeclareCompoundChildren(std::FILE* file) {
    for (GroupMember* m = children.First(); m; m = children.Next(m)) {
        Obj* child = m->GetObject();
        // The recursion declares the innermost children first. The IsDeclared test matters because
        // ExportBody on a declared child would write a use of it here, outside any block.
        if (child && IsCompound(child) && !child->IsDeclared()) child->ExportBody(file);
    }
}

bool Group::HasExportMembers() {
    for (GroupMember* m = children.First(); m; m = children.Next(m)) {
        Obj* child = m->GetObject();
        if (child && IsMember(child)) return true;
    }
    return false;
}

void Group::ExportMembers(std::FILE* file, const char* polyOperator) {
    // Cleared only after a child has been written, so skipped ones leave no stray operator: for a
    // light, then X, then Y under "-", the operator stands only between X and Y.
    bool first = true;
    for (GroupMember* m = children.First(); m; m = children.Next(m)) {
        Obj* child = m->GetObject();
        if (!child || !IsMember(child)) continue;
        bool body = IsInline(child) || child->GetKind() == kUserDefined;
        if (IsPovray()) {
            if (body) {
                child->ExportBody(file);
            } else {
                ExportDeclaredUse(file, ExportIdentifier(child, child->GetName()), child);
            }
        } else if (!polyOperator) {
            // A group: its members joined by "+".
            if (!first) ExportPrint(file, "+\n");
            if (body) {
                child->ExportBody(file);
            } else {
                ExportFprintf(file, "  %s\n", ExportIdentifier(child, child->GetName()));
            }
        } else if (body) {
            // The operator goes before each member but the first, so in a difference the first
            // member written is the one the others are taken from.
            if (!first) ExportPrint(file, "%s\n", polyOperator);
            child->ExportBody(file);
        } else if (first) {
            ExportFprintf(file, "  %s\n", ExportIdentifier(child, child->GetName()));
        } else {
            ExportPrint(file, "%s\n", polyOperator);
            ExportPrint(file, "%s\n", ExportIdentifier(child, child->GetName()));
        }
        first = false;
    }
}

int Group::CountExportSteps() {
    // A group adds no step of its own; an empty one counts 0.
    int sum = 0;
    for (GroupMember* m = children.First(); m; m = children.Next(m)) {
        if (Obj* child = m->GetObject()) sum += child->CountExportSteps();
    }
    return sum;
}

void Group::ExportBody(std::FILE* file) {
    if (!IsPovray() && !IsPolyray()) return;
    // Held as a string of its own, so it does not depend on the ExportIdentifier calls made for
    // the children before it is printed.
    std::string id = ExportIdentifier(this, GetName());
    if (IsDeclared()) {
        ExportDeclaredUse(file, id.c_str(), this);
        return;
    }
    DeclareCompoundChildren(file);
    // Without members there is nothing to name: the group stays undeclared,
    // so that no reference or parent names it.
    if (!HasExportMembers()) return;
    if (IsPovray()) {
        // A nested group is declared under its name for the parent to use; one without a parent is
        // written in place with the name only in a comment. Both formats take exactly one string.
        ExportFprintf(file, GetParent() ? "#declare %s = union {\n" : "union { // %s\n", id.c_str());
        ExportIndent += 2;
        ExportMembers(file, nullptr);
        // What the base class writes belongs to the whole group, so it comes after the members but
        // before the closing brace.
        Obj::ExportBody(file);
        std::fputs("}\n", file);
        ExportIndent -= 2;
    } else {
        ExportFprintf(file, GetParent() ? "define %s\nobject {\n" : "object { // %s\n", id.c_str());
        ExportIndent += 2;
        ExportMembers(file, nullptr);
        Obj::ExportBody(file);
        ExportIndent -= 2;
        ExportPrint(file, "}\n");
    }
    // Set last, on both paths: from here on ExportBody writes a use, and IsMember lets the parent
    // name this group.
    SetDeclared();
}

void Group::ExportBound(std::FILE* file) {
    if (Obj* b = GetBound()) b->ExportBound(file);
    for (GroupMember* m = children.First(); m; m = children.Next(m)) {
        if (Obj* child = m->GetObject()) child->ExportBound(file);
    }
}

void Group::ExportLight(std::FILE* file) {
    for (GroupMember* m = children.First(); m; m = children.Next(m)) {
        if (Obj* child = m->GetObject()) child->ExportLight(file);
    }
}

int Group::ExportDeclaration(std::FILE* file) {
    for (GroupMember* m = children.First(); m; m = children.Next(m)) {
        if (Obj* child = m->GetObject()) child->ExportDeclaration(file);
    }
    // The children have had their turn by now even if nothing refers to this group, since a
    // reference may point at one of them alone.
    if (ReferenceCount() == 0 || IsDeclared()) return 0;
    if (!IsPovray() && !IsPolyray()) return 0;
    // Declared before the head, which the block must follow directly.
    DeclareCompoundChildren(file);
    // No head for a block that will not be written.
    if (!HasExportMembers()) return 0;
    return Obj::ExportDeclaration(file);
}

void Csg::ExportBody(std::FILE* file) {
    if (!IsPovray() && !IsPolyray()) return;
    std::string id = ExportIdentifier(this, GetName());
    if (IsDeclared()) {
        ExportDeclaredUse(file, id.c_str(), this);
        return;
    }
    DeclareCompoundChildren(file);
    if (!HasExportMembers()) return;
    // An operation outside kUnion to kMerge is written as a union, which keeps the index within
    // both tables.
    int32_t op = operation >= kUnion && operation <= kMerge ? operation : kUnion;
    if (IsPovray()) {
        if (GetParent()) {
            ExportFprintf(file, "#declare %s = %s {\n", id.c_str(), kPovKeywords[op]);
        } else {
            ExportFprintf(file, "%s { // %s\n", kPovKeywords[op], id.c_str());
        }
        ExportIndent += 2;
        // No operator here, as the keyword at the head already states the operation.
        ExportMembers(file, nullptr);
    } else {
        ExportFprintf(file, GetParent() ? "define %s\nobject {\n" : "object { // %s\n", id.c_str());
        ExportIndent += 2;
        ExportMembers(file, kPolyOperators[op]);
    }
    Obj::ExportBody(file);
    ExportIndent -= 2;
    ExportPrint(file, "}\n");
    SetDeclared();
}
