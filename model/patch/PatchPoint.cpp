/*
 * Keeps the position, kind and links of a control point, and reads and writes them as a record.
 * The kind steers the rest: it decides whether a point can be marked, whether links are stored,
 * and whether ResolveMidPoint moves it. Links are indices into an array the caller passes in, so a
 * point never holds a pointer to another.
 */
#include "model/patch/PatchPoint.h"

#include "core/DataFile.h"
#include "core/Log.h"

PatchPoint::PatchPoint() {
    ClearLinks();
}

PatchPoint::PatchPoint(double px, double py, double pz) {
    Init(px, py, pz);
}

void PatchPoint::Init(double px, double py, double pz) {
    x = px;
    y = py;
    z = pz;
    kind = kFree;
    marked = 0;
    reserved = 0;
    ClearLinks();
}

void PatchPoint::ClearLinks() {
    for (int32_t& link : links) link = -1;
}

void PatchPoint::GetCoords(double& px, double& py, double& pz) const {
    px = x;
    py = y;
    pz = z;
}

void PatchPoint::SetVector(const Vector& v) {
    x = v.x;
    y = v.y;
    z = v.z;
}

void PatchPoint::Offset(double dx, double dy, double dz) {
    x += dx;
    y += dy;
    z += dz;
}

void PatchPoint::SetMidPoint(int32_t first, int32_t second) {
    kind = kMidPoint;
    marked = 0;
    links[0] = first;
    links[1] = second;
}

void PatchPoint::Mark() {
    if (kind != kMidPoint) marked = 1;
}

void PatchPoint::ResolveMidPoint(const PatchPoint* points, int32_t count) {
    if (kind < kMidPoint) return;
    if (kind > kMidPoint) {
        WriteLog("PATCH: Strange point type [%d]", kind);
        return;
    }
    int32_t a = links[0];
    int32_t b = links[1];
    if (a == -1 || b == -1) return;
    // Links come from files: one that names no point of the array is skipped.
    if (!points || a < 0 || b < 0 || a >= count || b >= count) return;
    // Linked x values of 2 and 6 give 4. A linked point that is itself a mid-point counts with its
    // present position, so the order of calls matters for chains.
    x = (points[a].x + points[b].x) * 0.5;
    y = (points[a].y + points[b].y) * 0.5;
    z = (points[a].z + points[b].z) * 0.5;
}

bool PatchPoint::Load(DataFile& stream) {
    marked = 0;
    reserved = 0;
    ClearLinks();
    bool ok = stream.ReadByte(kind);
    double v[3] = {0, 0, 0};
    // The read stands before && so that it happens even after a failure; ok only gathers the
    // result.
    for (double& value : v) ok = stream.ReadDouble(value) && ok;
    x = v[0];
    y = v[1];
    z = v[2];
    if (StoresLinks()) {
        for (int n = 0; n < 2; ++n) {
            uint16_t link = 0;
            if (stream.ReadWord(link)) {
                links[n] = link;
            } else {
                ok = false;
            }
        }
    }
    return ok && !stream.HasError();
}

void PatchPoint::Save(DataFile& stream) const {
    stream.WriteByte(kind);
    stream.WriteDouble(x);
    stream.WriteDouble(y);
    stream.WriteDouble(z);
    if (StoresLinks()) {
        // A link of -1 is written as 65535 and loads as 65535, not as -1.
        stream.WriteWord(static_cast<uint16_t>(links[0] & 0xFFFF));
        stream.WriteWord(static_cast<uint16_t>(links[1] & 0xFFFF));
    }
}
